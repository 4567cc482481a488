# Run by CPack on its staging folder before it packs it: strips the programs as Debian's own
# tools do, dropping the symbols and the compiler's .comment and .note sections, which nothing
# reads at run time.
if(NOT CPACK_TEMPORARY_INSTALL_DIRECTORY)
  message(FATAL_ERROR "StripPackagedPrograms.cmake runs inside CPack only")
endif()
find_program(SYNTH_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${SYNTH_STRIP} --remove-section=.comment --remove-section=.note
                            "${file}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
  endif()
endforeach()
