// The test that decides whether a repository file is analysed at all: a file
// too large, or holding a NUL near its start, is recorded without analysis.
// The scan records such files this way and the text searches pass over them,
// by the same rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corv::snapshot {

inline constexpr std::uint64_t kMaxAnalysedFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kNulSniffBytes = 8 * 1024;

// Why a file of `size` bytes whose text starts with `head` is not analysed;
// nullopt when it is.
std::optional<std::string_view> unanalysed_reason(std::uint64_t size, std::string_view head);

}  // namespace corv::snapshot
