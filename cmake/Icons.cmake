# The application's icon in the hicolor theme, at the sizes desktops ask for most, drawn by
# synth-logo from the logo (which it only scales down, so none is larger than the logo).
if(NOT TARGET synth-logo)
  return()
endif()
include(GNUInstallDirs)

set(SYNTH_ICON_NAME brenlow-synth)
set(SYNTH_ICON_SIZES 16 22 24 32 48 64 128)
set(SYNTH_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

set(synth_icons "")
foreach(size IN LISTS SYNTH_ICON_SIZES)
  set(folder ${SYNTH_ICON_DIR}/hicolor/${size}x${size}/apps)
  set(icon ${folder}/${SYNTH_ICON_NAME}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND synth-logo --icon ${size} ${icon}
    DEPENDS synth-logo
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND synth_icons ${icon})
endforeach()
add_custom_target(synth_icons ALL DEPENDS ${synth_icons})

install(DIRECTORY ${SYNTH_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
