# Runs the frame benchmark briefly: it must exit 0 and print its state signature. Nothing is
# asserted about time.
#   cmake -DBENCH=path -DARGS="a;b" -P smoke.cmake
execute_process(COMMAND ${BENCH} --quick --benchmark_min_time=0.01 ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the benchmark failed (${status}):\n${errors}")
endif()
if(NOT output MATCHES "state signature: [0-9a-f]+ over [0-9]+ frames")
  message(FATAL_ERROR "the benchmark printed no state signature")
endif()
