# Build step of the distribution disk: checks that every file SHIPPED.SUM
# names has its present form in data/ among the forms listed for it, then
# copies the list onto the disk.
#   cmake -DLIST=data/SHIPPED.SUM -DDATA=data -DOUT=dist/SHIPPED.SUM -P shipped_sums.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${LIST} _lines)
set(_names)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([0-9a-f]+)  (.+)$")
    list(APPEND _names ${CMAKE_MATCH_2})
    list(APPEND _sums_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  elseif(NOT _line MATCHES "^(#.*)?$")
    message(FATAL_ERROR "${LIST}: a line neither a comment nor \"<sha256>  NAME\": ${_line}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _names)
foreach(_name IN LISTS _names)
  if(NOT EXISTS ${DATA}/${_name})
    continue()
  endif()
  file(SHA256 ${DATA}/${_name} _now)
  if(NOT _now IN_LIST _sums_${_name})
    message(FATAL_ERROR "data/${_name} has changed: add the line\n  ${_now}  ${_name}\n"
                        "to ${LIST}, keeping its old lines (an update replaces only the forms listed there).")
  endif()
endforeach()
configure_file(${LIST} ${OUT} COPYONLY)
