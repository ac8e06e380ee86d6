# How the program is installed and packed. The manual page and the change log
# go in gzip-compressed, as every manual page and change log of a Debian
# system is; man and zless read them as they are.
find_program(GZIP_PROGRAM gzip REQUIRED)

function(tessamir_compressed source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()

set(TESSAMIR_MANPAGE_GZ ${PROJECT_BINARY_DIR}/tessamir.1.gz)
set(TESSAMIR_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
tessamir_compressed(${PROJECT_SOURCE_DIR}/doc/tessamir.1 ${TESSAMIR_MANPAGE_GZ})
tessamir_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${TESSAMIR_CHANGELOG_GZ})
add_custom_target(tessamir_compressed_docs ALL DEPENDS ${TESSAMIR_MANPAGE_GZ} ${TESSAMIR_CHANGELOG_GZ})
# Whatever builds the program builds every file its installation holds.
add_dependencies(tessamir tessamir_compressed_docs tessamir_guide tessamir_sample_world)

install(FILES ${TESSAMIR_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TESSAMIR_CHANGELOG_GZ} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tessamir)
set(CPACK_PACKAGE_VENDOR "The Tessamir developers")
set(CPACK_PACKAGE_CONTACT "The Tessamir developers <developers@tessamir.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen editor for the worlds of the Vorn door engine")
# The long description under the summary, shown as it stands: lines of at
# most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Tessamir edits the worlds of the Vorn door engine (VWORLD.DAT, VMAP.DAT,
ITEMS.DAT) on the 80 x 25 code page 437 screen, in any terminal: maps,
the template, walls, hot spots, items and specials. It also checks worlds
and exports maps as ANSI art, PNG pictures or web pages.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tessamir.dev")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The build keeps its debugging information; the package does not need it.
set(CPACK_STRIP_FILES ON)
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  # The libraries the program really links, with the versions it needs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # The same libraries by name, for a system without dpkg-dev.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6, libpng16-16, zlib1g")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
