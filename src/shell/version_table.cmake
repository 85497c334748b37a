# The shell's build extras: the version table generated from the project's version, the build's
# settings (where the help page is installed, the About box's link), and frame pointers for the
# crash report's call chain.
include(GNUInstallDirs)
set(KOVA_INSTALLED_HELP_FOLDER "${CMAKE_INSTALL_DATAROOTDIR}/doc/kova4remedy")
set(KOVA_ABOUT_LINK "" CACHE STRING
    "The address the About box links to; empty for the installed help page")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_table.inc.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/version_table.inc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.inc.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/build_settings.inc @ONLY)
target_include_directories(kova_shell PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_options(kova_shell PRIVATE -fno-omit-frame-pointer)
