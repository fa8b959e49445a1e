// SHA-256, HMAC-SHA-256, base64 and hex against published vectors, and the
// strict base64 refusals.
#include <gtest/gtest.h>

#include <string>

#include "common/hash/base64.h"
#include "common/hash/hex.h"
#include "common/hash/hmac.h"
#include "common/hash/sha256.h"

namespace corv::hash {
namespace {

// Brings a raw digest into the lower-case text form of the expected values, the same form
// sha256_hex returns directly.
std::string hex_of(const Sha256Digest& digest) { return encode_hex(digest_bytes(digest)); }

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes fit one 64-byte block, but the padding byte and the 8-byte length bring them
    // to 65, so the padding runs into a second block.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, PiecesGiveTheSameDigestAsOneCall) {
    const std::string million(1'000'000, 'a');
    Sha256Hasher hasher;
    // 4099 is 64 * 64 + 3, so successive pieces start 3 bytes further into a hash block and the
    // hasher has to carry partial blocks from call to call. The final piece is shorter, 1,000,000
    // - 243 * 4099 = 3943 bytes; substr cuts it at the end of the text.
    for (std::size_t at = 0; at < million.size(); at += 4099) hasher.update(std::string_view(million).substr(at, 4099));
    const std::string expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(hex_of(hasher.finish()), expected);
    EXPECT_EQ(sha256_hex(million), expected);
}

TEST(Hex, LowerCaseTwoDigitsPerByte) {
    EXPECT_EQ(encode_hex(std::string(32, '\0')), std::string(64, '0'));
    // The 0x0a byte must keep its leading zero, and 0xff must not be sign-extended where char is
    // signed.
    EXPECT_EQ(encode_hex(std::string("\x0a\xff\x10", 3)), "0aff10");
    EXPECT_EQ(encode_hex(""), "");
}

TEST(HmacSha256, Rfc4231Vectors) {
    struct Vector {
        std::string key;
        std::string message;
        std::string mac;
    };
    // HMAC fills a short key up to the 64-byte block with zeros and hashes a longer one first. The
    // keys of 20, 4 and 0 bytes take the first path and those of 131 bytes the second.
    const Vector vectors[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Vector& vector : vectors) EXPECT_EQ(hex_of(hmac_sha256(vector.key, vector.message)), vector.mac);
}

TEST(ConstantTimeEqual, ComparesContentAndLength) {
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    // Equal content up to the shorter length is not enough: a prefix must compare as different.
    EXPECT_FALSE(constant_time_equal("abc", "abcd"));
    EXPECT_TRUE(constant_time_equal("", ""));
}

TEST(Base64, Rfc4648VectorsRoundTrip) {
    // The bytes fb ff split into the 6-bit values 62, 63 and 60. The first two are where the
    // alphabets differ, so this row gives "+/8=" here and "-_8" in the URL-safe table, which also
    // drops the padding.
    const std::pair<std::string, std::string> standard[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : standard) {
        EXPECT_EQ(base64_encode(bytes), text);
        auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error().message;
        EXPECT_EQ(*decoded, bytes);
    }
    const std::pair<std::string, std::string> url_safe[] = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : url_safe) {
        EXPECT_EQ(base64url_encode(bytes), text);
        auto decoded = base64url_decode(text);
        ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error().message;
        EXPECT_EQ(*decoded, bytes);
    }
    // All byte values go through both codecs, including NUL and those above 127. Since 256 is 85 *
    // 3 + 1, the input also ends in a group of a single byte.
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    EXPECT_EQ(*base64url_decode(base64url_encode(all_bytes)), all_bytes);
    EXPECT_EQ(*base64_decode(base64_encode(all_bytes)), all_bytes);
}

struct Refusal {
    bool url_safe;
    std::string text;
    std::string message;
};

class Base64Refusals : public ::testing::TestWithParam<Refusal> {};

// Both the kind and the full message are fixed, including the decimal code of the symbol and its
// offset counted from zero.
TEST_P(Base64Refusals, NameTheFault) {
    const Refusal& refusal = GetParam();
    auto decoded = refusal.url_safe ? base64url_decode(refusal.text) : base64_decode(refusal.text);
    ASSERT_FALSE(decoded.ok()) << refusal.text;
    EXPECT_EQ(decoded.error().kind, ErrorKind::InvalidData);
    EXPECT_EQ(decoded.error().message, refusal.message) << refusal.text;
}

// Unused bits in the last symbol must be zero, so that each byte string has one accepted spelling.
// "Zh" ends in h = 33 = 100001, whose low four bits are left over and not zero, while "Zg" ends in
// 100000 and passes; in "Zm9" the 9 is 61 = 111101, with two bits left over. Five symbols are
// refused by length, as the fifth brings 6 bits, less than a byte. A "=" is reported as bad
// padding or as a bad symbol depending on where it stands: "Zg=" is the first, "Zg=a" the second.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Refusals,
    ::testing::Values(
        // URL-safe without padding
        Refusal{true, "Zg==", "Invalid padding"}, Refusal{true, "Zm8=", "Invalid padding"},
        Refusal{true, "Zm+v", "Invalid symbol 43, offset 2."}, Refusal{true, "Zm9v/A", "Invalid symbol 47, offset 4."},
        Refusal{true, "Z", "Invalid input length: 1"}, Refusal{true, "Zm9vY", "Invalid input length: 5"},
        Refusal{true, "Zh", "Invalid last symbol 104, offset 1."},
        Refusal{true, "Zm9", "Invalid last symbol 57, offset 2."},
        Refusal{false, "Zm9=", "Invalid last symbol 57, offset 2."},
        Refusal{true, "Zm9v\n", "Invalid symbol 10, offset 4."},
        // standard with padding
        Refusal{false, "Zg", "Invalid padding"}, Refusal{false, "Zg=", "Invalid padding"},
        Refusal{false, "Z===", "Invalid symbol 61, offset 1."}, Refusal{false, "====", "Invalid symbol 61, offset 0."},
        Refusal{false, "Zg==Zg==", "Invalid symbol 61, offset 2."}, Refusal{false, "Zg=a", "Invalid symbol 61, offset 2."},
        Refusal{false, "Zh==", "Invalid last symbol 104, offset 1."}, Refusal{false, "Zm-v", "Invalid symbol 45, offset 2."}));

}  // namespace
}  // namespace corv::hash
