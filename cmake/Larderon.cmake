# larderon_tests(<name> <dir>): one GoogleTest executable from every *.cpp in
# tests/<dir>, plus the shared test support code, registered with CTest.  The
# files named *_tmux_test.cpp drive a real terminal through tmux against the
# clock: they make a program of their own, <name minus _tests>_tmux_tests,
# whose tests carry the CTest label "tmux" (the only ones `make test` runs
# again when they fail).  Leak detection is on in the sanitizer build.
find_package(GTest QUIET)

function(larderon_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE larderon_test_support larderon GTest::gtest GTest::gtest_main)
  # Screen tests start the real program; tell them where it is.
  target_compile_definitions(${name} PRIVATE
    LARDERON_TAV="$<TARGET_FILE:tav>"
    LARDERON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LARDERON_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} tav)
endfunction()

function(larderon_tests name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  set(_tmux ${_src})
  list(FILTER _tmux INCLUDE REGEX "_tmux_test\\.cpp$")
  list(FILTER _src EXCLUDE REGEX "_tmux_test\\.cpp$")
  set(_env "ASAN_OPTIONS=detect_leaks=1")
  if(_src)
    larderon_test_program(${name} ${_src})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${_env}")
  endif()
  if(_tmux)
    string(REGEX REPLACE "_tests$" "_tmux_tests" _tmux_name ${name})
    larderon_test_program(${_tmux_name} ${_tmux})
    gtest_discover_tests(${_tmux_name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${_env}" LABELS tmux)
  endif()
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
