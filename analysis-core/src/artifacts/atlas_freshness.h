// Whether a project's Vevazar Adara was written against the snapshot the
// work tree is on now: its receipt's "snapshot" compared with the current
// branch@commit. Any problem with the receipt is reported as unknown
// freshness; a missing atlas is null.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace corv::analyzer {

// The largest receipt.json read; a bigger one counts as unreadable.
inline constexpr std::size_t max_atlas_receipt_bytes = std::size_t{1} << 20;

// The `context_atlas` member of `repo-view` for the canonical `project`.
nlohmann::json atlas_freshness_json(const std::filesystem::path& project);

}  // namespace corv::analyzer
