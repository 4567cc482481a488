# What describes the installed programs to the system: AppStream metainfo for software centres
# (with the release from packaging/changelog, see Release.cmake), and, as Debian keeps them, the
# machine-readable copyright file and the changelog, gzipped, in share/doc/brenlow-synth.
include(GNUInstallDirs)
set(SYNTH_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/brenlow-synth)

set(SYNTH_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
# -n: no name or time stamp in the archive, so the same changelog gives the same bytes.
add_custom_command(OUTPUT ${SYNTH_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${SYNTH_CHANGELOG} > ${SYNTH_CHANGELOG_GZ}
  DEPENDS ${SYNTH_CHANGELOG}
  COMMENT "Compressing the changelog")
add_custom_target(synth_changelog ALL DEPENDS ${SYNTH_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${SYNTH_CHANGELOG_GZ}
  DESTINATION ${SYNTH_DOC_DIR})

# The metainfo describes the window program, whose desktop entry it names. Its file is named
# after the component's id, a reverse domain name; the project owns no domain, so the id stays
# under "example", which names no one's.
if(TARGET synth)
  set(SYNTH_METAINFO ${CMAKE_BINARY_DIR}/packaging/example.brenlow.synth.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/example.brenlow.synth.metainfo.xml.in
    ${SYNTH_METAINFO} @ONLY)
  install(FILES ${SYNTH_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
