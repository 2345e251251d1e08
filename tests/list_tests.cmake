# Read by CTest before a run (see quorvel_add_test): asks a test program for its tests and writes
# the CTest tests that run them to `tests_file`, their names to the list `quorvel_tests`, and
# those whose names match `serial` (a regular expression, empty for none) to `quorvel_serial_tests`.
# Each test runs in a process of its own, except that the rows of a table (a parametrized suite,
# "Strips/QrsWidth") run together in one: a table's rows share all but their values, and a process
# with the application's start costs more than most rows. A failing row names itself in the output.

function(quorvel_list_tests program prefix serial tests_file)
  execute_process(COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "set(quorvel_tests)\nset(quorvel_serial_tests)\n")
  set(suite "")
  set(table TRUE) # no test before the first suite
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(FIND "${suite}" "/" slash)
      set(table FALSE)
      if(slash GREATER -1)
        set(table TRUE)
        string(APPEND script
          "add_test([==[${prefix}${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "list(APPEND quorvel_tests [==[${prefix}${suite}]==])\n")
        if(NOT serial STREQUAL "" AND suite MATCHES "${serial}")
          string(APPEND script "list(APPEND quorvel_serial_tests [==[${prefix}${suite}]==])\n")
        endif()
      endif()
    elseif(line MATCHES "^  ([^ ]+)" AND NOT table)
      set(name "${suite}.${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${prefix}${name}]==] [==[${program}]==] [==[--gtest_filter=${name}]==])\n"
        "set_tests_properties([==[${prefix}${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n"
        "list(APPEND quorvel_tests [==[${prefix}${name}]==])\n")
      if(NOT serial STREQUAL "" AND name MATCHES "${serial}")
        string(APPEND script "list(APPEND quorvel_serial_tests [==[${prefix}${name}]==])\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
