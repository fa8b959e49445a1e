// The slices of a task pack on a loaded snapshot: the files a task's words
// point at, each one's structural, runtime, risk, action and memory slices
// appended, the merged lists cut as task packs want them, and every claim
// filed in the authority index under its own label.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/intent_record.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kTaskTargetCap = 5;
inline constexpr std::uint64_t kTaskTargetMinScore = 2;

// The task lower-cased and split at every character that is neither a
// letter nor a digit; pieces shorter than 3 bytes dropped, repeats kept.
std::vector<std::string> task_terms(std::string_view task);

// How well one file matches the task's terms: 5 for each term in its path, 3
// for each in an export's name, 1 for each in an imported name.
std::uint64_t file_term_score(const snapshot::FileAnalysis& file, const std::vector<std::string>& terms);

// At most five files scoring 2 or more against the task's terms (path 5,
// export name 3, imported name 1, idiom tag name 2 and reasoning 1), best
// first, then by path.
std::vector<std::string> rank_task_targets(std::string_view task, const snapshot::Snapshot& snapshot);

// Fills `pack`'s slices and authority index for the request's task; a task
// that matches no file leaves the pack as it is and says so on stderr.
// `intents` are the memory tool's answers already fetched (none without it).
void fill_task_pack(ContextPack& pack, const ContextOptions& request, const snapshot::Snapshot& snapshot,
                    const std::filesystem::path& project_root, const std::vector<IntentRecord>& intents);

}  // namespace corv::analyzer::findings
