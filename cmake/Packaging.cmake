# Where the installed tools go and how they become a Debian package.
#
#   cmake --install build --prefix /usr/local    # programs, manual pages, menu entries, icons
#   cd build && cpack -G DEB                     # kelvarn_<version>_<arch>.deb
#
# The programs install as kelvarn, kelvarn-dungeon-editor and kelvarn-data, names no other
# package takes; the build keeps their own names. Started from the menu, each windowed one
# asks for the game's folder.

set(KELVARN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(PROGRAMS $<TARGET_FILE:Kelvarn> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME kelvarn)
install(PROGRAMS $<TARGET_FILE:dungeon-editor> DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME kelvarn-dungeon-editor)
install(PROGRAMS $<TARGET_FILE:kelvarn-data> DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's notes (.comment) are of no use in an installed program; a stripped install
# (cpack, cmake --install --strip) strips the programs as Debian's own packaging does.
find_program(KELVARN_OBJCOPY NAMES objcopy)
find_program(KELVARN_STRIP NAMES strip)
foreach(program kelvarn kelvarn-dungeon-editor kelvarn-data)
  install(CODE "
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${KELVARN_STRIP}\" --strip-unneeded --remove-section=.comment
        --remove-section=.note \"\${installed}\" COMMAND_ERROR_IS_FATAL ANY)
    else()
      execute_process(COMMAND \"${KELVARN_OBJCOPY}\" --remove-section=.comment \"\${installed}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# Manual pages, compressed as Debian installs them.
foreach(page kelvarn.1 kelvarn-dungeon-editor.1 kelvarn-data.1)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${KELVARN_PACKAGING_DIR}/${page} > ${compressed}
    DEPENDS ${KELVARN_PACKAGING_DIR}/${page} VERBATIM)
  list(APPEND KELVARN_DOCS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${KELVARN_PACKAGING_DIR}/changelog.Debian > ${changelog}
  DEPENDS ${KELVARN_PACKAGING_DIR}/changelog.Debian VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${KELVARN_DOCS} ${changelog})
install(FILES ${KELVARN_PACKAGING_DIR}/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvarn)
# Completion of kelvarn-data's commands and options, loaded by bash when first needed.
install(FILES ${KELVARN_PACKAGING_DIR}/bash-completion/kelvarn-data
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${KELVARN_PACKAGING_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kelvarn)

install(FILES
  ${KELVARN_PACKAGING_DIR}/kelvarn.desktop
  ${KELVARN_PACKAGING_DIR}/kelvarn-dungeon-editor.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES
  ${KELVARN_PACKAGING_DIR}/invalid.kelvarn.Editor.metainfo.xml
  ${KELVARN_PACKAGING_DIR}/invalid.kelvarn.DungeonEditor.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Each program's icon at every size of the icon theme, and scalable, named as its menu
# entry names it (packaging/make-icons.sh makes them).
foreach(icon kelvarn kelvarn-dungeon-editor)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${KELVARN_PACKAGING_DIR}/icons/${icon}-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${icon}.png)
  endforeach()
  install(FILES ${KELVARN_PACKAGING_DIR}/icons/${icon}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

set(CPACK_PACKAGE_NAME kelvarn)
set(CPACK_PACKAGE_VENDOR "Kelvarn sysops")
set(CPACK_PACKAGE_CONTACT "Kelvarn sysops <sysop@kelvarn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editors for the data files of the BBS game Kelvarn")
set(CPACK_PACKAGE_DESCRIPTION
  "Desktop tools for the sysop of the bulletin-board game Kelvarn.\n\
The properties editor switches the game's options and edits its tables\n\
(new player defaults, levels, drinks, mixed drinks, armor, weapons and\n\
monsters) in the game's folder; the dungeon editor shows a dungeon file\n\
as a coloured grid. Started from the menu, each asks for the game's folder.\n\
kelvarn-data reads, checks and changes them from a shell, with no display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${KELVARN_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first Debian revision of the upstream version: the changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries the programs link come from dpkg-shlibdeps; the platform plugins that
# Qt loads at run time (xcb, wayland) do not show in the links, so they are named here, and
# so are the fonts of the same widths as the ones the windows were laid out for, and the
# sensible-editor that kelvarn-data edit falls back on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2 | fonts-liberation, sensible-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
