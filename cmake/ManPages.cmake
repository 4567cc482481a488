# Manual pages for the commands in bin, written at build time by help2man from each program's
# --help and --version (both answer without a display), with the sections --help lacks from
# packaging/man/<command>.h2m; gzipped as Debian keeps them. AUTO writes them when help2man is
# found, ON requires it.
set(SYNTH_MAN_PAGES AUTO CACHE STRING "Write the manual pages with help2man: AUTO, ON or OFF")
set_property(CACHE SYNTH_MAN_PAGES PROPERTY STRINGS AUTO ON OFF)

if(SYNTH_MAN_PAGES STREQUAL "AUTO")
  find_package(Help2Man QUIET)
  if(NOT Help2Man_FOUND)
    message(STATUS "Manual pages not built: they need help2man")
    return()
  endif()
elseif(SYNTH_MAN_PAGES)
  find_package(Help2Man REQUIRED)
else()
  return()
endif()

set(SYNTH_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(synth_man_pages "")

# A page for the command built by target, with the one-line summary given for its NAME section.
function(synth_add_man_page target summary)
  if(NOT TARGET ${target})
    return()
  endif()
  set(include ${PROJECT_SOURCE_DIR}/packaging/man/${target}.h2m)
  set(page ${SYNTH_MAN_DIR}/${target}.1)
  # SOURCE_DATE_EPOCH: the page carries the release's date, not the build's.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SYNTH_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SYNTH_RELEASE_EPOCH} LC_ALL=C.UTF-8
      ${HELP2MAN_EXECUTABLE} --no-info --section=1 --name=${summary} --include=${include}
      --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9 -n -f ${page}
    DEPENDS ${target} ${include}
    COMMENT "Writing the manual page ${target}.1"
    VERBATIM)
  set(synth_man_pages ${synth_man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

synth_add_man_page(synth "play a synthesizer voice shaped with sliders while it sounds")
synth_add_man_page(synth-render "render the synthesizer's voice to a sound file")

add_custom_target(synth_man_pages ALL DEPENDS ${synth_man_pages})
install(FILES ${synth_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
