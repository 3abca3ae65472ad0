# Where the installed tools go and how they become a Debian package.
#
#   cmake --install build --prefix /usr/local    # programs in bin, menu entries, icons
#   cd build && cpack -G DEB                     # kelvarn_<version>_<arch>.deb
#
# The properties editor works on the files of the folder of its own program file, so a
# sysop copies bin/Kelvarn into the game's folder; the installed copy serves as the source.

set(KELVARN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(FILES
  ${KELVARN_PACKAGING_DIR}/kelvarn.desktop
  ${KELVARN_PACKAGING_DIR}/kelvarn-dungeon-editor.desktop
  DESTINATION share/applications)

# Each program's window icon at 32 and 64 pixels, named as its menu entry names it.
install(FILES ${KELVARN_PACKAGING_DIR}/icons/kelvarn-32.png
  DESTINATION share/icons/hicolor/32x32/apps RENAME kelvarn.png)
install(FILES ${KELVARN_PACKAGING_DIR}/icons/kelvarn-64.png
  DESTINATION share/icons/hicolor/64x64/apps RENAME kelvarn.png)
install(FILES ${KELVARN_PACKAGING_DIR}/icons/kelvarn-dungeon-editor-32.png
  DESTINATION share/icons/hicolor/32x32/apps RENAME kelvarn-dungeon-editor.png)
install(FILES ${PROJECT_SOURCE_DIR}/dungeon/DungeonEditor.png
  DESTINATION share/icons/hicolor/64x64/apps RENAME kelvarn-dungeon-editor.png)

set(CPACK_PACKAGE_NAME kelvarn)
set(CPACK_PACKAGE_VENDOR "Kelvarn sysops")
set(CPACK_PACKAGE_CONTACT "Kelvarn sysops <sysop@kelvarn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kelvarn tools: properties editor and dungeon editor")
set(CPACK_PACKAGE_DESCRIPTION
  "Desktop tools for the sysop of the bulletin-board game Kelvarn. The properties editor\n\
switches the game's options and edits its tables (new player defaults, levels, drinks,\n\
mixed drinks, armor, weapons, monsters) in the game's folder; the dungeon editor shows a\n\
dungeon file as a coloured grid.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries the programs link come from dpkg-shlibdeps; the platform plugins that
# Qt loads at run time (xcb, wayland) do not show in the links, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
