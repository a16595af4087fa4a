# Shared build helpers: one static library per layer folder, one test
# executable per folder that holds *_test.cpp files.

set(LC_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
# The sanitizers' instrumentation makes GCC's flow analysis see uninitialised
# reads in std::variant moves that are not there; the plain build keeps it.
if(LC_SANITIZER STREQUAL "asan" OR LC_SANITIZER STREQUAL "tsan")
  list(APPEND LC_WARNINGS -Wno-error=maybe-uninitialized)
endif()

if(LC_SANITIZER STREQUAL "asan")
  # Redzones around globals would also wrap every one of UBSan's per-check
  # records, which made each test binary several times larger (a full asan
  # tree no longer fit a CI disk); UBSan's bounds check still guards
  # indexing into our static tables.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    --param=asan-globals=0)
  add_link_options(-fsanitize=address,undefined)
elseif(LC_SANITIZER STREQUAL "tsan")
  # GCC 12's may-be-uninitialized analysis misfires on the instrumented code
  # (std::variant temporaries in the type registry); a warning there, not an error.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-error=maybe-uninitialized)
  add_link_options(-fsanitize=thread)
endif()

# lc_add_library(<name> DIRS <dir>... [DEPS <target>...] [QT <component>...])
# Sources are every *.cpp below the given folders except tests.
function(lc_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;QT;EXTRA" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h"
      "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.qrc")
    list(FILTER found EXCLUDE REGEX "_test\\.cpp$|/testdata/|/testsupport/|_fuzz\\.cpp$")
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} STATIC ${srcs} ${A_EXTRA})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${LC_WARNINGS})
  set(qtlibs)
  foreach(c IN LISTS A_QT)
    list(APPEND qtlibs Qt6::${c})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${qtlibs} Threads::Threads)
endfunction()

# lc_add_tests(<name> DIR <dir> DEPS <target>... [LABELS asan tsan integration ...]
#              [MAIN lc_testmain_gui] [SOURCES <file>...])
# Builds <name> from <dir>/*_test.cpp and the SOURCES; nothing when the folder
# has no tests.
# A label asan or tsan also puts the target into that sanitizer build.
function(lc_add_tests name)
  if(NOT LC_BUILD_TESTS)
    return()
  endif()
  # DISCOVER_FILTER: a gtest filter of the tests ctest lists one by one
  # (the others are run by an entry of the caller's).
  cmake_parse_arguments(A "" "DIR;MAIN;DISCOVER_FILTER" "DEPS;LABELS;SOURCES" ${ARGN})
  if(NOT A_MAIN)
    set(A_MAIN lc_testmain)
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*_test.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests} ${A_SOURCES})
  # The layer check lets a test link test support.
  set_target_properties(${name} PROPERTIES LC_TEST TRUE)
  target_compile_options(${name} PRIVATE ${LC_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    LC_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/testdata"
    LC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock ${A_MAIN})
  set(filter)
  if(A_DISCOVER_FILTER)
    set(filter TEST_FILTER "${A_DISCOVER_FILTER}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 180
    ${filter}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # Labels are set from a file ctest reads after the discovered tests: a
  # list given through PROPERTIES loses all but its first element on the way.
  set(label_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${label_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${A_LABELS};${name}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_file}")
  foreach(l IN LISTS A_LABELS)
    if(l STREQUAL "asan" OR l STREQUAL "tsan")
      set_property(GLOBAL APPEND PROPERTY LC_SANITIZE_${l} ${name})
    endif()
  endforeach()
endfunction()

# Lists the test targets each sanitizer build compiles, for scripts/test.sh.
function(lc_write_sanitizer_lists)
  foreach(s asan tsan)
    get_property(t GLOBAL PROPERTY LC_SANITIZE_${s})
    list(JOIN t "\n" text)
    file(WRITE "${PROJECT_BINARY_DIR}/sanitize-${s}.txt" "${text}\n")
  endforeach()
endfunction()

# Writes every project target's links to other project targets, one a line,
# for the layer check (cmake/layer_includes.cmake, -DLINKS=<file>):
#   <target>|<its folder>|<1 for a test>|<linked target>|<its folder>
# Folders are relative to the source root; imported targets (Qt, the system's
# libraries) are no layer. Called at the end of the configure step.
function(lc_write_layer_links file)
  set(lines)
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(from ${t} SOURCE_DIR)
      file(RELATIVE_PATH from "${PROJECT_SOURCE_DIR}" "${from}")
      get_target_property(test ${t} LC_TEST)
      if(test)
        set(test 1)
      else()
        set(test 0)
      endif()
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(libs ${t} LINK_LIBRARIES)
      endif()
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(NOT TARGET "${lib}")
          continue()
        endif()
        get_target_property(aliased ${lib} ALIASED_TARGET)
        if(aliased)
          set(lib ${aliased})
        endif()
        get_target_property(imported ${lib} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(to ${lib} SOURCE_DIR)
        file(RELATIVE_PATH to "${PROJECT_SOURCE_DIR}" "${to}")
        list(APPEND lines "${t}|${from}|${test}|${lib}|${to}")
      endforeach()
    endforeach()
  endwhile()
  list(JOIN lines "\n" text)
  file(WRITE "${file}" "${text}\n")
endfunction()
