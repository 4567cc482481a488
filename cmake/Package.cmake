# The Debian package, built by CPack from what cmake --install puts in place (scripts/package
# configures the prefix /usr and runs it). dpkg-shlibdeps finds the libraries the programs need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brenlow-synth)
set(CPACK_PACKAGE_VENDOR "${SYNTH_MAINTAINER_NAME}")
set(CPACK_PACKAGE_CONTACT "${SYNTH_MAINTAINER_NAME} <${SYNTH_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time software synthesizer with sliders")
# The long description; CPack puts the summary above it and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One voice sounds continuously: four sine oscillators with their own
amplitude, frequency, amplitude-modulation, frequency-modulation and
envelope depths, shaped by a shared AM signal, a shared FM signal and a
looping six-segment envelope. A window of 34 sliders changes the voice while
it plays through PortAudio.

synth-render computes the same voice offline, without a window or a sound
card, and writes it to a WAV file or to standard output.

The LV2 plugin brenlow-synth.lv2, installed in /usr/lib/lv2, plays the same
voice in hosts such as Ardour, Qtractor or Carla, sample for sample, with a
control input per setting and the example sounds as presets.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The version has no Debian revision: the package is built with the sources it comes from.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed through DESTDIR, so that the paths the install writes into the launcher and the
# desktop entry are the final ones under /usr, not the staging folder's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackagedPrograms.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# Everything cmake --install takes from the build, for those who build single targets and then
# install (scripts/test-e2e): the programs, the logo, the icons, the manual pages, the changelog,
# the LV2 bundle.
add_custom_target(synth_install_payload)
foreach(target synth synth-render synth_logo_file synth_icons synth_man_pages synth_changelog
    synth_lv2_bundle)
  if(TARGET ${target})
    add_dependencies(synth_install_payload ${target})
  endif()
endforeach()
