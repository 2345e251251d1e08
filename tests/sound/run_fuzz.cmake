# Runs the fuzz target of the sound-file reader for a bounded time, from the committed seeds.
#   cmake -DFUZZER=... -DSEEDS=... -DDICT=... -DWORK=... -P run_fuzz.cmake
# QUORVEL_FUZZ_SECONDS sets the time (60 s when unset). New inputs go to WORK/corpus, never to the
# seeds; a crash, a hang or a runaway allocation leaves its input in WORK and fails the test.
set(seconds 60)
if(DEFINED ENV{QUORVEL_FUZZ_SECONDS})
  set(seconds $ENV{QUORVEL_FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY "${WORK}/corpus")
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 -max_len=16384
          -print_final_stats=1 -dict=${DICT} -artifact_prefix=${WORK}/ "${WORK}/corpus" "${SEEDS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzz target failed (${result}); the input is in ${WORK}")
endif()
