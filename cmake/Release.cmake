# The release the sources describe: packaging/changelog's newest entry, which must carry the
# project's version, gives the release date to the AppStream metainfo and the manual pages.
set(SYNTH_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SYNTH_CHANGELOG})
file(STRINGS ${SYNTH_CHANGELOG} synth_changelog_head LIMIT_COUNT 1)
if(NOT synth_changelog_head MATCHES "^brenlow-synth \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not start with an entry of brenlow-synth")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is version ${CMAKE_MATCH_1}, the "
                      "project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
file(STRINGS ${SYNTH_CHANGELOG} synth_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT synth_changelog_trailer MATCHES ">  (.+)$")
  message(FATAL_ERROR "packaging/changelog's newest entry has no trailer line with a date")
endif()
set(synth_release_date "${CMAKE_MATCH_1}")
execute_process(COMMAND date -u -d "${synth_release_date}" +%s
  OUTPUT_VARIABLE SYNTH_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: cannot read the date \"${synth_release_date}\"")
endif()
execute_process(COMMAND date -u -d "@${SYNTH_RELEASE_EPOCH}" +%Y-%m-%d
  OUTPUT_VARIABLE SYNTH_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
