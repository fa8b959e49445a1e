// SHA-256 digests (cache keys, reuse fences), in one call or fed in pieces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corv::hash {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view data);
// The 64 lower-case hexadecimal digits of sha256(data).
std::string sha256_hex(std::string_view data);
// The digest as a byte string, for encode_hex and comparisons.
std::string_view digest_bytes(const Sha256Digest& digest);

// Incremental form for data that arrives in pieces (several files, one digest).
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void update(std::string_view data);
    // Ends the computation; the hasher must not be used afterwards.
    Sha256Digest finish();

private:
    struct State;
    State* state_;
};

}  // namespace corv::hash
