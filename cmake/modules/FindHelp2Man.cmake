# help2man, which writes manual pages from a program's --help and --version: Help2Man_FOUND and
# HELP2MAN_EXECUTABLE.
find_program(HELP2MAN_EXECUTABLE help2man)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Help2Man REQUIRED_VARS HELP2MAN_EXECUTABLE)
mark_as_advanced(HELP2MAN_EXECUTABLE)
