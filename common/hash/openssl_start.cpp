#include "common/hash/openssl_start.h"

#include <openssl/crypto.h>

namespace corv::hash {

void start_openssl() {
    // Reading openssl.cnf costs ~0.9 ms of the first digest in every process,
    // and nothing in it changes what SHA-256 or HMAC compute. A failure here
    // shows as the failure of the OpenSSL call that follows.
    static const int started = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    (void)started;
}

}  // namespace corv::hash
