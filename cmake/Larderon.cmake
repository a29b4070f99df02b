# larderon_tests(<name> <dir>): one GoogleTest executable from every *.cpp in
# tests/<dir>, plus the shared test support code, registered with CTest.
find_package(GTest QUIET)

function(larderon_tests name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE larderon_test_support larderon GTest::gtest GTest::gtest_main)
  # Screen tests start the real program; tell them where it is.
  target_compile_definitions(${name} PRIVATE
    LARDERON_TAV="$<TARGET_FILE:tav>"
    LARDERON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LARDERON_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} tav)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()

# larderon_bench(<name> <sources...>): a Google Benchmark program.
function(larderon_bench name)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} not built")
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE larderon benchmark::benchmark)
endfunction()
