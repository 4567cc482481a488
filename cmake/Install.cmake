# cmake --install: the synthesizer, the logo it reads from its working directory, and a desktop
# entry that starts it in the logo's folder, so it can be launched from a desktop menu.
if(NOT TARGET synth)
  return()
endif()

include(GNUInstallDirs)
set(SYNTH_INSTALL_LOGO_DIR ${CMAKE_INSTALL_DATADIR}/brenlow-synth)

install(TARGETS synth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE_DIR:synth>/Logo.bmp DESTINATION ${SYNTH_INSTALL_LOGO_DIR})

# The entry holds absolute paths, so it is written when installing: only then is the prefix
# final (cmake --install --prefix overrides the configured one). DESTDIR is not part of them.
set(SYNTH_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/brenlow-synth.desktop)
install(CODE "
  set(SYNTH_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(SYNTH_LOGODIR [[${SYNTH_INSTALL_LOGO_DIR}]])
  set(SYNTH_PROGRAM [[$<TARGET_FILE_NAME:synth>]])
  set(SYNTH_DESKTOP_TEMPLATE [[${PROJECT_SOURCE_DIR}/ui/synth.desktop.in]])
  set(SYNTH_DESKTOP_ENTRY [[${SYNTH_DESKTOP_ENTRY}]])
  include([[${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake]])
")
install(FILES ${SYNTH_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
