# The Windows installer (the target installer, part of the Windows build when makensis is found;
# Debian: nsis): cmake/windows/installer.nsi over the client, its help page and the copyright
# text the Debian package carries, with CRLF line ends for Notepad. Its test installs and
# uninstalls it under Wine in a prefix of its own (tests/windows/installer_test.sh).
find_program(KOVA_MAKENSIS makensis)
if(NOT KOVA_MAKENSIS)
  message(STATUS "makensis not found (Debian: nsis): no Windows installer")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/package_identity.cmake)
set(kova_installer_folder ${PROJECT_BINARY_DIR}/installer)
set(kova_installer_licence ${kova_installer_folder}/copyright.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${kova_installer_licence} @ONLY
               NEWLINE_STYLE CRLF)
set(kova_installer_script ${CMAKE_CURRENT_LIST_DIR}/windows/installer.nsi)
set(kova_help_page ${PROJECT_SOURCE_DIR}/app/kova4remedy/kova4remedy-help.html)
set(KOVA_INSTALLER ${PROJECT_BINARY_DIR}/kova4remedy-${PROJECT_VERSION}-win64-setup.exe)

add_custom_command(
  OUTPUT ${KOVA_INSTALLER}
  COMMAND ${KOVA_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION}
          "-DPUBLISHER=${kova_package_vendor}" -DPROGRAM=$<TARGET_FILE:kova4remedy>
          -DHELP_PAGE=${kova_help_page} -DLICENCE=${kova_installer_licence}
          -DOUTFILE=${KOVA_INSTALLER} ${kova_installer_script}
  DEPENDS kova4remedy ${kova_installer_script} ${kova_help_page} ${kova_installer_licence}
  COMMENT "Making the Windows installer ${KOVA_INSTALLER}"
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${KOVA_INSTALLER})

if(KOVA_BUILD_TESTS)
  add_test(NAME windows_installer_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/installer_test.sh ${KOVA_INSTALLER}
                   ${PROJECT_VERSION}
                   ${PROJECT_BINARY_DIR}/installer-test)
  # Its own prefix and server; two installs and uninstalls under Wine.
  set_tests_properties(windows_installer_test PROPERTIES LABELS windows TIMEOUT 180)
endif()
