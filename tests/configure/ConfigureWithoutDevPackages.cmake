cmake_minimum_required(VERSION 3.25)
# Configures the source tree SOURCE_DIR in fresh folders under WORK_DIR as a user without the
# development-only packages would (GoogleTest, Google Benchmark, the Synthesis ToolKit,
# help2man hidden with CMAKE_DISABLE_FIND_PACKAGE_<Name>), and checks what each configure gives.
set(hidden
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_STK=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Help2Man=ON)

set(failures "")

# Configures into WORK_DIR/name with the extra arguments; sets out_result and out_log.
function(configure name)
  set(build "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" ${hidden} ${ARGN}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  set(out_result "${result}" PARENT_SCOPE)
  set(out_log "${output}${errors}" PARENT_SCOPE)
endfunction()

# The targets the build folder WORK_DIR/name offers, one name per line, into out_targets.
function(list_targets name)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/${name}" --target help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot list the targets of ${name}: ${errors}")
  endif()
  set(out_targets "${output}" PARENT_SCOPE)
endfunction()

macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

macro(expect_target present target)
  string(REGEX MATCH "(^|[ \n.])${target}(\n|$)" found "${out_targets}")
  if(${present} AND NOT found)
    fail("${case}: no target ${target}")
  elseif(NOT ${present} AND found)
    fail("${case}: target ${target} is there, though its packages are hidden")
  endif()
endmacro()

# 1. The plain configure: succeeds, offers both programs and no tests, benchmarks or manual
#    pages, and says why each of those is left out.
set(case plain)
configure(plain)
if(NOT out_result EQUAL 0)
  fail("plain: configure failed:\n${out_log}")
else()
  list_targets(plain)
  expect_target(TRUE synth)
  expect_target(TRUE synth-render)
  expect_target(FALSE synth-bench)
  expect_target(FALSE engine_tests)
  expect_target(FALSE synth_man_pages)
  foreach(reason "Tests not built" "Benchmarks not built" "Manual pages not built")
    string(FIND "${out_log}" "${reason}" at)
    if(at EQUAL -1)
      fail("plain: the configure did not say \"${reason}\"")
    endif()
  endforeach()
endif()

# 2. Asked for explicitly, what is missing makes the configure fail.
foreach(asked SYNTH_BUILD_BENCH SYNTH_MAN_PAGES)
  set(case ${asked})
  configure(${asked} -D${asked}=ON -DBUILD_TESTING=OFF)
  if(out_result EQUAL 0)
    fail("${asked}=ON succeeded, though its packages are hidden")
  endif()
endforeach()

# 3. BUILD_TESTING=OFF leaves the tests out without a warning.
set(case no-tests)
configure(no-tests -DBUILD_TESTING=OFF)
if(NOT out_result EQUAL 0)
  fail("BUILD_TESTING=OFF: configure failed:\n${out_log}")
else()
  string(FIND "${out_log}" "Tests not built" at)
  if(NOT at EQUAL -1)
    fail("BUILD_TESTING=OFF still warns that the tests are not built")
  endif()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "Configure without the development-only packages:\n${failures}")
endif()
message(STATUS "every configure gave what was expected")
