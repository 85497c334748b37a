# The Debian package of the client (cpack -G DEB in a build folder): what the install rules put
# under /usr, its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kova4remedy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kova for Remedy developers")
set(CPACK_PACKAGE_CONTACT "Kova for Remedy developers <kova4remedy@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Telephony client for help-desk agents: calls pop into the help desk")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KOVA_DESKTOP)
  # Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot see them: the X11
  # one comes with libqt6gui6, the Wayland one does not.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hicolor-icon-theme")
endif()
include(CPack)
