// Stand-ins for the eight GSS-API calls of libgit2's HTTP "Negotiate"
// authentication, the only part of libgit2 that names the Kerberos library.
// corv reads repositories on disk and never opens a remote through libgit2,
// so those calls are never reached; linking these instead of the shared
// Kerberos library spares every start loading and relocating it and the six
// libraries it pulls (about 1 ms). Should a remote ever ask for Negotiate,
// every call fails and libgit2 reports a negotiate error; nothing is
// authenticated by mistake. The argument types are the API's (RFC 2744),
// its handles kept opaque.
#include <cstdint>

namespace {

using Status = std::uint32_t;
using Handle = void*;

// GSS_S_FAILURE: a routine error, with no supplementary information.
constexpr Status kFailure = 13u << 16;

Status fail(Status* minor) {
    if (minor != nullptr) *minor = 0;
    return kFailure;
}

// A release of what was never handed out has nothing to do.
Status complete(Status* minor) {
    if (minor != nullptr) *minor = 0;
    return 0;
}

}  // namespace

extern "C" {

// gss_OID, the name type of a host-based service.
Handle GSS_C_NT_HOSTBASED_SERVICE = nullptr;

Status gss_indicate_mechs(Status* minor, Handle* /*mechanisms*/) { return fail(minor); }

Status gss_import_name(Status* minor, Handle /*name_text*/, Handle /*name_type*/, Handle* /*name*/) {
    return fail(minor);
}

Status gss_init_sec_context(Status* minor, Handle /*credential*/, Handle* /*context*/, Handle /*target*/,
                            Handle /*mechanism*/, Status /*flags*/, Status /*lifetime*/, Handle /*bindings*/,
                            Handle /*input*/, Handle* /*actual_mechanism*/, Handle /*output*/, Status* /*got_flags*/,
                            Status* /*got_lifetime*/) {
    return fail(minor);
}

Status gss_display_status(Status* minor, Status /*status*/, int /*status_type*/, Handle /*mechanism*/,
                          Status* /*message_context*/, Handle /*message*/) {
    return fail(minor);
}

Status gss_delete_sec_context(Status* minor, Handle* /*context*/, Handle /*output*/) { return complete(minor); }

Status gss_release_buffer(Status* minor, Handle /*buffer*/) { return complete(minor); }

Status gss_release_name(Status* minor, Handle* /*name*/) { return complete(minor); }

Status gss_release_oid_set(Status* minor, Handle* /*set*/) { return complete(minor); }

}  // extern "C"
