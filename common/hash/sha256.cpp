#include "common/hash/sha256.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

#include "common/hash/hex.h"
#include "common/hash/openssl_start.h"

namespace corv::hash {

struct Sha256Hasher::State {
    EVP_MD_CTX* context = nullptr;
};

namespace {

// OpenSSL fails here only when it cannot allocate or load SHA-256 at all.
void check(int status) {
    if (status != 1) throw std::runtime_error("OpenSSL SHA-256 failed");
}

}  // namespace

Sha256Hasher::Sha256Hasher() : state_(new State) {
    start_openssl();
    state_->context = EVP_MD_CTX_new();
    if (state_->context == nullptr) {
        delete state_;
        throw std::bad_alloc();
    }
    check(EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr));
}

Sha256Hasher::~Sha256Hasher() {
    EVP_MD_CTX_free(state_->context);
    delete state_;
}

void Sha256Hasher::update(std::string_view data) {
    check(EVP_DigestUpdate(state_->context, data.data(), data.size()));
}

Sha256Digest Sha256Hasher::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(state_->context, digest.data(), &length));
    return digest;
}

Sha256Digest sha256(std::string_view data) {
    start_openssl();
    Sha256Digest digest{};
    unsigned int length = 0;
    check(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr));
    return digest;
}

std::string_view digest_bytes(const Sha256Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::string sha256_hex(std::string_view data) {
    Sha256Digest digest = sha256(data);
    return encode_hex(digest_bytes(digest));
}

}  // namespace corv::hash
