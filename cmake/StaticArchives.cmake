# The heavy C and C++ libraries link from their static archives. Shared, they
# cost every run of every program ~9 ms before main: the dynamic loader mapped
# and relocated 28 libraries, most of them only libgit2's. A missing archive
# stops the configuration (scripts/bootstrap installs the -dev packages that
# carry them) rather than falling back to the shared library: libgit2's start
# skips the CA bundle only when libgit2 and the TLS library are linked in
# (git_library_start.cpp). The C libraries Debian ships no archive of (jq,
# oniguruma) stay shared; libstdc++ is linked in by the programs
# (CorvTargets.cmake).

# corv_static_archive(<name> [DEPS ...]): the imported target archive::<name>
# for lib<name>.a, linked with DEPS after it.
function(corv_static_archive name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_library(CORV_ARCHIVE_${name} NAMES lib${name}.a)
  if(NOT CORV_ARCHIVE_${name})
    message(FATAL_ERROR "lib${name}.a is missing: run scripts/bootstrap")
  endif()
  add_library(archive::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(archive::${name} PROPERTIES
    IMPORTED_LOCATION "${CORV_ARCHIVE_${name}}"
    INTERFACE_LINK_LIBRARIES "${ARG_DEPS}")
endfunction()

corv_static_archive(z)
corv_static_archive(crypto DEPS ${CMAKE_DL_LIBS} Threads::Threads)
corv_static_archive(ssh2 DEPS archive::crypto archive::z)
corv_static_archive(mbedcrypto)
corv_static_archive(mbedx509 DEPS archive::mbedcrypto)
corv_static_archive(mbedtls DEPS archive::mbedx509)
corv_static_archive(http_parser)
corv_static_archive(pcre2-8)
# libgit2's GSS-API calls reach the failing stand-ins of
# platform/gssapi_unavailable.cpp (in corv_platform), not the Kerberos
# library: corv opens no remote, and the shared Kerberos library and the six
# it pulls cost every start about 1 ms.
corv_static_archive(git2 DEPS archive::mbedtls archive::http_parser archive::ssh2 archive::pcre2-8 archive::z
  corv_platform rt Threads::Threads)
corv_static_archive(re2 DEPS Threads::Threads)
corv_static_archive(yaml-cpp)
corv_static_archive(utf8proc)
