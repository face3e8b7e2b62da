# Install rules and the Debian package. The installed game finds its
# library through its RPATH and its share folder relative to itself, so the
# whole tree may be installed under any prefix (or DESTDIR).

# Two packages: the game, and the score server (with a copy of Planix of its
# own, so a server needs neither the game nor its pictures and sounds).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

# A private library: the game's own, not one for other programs to link.
set(VEXO2_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vexo2)
file(RELATIVE_PATH VEXO2_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/vexo2)
set_target_properties(planix PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS planix LIBRARY DESTINATION ${VEXO2_PRIVATE_LIBDIR} NAMELINK_SKIP)
# The replay check of vexo2 --verify, beside Planix, which it finds there.
set_target_properties(vexo2verify PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS vexo2verify LIBRARY DESTINATION ${VEXO2_PRIVATE_LIBDIR} NAMELINK_SKIP)

# The program goes to bin/, except in the Debian package, whose games live
# in /usr/games (cpack sets VEXO2_PROGRAM_DIR; both sit one level below the
# prefix, so the relative paths to the library and the share folder hold).
# The built program searches its own folder, written with room for the
# installed RUNPATH ("$ORIGIN/./././." is still that folder), which replaces
# it in place once installed: both are whole $ORIGIN paths, never empty.
if(TARGET vexo2)
  set(VEXO2_INSTALLED_RPATH "$ORIGIN/${VEXO2_LIB_FROM_BIN}")
  set(VEXO2_BUILT_RPATH "$ORIGIN")
  string(LENGTH "${VEXO2_INSTALLED_RPATH}" VEXO2_RPATH_ROOM)
  string(LENGTH "${VEXO2_BUILT_RPATH}" VEXO2_RPATH_SIZE)
  while(VEXO2_RPATH_SIZE LESS VEXO2_RPATH_ROOM)
    string(APPEND VEXO2_BUILT_RPATH "/.")
    math(EXPR VEXO2_RPATH_SIZE "${VEXO2_RPATH_SIZE} + 2")
  endwhile()
  set_target_properties(vexo2 PROPERTIES INSTALL_RPATH "${VEXO2_BUILT_RPATH}")
  install(CODE "if(NOT DEFINED VEXO2_PROGRAM_DIR)\n  set(VEXO2_PROGRAM_DIR \"${CMAKE_INSTALL_BINDIR}\")\nendif()")
  install(TARGETS vexo2 RUNTIME DESTINATION "\${VEXO2_PROGRAM_DIR}")
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${VEXO2_PROGRAM_DIR}/vexo2\"
                NEW_RPATH \"${VEXO2_INSTALLED_RPATH}\")")
endif()

install(DIRECTORY ${CMAKE_BINARY_DIR}/Bitmap ${CMAKE_BINARY_DIR}/Sound DESTINATION ${CMAKE_INSTALL_DATADIR}/vexo2)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/vexo2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.vexo2.vexo2.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the manual page and the changelog compressed, reproducibly.
foreach(f vexo2.6 vexo2-scores.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${f}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${f} > ${CMAKE_BINARY_DIR}/packaging/${f}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${f})
endforeach()
add_custom_target(vexo2-packaging ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/vexo2.6.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                  ${CMAKE_BINARY_DIR}/packaging/vexo2-scores.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vexo2.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
set(VEXO2_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/vexo2)
install(FILES README.md packaging/LICENSE packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${VEXO2_DOCDIR})

# ---- the score server ------------------------------------------------------
if(TARGET vexo2-scores)
  set(VEXO2_SCORES_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vexo2-scores)
  file(RELATIVE_PATH VEXO2_SCORES_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/vexo2-scores)
  # Built to search its own folder, with room for the installed RUNPATH, as the game is.
  set(VEXO2_SCORES_INSTALLED_RPATH "$ORIGIN/${VEXO2_SCORES_LIB_FROM_BIN}")
  set(VEXO2_SCORES_BUILT_RPATH "$ORIGIN")
  string(LENGTH "${VEXO2_SCORES_INSTALLED_RPATH}" VEXO2_RPATH_ROOM)
  string(LENGTH "${VEXO2_SCORES_BUILT_RPATH}" VEXO2_RPATH_SIZE)
  while(VEXO2_RPATH_SIZE LESS VEXO2_RPATH_ROOM)
    string(APPEND VEXO2_SCORES_BUILT_RPATH "/.")
    math(EXPR VEXO2_RPATH_SIZE "${VEXO2_RPATH_SIZE} + 2")
  endwhile()
  set_target_properties(vexo2-scores PROPERTIES INSTALL_RPATH "${VEXO2_SCORES_BUILT_RPATH}")
  install(TARGETS vexo2-scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT scores)
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vexo2-scores\"
                NEW_RPATH \"${VEXO2_SCORES_INSTALLED_RPATH}\")" COMPONENT scores)
  install(TARGETS planix LIBRARY DESTINATION ${VEXO2_SCORES_LIBDIR} NAMELINK_SKIP COMPONENT scores)
  # The unit is installed, never enabled or started by the package.
  install(FILES packaging/vexo2-scores.service DESTINATION lib/systemd/system COMPONENT scores)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/vexo2-scores.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT scores)
  install(FILES README.md packaging/LICENSE packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexo2-scores COMPONENT scores)
endif()

# ---- the .deb ------------------------------------------------------------
set(VEXO2_MAINTAINER "VEXO2 developers <vexo2@users.noreply.github.com>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexo2)
set(CPACK_PACKAGE_VENDOR "the VEXO2 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEXO2_MAINTAINER})
# Each package's description starts with its own summary line, so CPack's
# one summary for all is left at its default, which it does not prepend.
set(CPACK_DEBIAN_GAME_DESCRIPTION "vertical shoot-'em-up with dense bullet patterns
VEXO2 is a vertical shoot-'em-up: four ships, four stages of enemy waves,
mid-bosses and bosses, dense bullet patterns to graze, bombs, extends,
continues and two difficulties. It plays full screen or in a window, with
the keyboard or a game controller.")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vexo2)
if(TARGET vexo2-scores)
  list(APPEND CPACK_COMPONENTS_ALL scores)
  set(CPACK_DEBIAN_SCORES_PACKAGE_NAME vexo2-scores)
  set(CPACK_DEBIAN_SCORES_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SCORES_PACKAGE_RECOMMENDS postgresql)
  set(CPACK_DEBIAN_SCORES_DESCRIPTION "score server for VEXO2 that plays every replay again before it ranks
vexo2-scores keeps one table of VEXO2 scores for many players: each replay
sent to it is played again headless, in a child process with limits on its
processor time and memory, and only games that agree rank, with the score
the server computed. It serves a JSON API and a plain page of the tables
over HTTP, keeps everything in PostgreSQL, and any number of servers may
share one database. A systemd unit is installed but not enabled.")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_CUSTOM_INSTALL_VARIABLES "VEXO2_PROGRAM_DIR=games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Dependencies as the libraries the programs really link, never written by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${VEXO2_PRIVATE_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
