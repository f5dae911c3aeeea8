# SPDX-License-Identifier: GPL-2.0-or-later
# The tests of the Windows build, run under wine. The unit tests are the suite's own, less the
# files that are POSIX by nature: they send signals, set limits with ulimit, make FIFOs or mount
# file systems, or run a child with what only POSIX has (the set-up step, the shell). A test file
# split by that is the *_posix_test.cpp one, whose sibling runs here. What those test is tested on
# Windows by their *_windows_test.cpp siblings and by the script tests below, against the native
# build's recorder.

# Leaves out (and names, once) the files of a test area that use what only POSIX has.
function(runvq_keep_windows_tests sources_var)
  set(kept)
  foreach(source ${${sources_var}})
    file(READ ${source} text)
    if(source MATCHES "_posix_test\\.cpp$" OR
       text MATCHES "#include <(unistd|poll|fcntl|signal|sys/[a-z]+|linux/[a-z]+)\\.h>|mkdtemp|mkfifo|setrlimit")
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
      message(STATUS "Windows build: ${name} is POSIX-only (processes, signals, limits, FIFOs): not built")
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# A test program that takes UTF-8 arguments as the shipped ones do: through the programs'
# manifest, whose code page is UTF-8.
function(runvq_add_windows_manifest target)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  file(WRITE ${rc} "1 24 \"${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest\"\n")
  target_sources(${target} PRIVATE ${rc})
endfunction()

# A Windows program of the script tests', with a wide-character main: its arguments as the system
# gave them, in any script.
function(runvq_add_windows_helper name)
  add_executable(${name} scripts/${name}.cpp)
  target_link_options(${name} PRIVATE -municode)
endfunction()

# tests/scripts/NAME.sh with the arguments that follow the time limit (in seconds).
function(runvq_add_script_test name timeout)
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${name}.sh ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()

# The shell tests: the Windows programs under wine beside the native ones (RUNVQ_NATIVE_BIN, the
# release build's), the packages in fresh wine prefixes, and the window under Xvfb. Each has a
# wine prefix of its own, whose wine processes it ends on its way out (left running, they keep
# ctest waiting on the test's output); ending those of the shared prefix would end the unit tests
# that run there beside it.
function(runvq_add_windows_script_tests)
  set(RUNVQ_NATIVE_BIN ${CMAKE_SOURCE_DIR}/build/release/bin
      CACHE PATH "The native build's programs, for the Windows build's fidelity tests")
  set(bin ${CMAKE_BINARY_DIR}/bin)
  # A Windows game for "New  player" to hand over to.
  add_executable(windows_fake_game scripts/windows_fake_game.cpp)
  runvq_add_script_test(windows_fidelity_test 600 ${RUNVQ_NATIVE_BIN} ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-fidelity $<TARGET_FILE:windows_fake_game>)
  # Run by an unprivileged user (nobody, when ctest is root) with a wine prefix of its own; 77:
  # no such user can run programs here.
  runvq_add_script_test(windows_user_faults_test 300 ${RUNVQ_NATIVE_BIN} ${bin} ${RUNVQ_RUN_DIR})
  set_tests_properties(windows_user_faults_test PROPERTIES SKIP_RETURN_CODE 77)
  # The system's side of a log-off, for one program.
  runvq_add_windows_helper(windows_end_session)
  # With a wine prefix of its own: wine starts one desktop per prefix, with the display of the
  # first program there to need one, and a test that met a window without a display (a crash's
  # debugger, say) would leave the window test's runvq.exe a desktop that shows nothing.
  runvq_add_script_test(windows_window_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-window $<TARGET_FILE:windows_end_session>
                        $<TARGET_FILE:windows_fake_emulator>)
  # Ctrl+C and Ctrl+Break in the console a program was started from; the program's command line
  # is the one the platform layer makes.
  runvq_add_windows_helper(windows_console_stop)
  target_link_libraries(windows_console_stop PRIVATE runvq_runtime)
  runvq_add_script_test(windows_console_stop_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-console-stop $<TARGET_FILE:windows_console_stop>)
  # "New  player" with a DOS game: a stand-in emulator found on PATH or configured.
  runvq_add_windows_helper(windows_fake_emulator)
  runvq_add_script_test(windows_handover_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-handover $<TARGET_FILE:windows_fake_emulator>)
endfunction()
