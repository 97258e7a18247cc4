# What `cmake --install` puts in place and the Debian package CPack makes of it
# (scripts/package.sh). The desktop file, the metainfo and the icons carry the application
# id (QUILLION_APPLICATION_ID, cmake/Gtk.cmake); the version and the release date come from
# the top entry of packaging/changelog, which must name the project's version.

include(GNUInstallDirs)
set(QUILLION_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QUILLION_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(QUILLION_CONTACT "The Quillion developers <developers@quillion.app>")
set(QUILLION_LICENSE MIT)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLION_PACKAGING_DIR}/changelog)
find_program(QUILLION_DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)  # dpkg-dev
foreach(field Version Timestamp)
  execute_process(COMMAND ${QUILLION_DPKG_PARSECHANGELOG} -l ${QUILLION_PACKAGING_DIR}/changelog -S ${field}
                  OUTPUT_VARIABLE QUILLION_CHANGELOG_${field} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT QUILLION_CHANGELOG_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's top entry is ${QUILLION_CHANGELOG_Version}, the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} (dch -v ${PROJECT_VERSION}).")
endif()
execute_process(COMMAND date -u -d @${QUILLION_CHANGELOG_Timestamp} +%Y-%m-%d
                OUTPUT_VARIABLE QUILLION_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

configure_file(${QUILLION_PACKAGING_DIR}/${QUILLION_APPLICATION_ID}.metainfo.xml.in
               ${QUILLION_PACKAGING_OUT}/${QUILLION_APPLICATION_ID}.metainfo.xml @ONLY)
configure_file(${QUILLION_PACKAGING_DIR}/quillion.1.in ${QUILLION_PACKAGING_OUT}/quillion.1 @ONLY)

# Compressed as Debian's policy asks: gzip -9, without a name or a time stamp inside.
find_program(QUILLION_GZIP gzip REQUIRED)
foreach(pair "quillion.1|${QUILLION_PACKAGING_OUT}/quillion.1"
             "changelog|${QUILLION_PACKAGING_DIR}/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${QUILLION_PACKAGING_OUT}/${name}.gz
                     COMMAND ${QUILLION_GZIP} -9n -c ${source} > ${QUILLION_PACKAGING_OUT}/${name}.gz
                     DEPENDS ${source} VERBATIM)
endforeach()

# The licences of the npm packages compiled into the page, listed by the page's build.
find_program(QUILLION_NODE node REQUIRED)
add_custom_command(OUTPUT ${QUILLION_PACKAGING_OUT}/copyright
                   COMMAND ${QUILLION_NODE} ${QUILLION_PACKAGING_DIR}/make-copyright.mjs
                           ${QUILLION_PACKAGING_DIR}/quillion-copyright.txt
                           ${QUILLION_UI_DIR}/bundled-packages.json ${QUILLION_PACKAGING_OUT}/copyright
                   DEPENDS ${QUILLION_UI_STAMP} ${QUILLION_PACKAGING_DIR}/make-copyright.mjs
                           ${QUILLION_PACKAGING_DIR}/quillion-copyright.txt
                   VERBATIM)
add_custom_target(quillion_package_files ALL DEPENDS
  ${QUILLION_PACKAGING_OUT}/quillion.1.gz ${QUILLION_PACKAGING_OUT}/changelog.gz
  ${QUILLION_PACKAGING_OUT}/copyright)
# The page's build writes the list the copyright file is made from: it runs first, once.
add_dependencies(quillion_package_files quillion_embedded_ui)

set(QUILLION_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillion)
install(TARGETS quillion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUILLION_PACKAGING_DIR}/${QUILLION_APPLICATION_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLION_PACKAGING_OUT}/${QUILLION_APPLICATION_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${QUILLION_PACKAGING_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${QUILLION_PACKAGING_OUT}/quillion.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUILLION_PACKAGING_OUT}/copyright ${QUILLION_PACKAGING_OUT}/changelog.gz
        DESTINATION ${QUILLION_DOC_DIR})
# Debian 12's lintian takes names in the minified page and pieces of sentences for
# misspellings; Debian 13's no longer does, and flags an override it has no use for: only
# Debian 12's package has them.
cmake_host_system_information(RESULT QUILLION_DEBIAN_RELEASE QUERY DISTRIB_VERSION_CODENAME)
if(QUILLION_DEBIAN_RELEASE STREQUAL "bookworm")
  install(FILES ${QUILLION_PACKAGING_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quillion)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLION_CONTACT})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian's own packages are (dh_strip): no symbols, no compiler notes.
find_program(QUILLION_STRIP strip REQUIRED)
set(QUILLION_STRIP_PROGRAM ${QUILLION_PACKAGING_OUT}/strip-program.cmake)
file(CONFIGURE OUTPUT ${QUILLION_STRIP_PROGRAM} CONTENT [[
execute_process(COMMAND "@QUILLION_STRIP@" --remove-section=.comment --remove-section=.note
                        --strip-unneeded "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/quillion"
                COMMAND_ERROR_IS_FATAL ANY)
]] @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${QUILLION_STRIP_PROGRAM})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillion.app/)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Markdown editor with a live preview
Quillion opens a Markdown file as it is on disk and shows its text and
its rendered preview side by side, or either one alone. The preview
follows the editor as you type and scroll; tables, task lists, footnotes,
code blocks and local pictures and videos are shown as they will look.
.
Quillion keeps a draft while you write, remembers recent files, checks
spelling with the installed Hunspell dictionaries, and notices when
another program changes the open file.")
# Libraries as dpkg-shlibdeps finds them; what the program starts rather than links: the
# GStreamer elements that play a document's local videos.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-good")
# pandoc writes the Word, OpenDocument and EPUB exports; without it only those are missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary, pandoc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
