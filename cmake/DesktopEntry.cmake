# Run by cmake --install (see Install.cmake): writes the desktop entry with the final paths of the
# program and of the folder that holds its logo.
foreach(dir SYNTH_BINDIR SYNTH_LOGODIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(SYNTH_EXEC "${SYNTH_BINDIR}/${SYNTH_PROGRAM}")
set(SYNTH_WORKING_DIR "${SYNTH_LOGODIR}")

# Exec is quoted, which covers spaces; these characters would need escaping in the entry.
if("${SYNTH_EXEC}${SYNTH_WORKING_DIR}" MATCHES [=[["`$\%]]=])
  message(FATAL_ERROR "Install prefix with one of \" ` $ \\ % is not supported in the desktop "
                      "entry: ${CMAKE_INSTALL_PREFIX}")
endif()

configure_file("${SYNTH_DESKTOP_TEMPLATE}" "${SYNTH_DESKTOP_ENTRY}" @ONLY)
