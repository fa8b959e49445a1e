# Helpers shared by every folder's CMakeLists: a folder is one library whose
# sources are the .cpp files below it, and each test file is one test program.

# corv_library(<target> <dir> [DEPS ...] [INCLUDES ...] [DEFINES ...]): static
# library of every .cpp under <dir> (a folder without sources yet is an
# interface target, so that its dependents already link).
function(corv_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES;DEFINES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
  target_compile_definitions(${target} ${scope} ${ARG_DEFINES})
  if(sources)
    target_compile_options(${target} PRIVATE ${CORV_WARNINGS})
  endif()
  target_link_libraries(${target} ${scope} ${ARG_DEPS})
endfunction()

# corv_program(<target> <main.cpp> DEPS ...): a program with a thin main.
function(corv_program target main)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${main})
  target_compile_options(${target} PRIVATE ${CORV_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

# corv_tests(<dir> DEPS ...): one GoogleTest program per *_test.cpp under <dir>.
function(corv_tests dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  foreach(test_source IN LISTS tests)
    # The target is named after the file's path below <dir>, so that tests of
    # different source folders may share a file name.
    file(RELATIVE_PATH relative "${dir}" "${test_source}")
    string(REGEX REPLACE "\\.cpp$" "" relative "${relative}")
    string(REPLACE "/" "_" relative "${relative}")
    get_filename_component(folder "${dir}" NAME)
    set(target "test_${folder}_${relative}")
    add_executable(${target} ${test_source})
    target_compile_options(${target} PRIVATE ${CORV_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} corv_test_support GTest::gmock GTest::gtest_main)
    # CLI tests run the built programs: never against a stale or missing one.
    add_dependencies(${target} corv corvane corvane-lsp corvane-mcp)
    gtest_discover_tests(${target}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "CORV_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORV_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()

# corv_layer(<folder> DEPS ...): the library corv_<folder> of every .cpp under
# analysis-core/src/<folder>. Its include path is a view directory holding one
# link, <folder> -> the source folder, so "<folder>/x.h" resolves for it and
# for the layers that link it, and for no other.
function(corv_layer folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(view "${CMAKE_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${view}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/src/${folder}" "${view}/${folder}" SYMBOLIC)
  corv_library(corv_${folder} "${CMAKE_CURRENT_SOURCE_DIR}/src/${folder}" DEPS ${ARG_DEPS} INCLUDES "${view}")
endfunction()
