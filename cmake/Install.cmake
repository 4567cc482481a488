# cmake --install: the synthesizer and synth-render with its example sounds, the logo the
# synthesizer reads from its working directory, a desktop entry that opens sound files and the MIME
# type of those files. The real synthesizer lives under libexec; bin/synth is a
# small launcher that starts it in the logo's folder, so the command works from any directory.
include(GNUInstallDirs)
set(SYNTH_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brenlow-synth)
set(SYNTH_INSTALL_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/brenlow-synth)

if(TARGET synth-render)
  install(TARGETS synth-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The example sounds; each says in its header how to render it.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brenlow-synth/examples
    FILES_MATCHING PATTERN "*.synth")
endif()
if(NOT TARGET synth)
  return()
endif()

install(TARGETS synth RUNTIME DESTINATION ${SYNTH_INSTALL_LIBEXEC_DIR})
install(FILES $<TARGET_FILE_DIR:synth>/Logo.bmp DESTINATION ${SYNTH_INSTALL_DATA_DIR})

# The launcher and the entry are written when installing: only then is the prefix final
# (cmake --install --prefix overrides the configured one). DESTDIR is not part of the paths.
set(SYNTH_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/brenlow-synth.desktop)
set(SYNTH_LAUNCHER ${CMAKE_BINARY_DIR}/synth-launcher)
install(CODE "
  set(SYNTH_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(SYNTH_LOGODIR [[${SYNTH_INSTALL_DATA_DIR}]])
  set(SYNTH_LIBEXECDIR [[${SYNTH_INSTALL_LIBEXEC_DIR}]])
  set(SYNTH_PROGRAM [[$<TARGET_FILE_NAME:synth>]])
  set(SYNTH_WINDOW_TITLE [[${SYNTH_WINDOW_TITLE}]])
  set(SYNTH_DESKTOP_TEMPLATE [[${PROJECT_SOURCE_DIR}/ui/synth.desktop.in]])
  set(SYNTH_DESKTOP_ENTRY [[${SYNTH_DESKTOP_ENTRY}]])
  set(SYNTH_LAUNCHER_TEMPLATE [[${PROJECT_SOURCE_DIR}/ui/synth-launcher.in]])
  set(SYNTH_LAUNCHER [[${SYNTH_LAUNCHER}]])
  include([[${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake]])
")
install(PROGRAMS ${SYNTH_LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME synth)
install(FILES ${SYNTH_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/synth-sound-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME brenlow-synth.xml)
# A double-click on a .synth file finds the program only once the desktop's caches know the type
# and the entry. A staged install (DESTDIR, as packages are built) leaves that to the package
# system's triggers.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(SYNTH_UPDATE_MIME update-mime-database)
    find_program(SYNTH_UPDATE_DESKTOP update-desktop-database)
    if(SYNTH_UPDATE_MIME)
      execute_process(COMMAND \${SYNTH_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    if(SYNTH_UPDATE_DESKTOP)
      execute_process(COMMAND \${SYNTH_UPDATE_DESKTOP} -q
        \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
  endif()
")
