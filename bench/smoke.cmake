# Runs one benchmark program at a tiny size and checks that it ended well
# and printed a line for each of its jobs:
#   cmake -DPROGRAM=path -DARGS="a;b" -DLINES="regex;regex" -P smoke.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
foreach(line IN LISTS LINES)
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "no line matching ${line}")
  endif()
endforeach()
