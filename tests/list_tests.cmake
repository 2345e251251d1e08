# Read by CTest before a run (see quorvel_add_test): asks a test program for its tests and writes
# the CTest tests that run them to `tests_file`, their names to the list `quorvel_tests`, and
# those whose names match `serial` (a regular expression over suite names, empty for none) to
# `quorvel_serial_tests`.
# Each suite runs in a process of its own, as one CTest test named after it ("CaseIndex",
# "Strips/QrsWidth"): its tests share their fixture's set-up (a suite's SetUpTestSuite runs once),
# and a process with the application's start costs more than most tests. A failing test names
# itself in the output.

function(quorvel_list_tests program prefix serial tests_file)
  execute_process(COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "set(quorvel_tests)\nset(quorvel_serial_tests)\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${prefix}${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "list(APPEND quorvel_tests [==[${prefix}${suite}]==])\n")
      if(NOT serial STREQUAL "" AND suite MATCHES "${serial}")
        string(APPEND script "list(APPEND quorvel_serial_tests [==[${prefix}${suite}]==])\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
