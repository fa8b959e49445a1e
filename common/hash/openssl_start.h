// OpenSSL's start for the hashing helpers: every entry into OpenSSL's EVP
// layer from common/hash goes through it first. It does not pick algorithms
// or providers.
#pragma once

namespace corv::hash {

// Starts OpenSSL without reading the system's openssl.cnf (once; later calls
// do nothing).
void start_openssl();

}  // namespace corv::hash
