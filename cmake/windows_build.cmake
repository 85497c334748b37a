# The Windows build (the preset windows, cross-compiled with mingw-w64 and tested under Wine).
# It builds the core's files that need no POSIX call; the rest waits for the platform layer's
# Windows side. Each left-out file is named with what keeps it out.

add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
# The program's resources (app/kova4remedy/windows), compiled by the toolchain's windres.
enable_language(RC)

# Every test program runs under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                                  ${PROJECT_BINARY_DIR}/wine-prefix)

# Sources of tests/support left out, as regular expressions on their paths (every source of
# src/ is built).
set(kova_windows_left_out_sources
     # fork and exec, FIFOs; the POSIX temporary environment and input pipe (the _win32.cpp
     # files are Windows' own)
     /support/child_process\\.cpp$ /support/fifo_trap\\.cpp$ /support/forked_run\\.cpp$
     /support/temp_environment\\.cpp$ /support/input_pipe\\.cpp$ /support/raw_channel_sender\\.cpp$)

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
    # A FIFO (fifo_trap.cpp) to catch the stand-in's query file being opened.
    "/remedy_standin/remedy_standin_query_test\\.cpp$"
    # A forked child holding the lock (forked_run.cpp; the guard's Windows side has its own test),
    # the program's main (its own tests fork).
    "/shell/(instance_lock|client_main)_test\\.cpp$"
    # POSIX by nature: non-blocking pipes, a FIFO whose reader goes and comes, SIGPIPE and
    # errno's text.
    "/headless/headless_output_test\\.cpp$")

# Test programs that open windows, each run under a display of its own (scripts/wine-run.sh).
set(kova_windows_tests_with_windows win32_boxes_contract_test win32_tray_contract_test
                                    win32_minipop_contract_test win32_minipop_test
                                    win32_main_window_contract_test win32_main_window_test
                                    win32_dialogs_login_contract_test win32_login_dialogs_test
                                    win32_softphone_contract_test win32_softphone_test
                                    win32_dialogs_contract_test win32_dialogs_test
                                    win32_desktop_end_to_end_test)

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
