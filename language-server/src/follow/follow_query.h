// `corvane/follow`: one kind of finding of the snapshot as a count, a
// severity and a paged list. Every scope pages under one bucket key, and a
// given cursor is checked before the scope is looked at; "trace" and
// unknown scopes are answers with a message, not errors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "language-server/src/protocol/page_cursor.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::follow {

inline constexpr std::string_view kFollowBucket = "corvane/follow.items";
inline constexpr std::uint64_t kDefaultFollowLimit = 25;

// "low" for 0 to 4, "medium" for 5 to 20, "high" from 21.
std::string_view severity_band(std::uint64_t count);

// `params`: the decoded FollowParams (scope, limit, cursor); `page_size` as
// the gateway resolved it; `root`: the directory the snapshot was loaded for.
Result<nlohmann::json, protocol::CursorError> run_follow_query(const snapshot::Snapshot& snapshot,
                                                              const std::filesystem::path& root,
                                                              const nlohmann::json& params, std::uint64_t page_size,
                                                              std::string_view identity);

}  // namespace corv::lsp::follow
