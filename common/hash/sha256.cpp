#include "common/hash/sha256.h"

// SHA-256 goes through OpenSSL's low-level digest functions, not through
// EVP: EVP's first digest starts the default provider, ~1.6 ms that every
// command paid before it could even name its cache folder. The digest
// functions run the same assembly, need no start, and allocate nothing.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <stdexcept>

#include "common/hash/hex.h"

namespace corv::hash {

struct Sha256Hasher::State {
    SHA256_CTX context;
};

namespace {

// The digest functions report failure only for a context they were not given.
void check(int status) {
    if (status != 1) throw std::runtime_error("OpenSSL SHA-256 failed");
}

}  // namespace

Sha256Hasher::Sha256Hasher() : state_(new State) { check(SHA256_Init(&state_->context)); }

Sha256Hasher::~Sha256Hasher() { delete state_; }

void Sha256Hasher::update(std::string_view data) { check(SHA256_Update(&state_->context, data.data(), data.size())); }

Sha256Digest Sha256Hasher::finish() {
    Sha256Digest digest{};
    check(SHA256_Final(digest.data(), &state_->context));
    return digest;
}

// Not OpenSSL's one-call SHA256(), which goes through EVP.
Sha256Digest sha256(std::string_view data) {
    Sha256Hasher hasher;
    hasher.update(data);
    return hasher.finish();
}

std::string_view digest_bytes(const Sha256Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::string sha256_hex(std::string_view data) {
    Sha256Digest digest = sha256(data);
    return encode_hex(digest_bytes(digest));
}

}  // namespace corv::hash
