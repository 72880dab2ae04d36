include(GoogleTest)

# orr_test(NAME SOURCES ... LIBS ... [SANITIZE] [WINDOW])
#   One GoogleTest executable; each of its tests becomes a ctest test at test time.
#   SANITIZE: also built and run in the sanitizer tree (parsers, coroutines).
#   WINDOW:   needs a display (scripts/test runs ctest under Xvfb). Window tests
#             run one at a time: they share one display, and a window that
#             takes the focus would pause another test's session.
# The sanitizer tree builds only SANITIZE tests (target `sanitize_tests`).
if(NOT TARGET sanitize_tests)
  add_custom_target(sanitize_tests)
endif()

function(orr_test name)
  cmake_parse_arguments(T "SANITIZE;WINDOW" "" "SOURCES;LIBS" ${ARGN})
  if(ORRIMOND_SANITIZE AND NOT T_SANITIZE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels "")
  if(T_SANITIZE)
    list(APPEND labels sanitize)
    add_dependencies(sanitize_tests ${name})
  endif()
  if(T_WINDOW)
    list(APPEND labels window)
  endif()
  set(properties LABELS "${labels}")
  if(T_WINDOW)
    list(APPEND properties RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt,
# in name order, except those listed. Modules join the build by existing.
function(orr_add_subfolders)
  # Globbing the CMakeLists.txt files themselves (re-checked at every build)
  # picks up a new module in an existing build tree.
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    if(NOT child IN_LIST ARGN)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
