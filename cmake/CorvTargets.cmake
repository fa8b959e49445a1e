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
  # Position-independent (the main image keeps its random address), with its
  # ~30,000 relative relocations packed: the loader walks a table a few
  # hundred words long instead of one entry per pointer.
  target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  # libstdc++ and libgcc's unwinder are linked in, not loaded and bound at
  # every start: no C++ library is shared any more. Not in the check build,
  # whose sanitizer runtimes load the shared libstdc++ themselves.
  target_link_options(${target} PRIVATE $<$<CONFIG:release>:-static-libstdc++ -static-libgcc>)
endfunction()

# corv_tests(<dir> DEPS ...): one GoogleTest program, test_<folder of dir>, of
# every *_test.cpp under <dir>. One program per folder rather than per file:
# each program links the whole library stack statically, and with the
# sanitizers a few hundred of them filled tens of gigabytes of disk. CTest
# still runs each test case in a process of its own.
function(corv_tests dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  get_filename_component(folder "${dir}" NAME)
  set(target "test_${folder}")
  add_executable(${target} ${tests})
  target_compile_options(${target} PRIVATE ${CORV_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} corv_test_support GTest::gmock GTest::gtest_main)
  target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  # CLI tests run the built programs: never against a stale or missing one.
  add_dependencies(${target} corv corvane corvane-lsp corvane-mcp)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CORV_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORV_BINARY_DIR=${CMAKE_BINARY_DIR}")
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

# corv_embed_files(<target> HEADER <header> NAMESPACE <ns> FUNCTION <fn> RECORD <type>
#                  FILES <name>|<path> ...): the static library <target>, which
# carries each file's bytes verbatim (the assembler's .incbin, so no generated
# source of hex digits) and defines `const std::array<<type>, N>& <ns>::<fn>()`
# in the files' order. <header> (relative to the source root) declares the
# function and <type>, an aggregate of two std::string_view members: the
# name, then the bytes. Each text is followed by a NUL byte outside its view.
function(corv_embed_files target)
  cmake_parse_arguments(ARG "" "HEADER;NAMESPACE;FUNCTION;RECORD" "FILES" ${ARGN})
  set(asm "")
  set(table "")
  set(externs "")
  set(depends "")
  set(index 0)
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 path)
    list(APPEND depends "${path}")
    set(symbol "${target}_${index}")
    string(APPEND asm "    .section .rodata\n    .balign 16\n${symbol}_begin:\n    .incbin \"${path}\"\n${symbol}_end:\n    .byte 0\n")
    string(APPEND asm "    .section .data.rel.ro\n    .balign 8\n    .global ${symbol}\n${symbol}:\n    .quad ${symbol}_begin\n    .quad ${symbol}_end - ${symbol}_begin\n")
    string(APPEND table "        {\"${name}\", view(${symbol})},\n")
    string(APPEND externs "extern const CorvEmbeddedBytes ${symbol};\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND asm "    .section .note.GNU-stack,\"\",@progbits\n")
  set(source "// Generated by corv_embed_files (cmake/CorvTargets.cmake) for ${target}.
#include \"${ARG_HEADER}\"

struct CorvEmbeddedBytes {
    const char* data;
    unsigned long size;
};

extern \"C\" {
${externs}}

namespace ${ARG_NAMESPACE} {
namespace {
std::string_view view(const CorvEmbeddedBytes& bytes) { return {bytes.data, bytes.size}; }
}  // namespace

const std::array<${ARG_RECORD}, ${index}>& ${ARG_FUNCTION}() {
    static const std::array<${ARG_RECORD}, ${index}> entries{{
${table}    }};
    return entries;
}
}  // namespace ${ARG_NAMESPACE}
")
  # Written through a copy that only replaces a changed file, so that a
  # reconfigure rebuilds nothing.
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(WRITE "${dir}/embedded.S.new" "${asm}")
  file(WRITE "${dir}/table.cpp.new" "${source}")
  configure_file("${dir}/embedded.S.new" "${dir}/embedded.S" COPYONLY)
  configure_file("${dir}/table.cpp.new" "${dir}/table.cpp" COPYONLY)
  add_library(${target} STATIC "${dir}/embedded.S" "${dir}/table.cpp")
  set_source_files_properties("${dir}/embedded.S" PROPERTIES OBJECT_DEPENDS "${depends}")
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
