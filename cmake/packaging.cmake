# The Debian package of the client (cpack -G DEB in a build folder): what the install rules put
# under /usr, its library dependencies found by dpkg-shlibdeps, the program stripped with its
# symbols in a separate -dbgsym package, and the changelog and copyright Debian asks for.
include(${CMAKE_CURRENT_LIST_DIR}/package_identity.cmake)
set(kova_package_release 1)

set(CPACK_PACKAGE_NAME kova4remedy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${kova_package_vendor}")
set(CPACK_PACKAGE_CONTACT "${KOVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Telephony client for help-desk agents: calls pop into the help desk")
# Debian wraps nothing: every line of the extended description is at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Kova for Remedy keeps one connection to a Kova telephony server, registers
the agent's telephone extension and follows its calls. On chosen events it
pops the call's data (caller id, called number, call id, user data, agent id,
collected digits, time stamps) into a form of the help desk: the desktop
client's, a web form shown in Chromium, or a small pop window. Agents dial,
answer, transfer and forward calls from a softphone window; other programs
control calls by dropping command files into the client's data folder. It
runs as a tray application on an X11 or Wayland desktop, or without windows
(--headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${kova_package_release})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Splits the symbols off into kova4remedy-dbgsym and strips the program (by its build id).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
if(KOVA_DESKTOP)
  # Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot see them: the X11
  # one comes with libqt6gui6, the Wayland one does not.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hicolor-icon-theme")
endif()
include(CPack)

set(kova_debian_doc ${CMAKE_CURRENT_BINARY_DIR}/debian)
kova_gzip_for_debian(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${kova_debian_doc}/changelog
                     ${kova_debian_doc}/changelog.Debian.gz)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${kova_debian_doc}/copyright @ONLY)
include(GNUInstallDirs)
install(FILES ${kova_debian_doc}/changelog.Debian.gz ${kova_debian_doc}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kova4remedy)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kova4remedy)
