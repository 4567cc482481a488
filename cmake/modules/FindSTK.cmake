# The Synthesis ToolKit, which ships no CMake package: STK_FOUND and the imported target STK::STK.
find_path(STK_INCLUDE_DIR stk/Stk.h)
find_library(STK_LIBRARY stk)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(STK REQUIRED_VARS STK_LIBRARY STK_INCLUDE_DIR)
mark_as_advanced(STK_INCLUDE_DIR STK_LIBRARY)

if(STK_FOUND AND NOT TARGET STK::STK)
  add_library(STK::STK UNKNOWN IMPORTED)
  # SYSTEM, so that the toolkit's headers' warnings stay out of ours.
  set_target_properties(STK::STK PROPERTIES
    IMPORTED_LOCATION "${STK_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${STK_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${STK_INCLUDE_DIR}")
endif()
