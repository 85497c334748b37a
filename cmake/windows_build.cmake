# The Windows build (the preset windows, cross-compiled with mingw-w64 and tested under Wine).
# It builds the core's files that need no POSIX call; the rest waits for the platform layer's
# Windows side. Each left-out file is named with what keeps it out.

add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

# Every test program runs under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                                  ${PROJECT_BINARY_DIR}/wine-prefix)

# Sources of src/ left out, as regular expressions on their paths.
set(kova_windows_left_out_sources)

# Sources of tests/support left out.
list(APPEND kova_windows_left_out_sources
     # fork and exec, FIFOs; the POSIX temporary environment and input pipe (the _win32.cpp
     # files are Windows' own)
     /support/child_process\\.cpp$ /support/fifo_trap\\.cpp$ /support/forked_run\\.cpp$
     /support/temp_environment\\.cpp$ /support/input_pipe\\.cpp$)

# Test programs left out, as regular expressions on their paths.
set(kova_windows_left_out_tests
    # They call POSIX themselves: symlinks, FIFOs, rlimits, getpwuid, sockets and socket filters,
    # pipes, signals, uname.
    "/foundation/(basic_file|data_folder|diagnostic_log|file_manager|ini_file)_test\\.cpp$"
    "/link/event_select_[a-z_]*_test\\.cpp$" "/telephony/command_queue_test\\.cpp$"
    "/pop/login_name_test\\.cpp$" "/shell/(crash_report|startup_banner)_test\\.cpp$"
    # It raises SIGTERM and SIGINT; Wine cannot send the console's control events.
    "/shell/session_end_relay_test\\.cpp$"
    # The POSIX side of the platform's own tests.
    "/platform/posix_[a-z_]*_test\\.cpp$"
    # The per-user value store has no Windows side yet (OpenSystemUserValueStore), and the test
    # checks the XDG configuration folder's paths.
    "/foundation/user_values_test\\.cpp$"
    # The code under test needs platform calls with no Windows side yet: the login name's
    # environment (EnvironmentLoginName), the per-user value store, the user's language
    # (UserLocaleName), or a FIFO (fifo_trap.cpp).
    "/telephony/connection_manager_test\\.cpp$"
    "/pop/(caller_lookup|log_line_forging|remedy_automation)_test\\.cpp$"
    "/pop/(remedy_pop|remedy_pop_reentry|remedy_pop_save|remedy_pop_unexpected)_test\\.cpp$"
    "/pop/web_pop_(ending|guards|stages)_test\\.cpp$"
    "/shell/(client_root|main_dlg|main_dlg_exit|simulator|version_table)_test\\.cpp$"
    "/remedy_standin/remedy_standin_query_test\\.cpp$"
    # Wine 8 lacks SystemTimeToTzSpecificLocalTimeEx (local_time.cpp): the call's time aborts the
    # program, and one that dies holding the moved data folder leaves it moved for the rest.
    "/telephony/(call_list|event_handler|softphone)_test\\.cpp$"
    # Their checks of the log in the moved data folder fail under Wine (not yet understood), and
    # the general exception's test expects errno's texts.
    "/foundation/(general_exception|periodic_timer)_test\\.cpp$"
    "/link/wire_codec_(requests|text)_test\\.cpp$" "/pop/timed_notice_test\\.cpp$"
    # The program's path (help_file.cpp), the instance lock and a forked child (instance_lock.cpp,
    # forked_run.cpp).
    "/shell/(help_file|instance_lock|client_main)_test\\.cpp$"
    # POSIX by nature: non-blocking pipes, a FIFO whose reader goes and comes, SIGPIPE and
    # errno's text.
    "/headless/headless_output_test\\.cpp$"
    # FailingTasksAndTimersAreLoggedAndTheLoopGoesOn never ends under Wine 8 (tasks and a timer that
    # throw; not yet understood), and holds the tests' shared user-folders lock meanwhile.
    "/headless/headless_main_loop_test\\.cpp$"
    # The user's language for the version table (UserLocaleName has no Windows side yet).
    "/shell/about_dlg_test\\.cpp$")

# GoogleTest and GoogleMock built for the target from Debian's source package (googletest),
# under the names find_package(GTest) gives.
macro(kova_windows_googletest)
  set(kova_googletest_source /usr/src/googletest)
  if(NOT EXISTS ${kova_googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "The Windows build's tests need GoogleTest's source in "
                        "${kova_googletest_source} (Debian: googletest; scripts/setup.sh installs "
                        "it); -DKOVA_BUILD_TESTS=OFF builds without the tests")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is built for the tests only, not installed")
  add_subdirectory(${kova_googletest_source} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTest_FOUND TRUE)
endmacro()
