# The shell's build extras: the version table generated from the project's version, and frame
# pointers for the crash report's call chain.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_table.inc.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/version_table.inc @ONLY)
target_include_directories(kova_shell PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_options(kova_shell PRIVATE -fno-omit-frame-pointer)
