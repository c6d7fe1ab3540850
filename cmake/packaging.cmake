# What an installation holds besides the programs (the desktop entry, the
# icons, the AppStream metainfo, the man page, the documentation), and the
# Debian package: `cpack -G DEB` in the build folder. Included at the end of
# the top CMakeLists.txt, so that every program's target is known here.

# The application's name on the session bus, and the name of its desktop
# entry, icons and metainfo, as the program knows it (app/identity.h).
file(STRINGS ${PROJECT_SOURCE_DIR}/app/identity.h tw_app_id_line REGEX "kAppId = \"[^\"]+\"")
string(REGEX REPLACE ".*kAppId = \"([^\"]+)\".*" "\\1" TALLYWICK_APP_ID "${tw_app_id_line}")
if(NOT TALLYWICK_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "no application id (identity::kAppId) in app/identity.h")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/identity.h)

# The date of the release PROJECT_VERSION names: change the two together.
set(TALLYWICK_RELEASE_DATE "2026-12-13")
set(TALLYWICK_MAINTAINER "Tallywick developers <maintainers@tallywick.invalid>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

set(tw_resources ${PROJECT_SOURCE_DIR}/resources)
set(tw_metadata ${PROJECT_BINARY_DIR}/metadata)
set(tw_docdir ${CMAKE_INSTALL_DATADIR}/doc/tallywick)

# Every program the installation holds, for the metainfo's <provides>.
set(tw_programs tallywick)
if(TARGET tallywick-desktop)
  list(APPEND tw_programs tallywick-desktop)
endif()
if(TARGET tallywick-tui)
  list(APPEND tw_programs tallywick-tui)
endif()
set(TALLYWICK_PROVIDED_BINARIES "")
foreach(program ${tw_programs})
  string(APPEND TALLYWICK_PROVIDED_BINARIES "    <binary>${program}</binary>\n")
endforeach()
string(STRIP "${TALLYWICK_PROVIDED_BINARIES}" TALLYWICK_PROVIDED_BINARIES)

# The man page, gzipped as Debian's policy asks; the other programs' pages
# point at it.
configure_file(${tw_resources}/desktop/tallywick.1.in ${tw_metadata}/tallywick.1 @ONLY)
set(tw_man_pages ${tw_metadata}/tallywick.1.gz)
add_custom_command(OUTPUT ${tw_metadata}/tallywick.1.gz
  COMMAND gzip -9 -n -k -f tallywick.1
  DEPENDS ${tw_metadata}/tallywick.1
  WORKING_DIRECTORY ${tw_metadata}
  VERBATIM)
foreach(program ${tw_programs})
  if(NOT program STREQUAL "tallywick")
    file(CONFIGURE OUTPUT ${tw_metadata}/${program}.1 CONTENT ".so man1/tallywick.1\n")
    add_custom_command(OUTPUT ${tw_metadata}/${program}.1.gz
      COMMAND gzip -9 -n -k -f ${program}.1
      DEPENDS ${tw_metadata}/${program}.1
      WORKING_DIRECTORY ${tw_metadata}
      VERBATIM)
    list(APPEND tw_man_pages ${tw_metadata}/${program}.1.gz)
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${tw_man_pages})
install(FILES ${tw_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documentation, at the address the About window names, with the pictures
# the README shows. Debian's copyright file is the licence under its usual
# header.
install(FILES README.md LICENSE DESTINATION ${tw_docdir})
install(FILES docs/screenshot.png docs/strip.png DESTINATION ${tw_docdir}/docs)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tw_license)
string(STRIP "${tw_license}" tw_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" tw_copyright_line "${tw_license}")
set(tw_copyright "${CMAKE_MATCH_1}")
if(NOT tw_copyright)
  message(FATAL_ERROR "LICENSE names no copyright holder (a line Copyright (c) YEAR HOLDER)")
endif()
string(REGEX REPLACE "\n\n" "\n.\n" tw_license "${tw_license}")
string(REGEX REPLACE "\n" "\n " tw_license "${tw_license}")
file(CONFIGURE OUTPUT ${tw_metadata}/copyright
  CONTENT "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tallywick

Files: *
Copyright: ${tw_copyright}
License: Expat
 ${tw_license}
")
install(FILES ${tw_metadata}/copyright DESTINATION ${tw_docdir})

# A package made from its own sources (no separate Debian revision) carries
# its changelog in Debian's format.
execute_process(COMMAND date -u -R -d "${TALLYWICK_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE tw_release_rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(CONFIGURE OUTPUT ${tw_metadata}/changelog
  CONTENT "tallywick (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${TALLYWICK_MAINTAINER}  ${tw_release_rfc2822}
")
add_custom_command(OUTPUT ${tw_metadata}/changelog.gz
  COMMAND gzip -9 -n -k -f changelog
  DEPENDS ${tw_metadata}/changelog
  WORKING_DIRECTORY ${tw_metadata}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${tw_metadata}/changelog.gz)
install(FILES ${tw_metadata}/changelog.gz DESTINATION ${tw_docdir})

# What lintian would flag on purpose: the licence is also installed under its
# own name, and tallywick is linked statically (where it is) so that
# `tallywick -e` starts as fast as a process can (bench/process.sh).
set(tw_overrides "tallywick: extra-license-file [usr/share/doc/tallywick/LICENSE]\n")
get_target_property(tw_cli_link_options tallywick LINK_OPTIONS)
if("-static" IN_LIST tw_cli_link_options)
  string(APPEND tw_overrides "tallywick: statically-linked-binary [usr/bin/tallywick]\n")
endif()
file(CONFIGURE OUTPUT ${tw_metadata}/lintian-overrides CONTENT "${tw_overrides}")
install(FILES ${tw_metadata}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tallywick)

# The desktop program's entry, icons and metainfo.
if(TARGET tallywick-desktop)
  configure_file(${tw_resources}/desktop/tallywick.desktop.in
                 ${tw_metadata}/${TALLYWICK_APP_ID}.desktop @ONLY)
  configure_file(${tw_resources}/desktop/tallywick.metainfo.xml.in
                 ${tw_metadata}/${TALLYWICK_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${tw_metadata}/${TALLYWICK_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${tw_metadata}/${TALLYWICK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${tw_resources}/icons/tallywick-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TALLYWICK_APP_ID}.png)
  endforeach()
  install(FILES ${tw_resources}/icons/tallywick.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${TALLYWICK_APP_ID}.svg)
endif()

# The Debian package: tallywick_VERSION_ARCH.deb, its dependencies found by
# dpkg-shlibdeps from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallywick)
set(CPACK_PACKAGE_VENDOR "Tallywick developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALLYWICK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "keyboard-driven calculator in a strip at the top of the screen
Tallywick sits as a small strip at the top of the screen and comes forward
on a global hot key. An algebraic command line and an RPN keypad work on one
number stack, with variables and built-in functions; tool windows hold a tape
of every calculation, a unit converter and a plotter.
.
Every number is read, combined and printed the same way on every machine.
tallywick -e evaluates expressions in a terminal or a script, and without a
display the same calculator runs in the terminal.")
include(CPack)
