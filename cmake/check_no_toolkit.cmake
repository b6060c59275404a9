# cmake -DBINARY=<file> -P check_no_toolkit.cmake
# Fails when the binary needs a toolkit shared library at run time.
execute_process(COMMAND readelf -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
string(REGEX MATCHALL "\\[[^]]*(wx_|gtk|gdk)[^]]*\\]" toolkit "${dynamic}")
if(toolkit)
  message(FATAL_ERROR "${BINARY} needs the toolkit: ${toolkit}")
endif()
message(STATUS "${BINARY} needs no toolkit library")
