// tsconfig loading: the lookup of the tsconfig.json that governs a directory,
// reading one with the `compilerOptions` of its "extends" chain merged in,
// and the per-root diagnostics (base URL, dead aliases, files outside
// "include" or inside "exclude"). Files are read as JSON5, and only inside
// the project directory (`boundary`, canonical) that the caller names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/glob/glob_set.h"

namespace corv::snapshot {
struct FileAnalysis;
}

namespace corv::analyzer {

// The path of "tsconfig.json" in `start` or its nearest ancestor holding
// one, not looking above `boundary`.
std::optional<std::filesystem::path> find_nearest_tsconfig(const std::filesystem::path& start,
                                                           const std::filesystem::path& boundary);

// The parsed tsconfig at `path` with inherited `compilerOptions`; nothing
// when it cannot be read or parsed. A chain that comes back to one of its
// own files stops there; an "extends" naming a file outside `boundary` is
// not read (one warning on stderr names it) and the chain stops there.
std::optional<nlohmann::json> follow_tsconfig_extends(const std::filesystem::path& path,
                                                      const std::filesystem::path& boundary);

// The tsconfig diagnostics object of a root: {"found": false} or the full
// object with aliasCount, aliases, baseUrl, excludeCount, excludedSamples,
// found, includeCount, outsideIncludeSamples, unresolvedAliases.
// Alias targets outside `boundary` count as missing without being probed.
nlohmann::json load_tsconfig(const std::filesystem::path& root, const std::filesystem::path& boundary,
                            const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
