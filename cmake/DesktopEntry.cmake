# Run by cmake --install (see Install.cmake): writes the launcher, with the paths from the
# command's folder to the program and to the logo's folder, and the desktop entry, with the final
# absolute paths of the command and of the logo's folder.
foreach(dir SYNTH_BINDIR SYNTH_LOGODIR SYNTH_LIBEXECDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()

# Relative, so that an installed tree still works when its prefix folder is moved.
file(RELATIVE_PATH SYNTH_LAUNCH_PROGRAM "${SYNTH_BINDIR}" "${SYNTH_LIBEXECDIR}/${SYNTH_PROGRAM}")
file(RELATIVE_PATH SYNTH_LAUNCH_DIR "${SYNTH_BINDIR}" "${SYNTH_LOGODIR}")
if("${SYNTH_LAUNCH_PROGRAM}${SYNTH_LAUNCH_DIR}" MATCHES [=[['"\\`$]]=])
  message(FATAL_ERROR "Install folders with one of ' \" \\ ` $ are not supported by the launcher: "
                      "${SYNTH_LIBEXECDIR}, ${SYNTH_LOGODIR}")
endif()
configure_file("${SYNTH_LAUNCHER_TEMPLATE}" "${SYNTH_LAUNCHER}" @ONLY)

set(SYNTH_EXEC "${SYNTH_BINDIR}/synth")
set(SYNTH_WORKING_DIR "${SYNTH_LOGODIR}")
# Exec is quoted, which covers spaces; these characters would need escaping in the entry.
if("${SYNTH_EXEC}${SYNTH_WORKING_DIR}" MATCHES [=[["`$\%]]=])
  message(FATAL_ERROR "Install prefix with one of \" ` $ \\ % is not supported in the desktop "
                      "entry: ${CMAKE_INSTALL_PREFIX}")
endif()
configure_file("${SYNTH_DESKTOP_TEMPLATE}" "${SYNTH_DESKTOP_ENTRY}" @ONLY)
