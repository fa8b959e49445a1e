// The random source fills whole buffers, short and long, with fresh bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/random_bytes.h"

namespace corv::platform {
namespace {

TEST(FillRandomBytes, TwoFillsDiffer) {
    std::array<std::byte, 16> first{};
    std::array<std::byte, 16> second{};
    ASSERT_TRUE(fill_random_bytes(first).ok());
    ASSERT_TRUE(fill_random_bytes(second).ok());
    EXPECT_NE(first, second);
}

TEST(FillRandomBytes, FillsALongBufferToTheEnd) {
    // Longer than one read of the source gives at a time.
    std::vector<std::byte> bytes(1 << 22, std::byte{0});
    ASSERT_TRUE(fill_random_bytes(bytes).ok());
    const auto tail = std::span(bytes).last(64);
    EXPECT_TRUE(std::any_of(tail.begin(), tail.end(), [](std::byte b) { return b != std::byte{0}; }));
}

TEST(FillRandomBytes, EmptyBufferSucceeds) {
    EXPECT_TRUE(fill_random_bytes(std::span<std::byte>()).ok());
}

}  // namespace
}  // namespace corv::platform
