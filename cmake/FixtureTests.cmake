# CTest entries per GoogleTest fixture: every entry is its own process, so a
# fixture's tests share one start of Qt (a quarter of a second each) while
# fixtures stay apart. After each link the suite lists its tests and writes
# the entries; CTest reads them through TEST_INCLUDE_FILES.
#
# Script mode (run after the link):
#   cmake -DEXE=... -DOUT=... -DNAME=... -DTIMEOUT=... [-DPREFIX=...]
#         [-DENV=...] [-DLABEL=...] [-DONLY=...] -P FixtureTests.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "QT_LOGGING_RULES=*.debug=false"
            ${EXE} --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE rc
    TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NAME}: listing its tests failed (${rc})")
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false")
  if(ENV)
    string(REPLACE "|" ";" extra "${ENV}")
    list(APPEND env ${extra})
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  string(REPLACE "|" ";" only "${ONLY}")
  set(content "")
  foreach(line IN LISTS lines)
    # Fixture lines start in the first column and end with a dot; the tests
    # under them are indented. Comments (typed and value tests) follow a '#'.
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(fixture "${CMAKE_MATCH_1}")
      list(FIND only "${fixture}" kept)
      if(only AND kept EQUAL -1)
        continue()
      endif()
      set(test "${PREFIX}${fixture}")
      string(APPEND content
        "add_test([=[${test}]=] [=[${EXE}]=] [=[--gtest_filter=${fixture}.*]=])\n"
        "set_tests_properties([=[${test}]=] PROPERTIES TIMEOUT ${TIMEOUT}"
        " ENVIRONMENT [=[${env}]=]"
        " LABELS [=[${LABEL}]=])\n")
    endif()
  endforeach()
  file(WRITE "${OUT}.new" "${content}")
  file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.new")
  return()
endif()

# velmora_fixture_tests(<target> [TIMEOUT seconds] [PREFIX text] [LABEL label]
#                       [ENV VAR=value ...] [FIXTURES name ...])
# PREFIX names a second set of entries of the same suite (run with ENV);
# FIXTURES keeps that set to the fixtures named.
function(velmora_fixture_tests target)
  cmake_parse_arguments(ARG "" "TIMEOUT;PREFIX;LABEL" "ENV;FIXTURES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${target})
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${ARG_PREFIX}" stem)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${stem}_fixtures.cmake")
  # The variables travel '|'-separated: a ';' would split the command.
  string(REPLACE ";" "|" env "${ARG_ENV}")
  string(REPLACE ";" "|" only "${ARG_FIXTURES}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${out}
            -DNAME=${target} -DTIMEOUT=${ARG_TIMEOUT} -DPREFIX=${ARG_PREFIX}
            -DLABEL=${ARG_LABEL} "-DENV=${env}" "-DONLY=${only}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    VERBATIM)
  # CTest includes the file only once it exists (a suite not built yet has
  # no entries rather than a broken one).
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${stem}_include.cmake"
    "if(EXISTS [=[${out}]=])\n  include([=[${out}]=])\nelse()\n"
    "  add_test([=[${stem}_NOT_BUILT]=] [=[${stem}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_CURRENT_BINARY_DIR}/${stem}_include.cmake")
endfunction()
