/*
 * Computes the MAC with OpenSSL's one-shot EVP call, and compares byte strings without stopping at
 * the first difference.
 */
#include "common/hash/hmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "common/hash/openssl_start.h"

namespace corv::hash {

Sha256Digest hmac_sha256(std::string_view key, std::string_view message) {
    // Has to come before the EVP call, which would otherwise start OpenSSL with its default
    // settings.
    start_openssl();
    static const unsigned char no_key = 0;  // OpenSSL wants a pointer even for an empty key
    const void* key_data = key.empty() ? static_cast<const void*>(&no_key) : key.data();
    Sha256Digest mac{};
    std::size_t length = 0;
    // Both failure and an unexpected length throw, so the zero-filled array is never returned as a
    // MAC.
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key_data, key.size(),
                  reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
                  mac.size(), &length) == nullptr ||
        length != mac.size()) {
        throw std::runtime_error("OpenSSL HMAC-SHA-256 failed");
    }
    return mac;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must be
    // turned away first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace corv::hash
