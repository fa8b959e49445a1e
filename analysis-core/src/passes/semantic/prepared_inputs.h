// The per-file loop of a pass that re-reads sources: reading a file and
// working through its text take most of a pass on a large tree, so they run
// a block of files at a time on every core, while the pass still meets its
// files one by one in record order on the calling thread, exactly as a loop
// that read each file itself would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/error/result.h"
#include "passes/semantic/semantic_input.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::semantic {

// What `prepare` made of a file read through
// `read_semantic_input_if_present`: nothing when the file is absent or
// outside the roots.
template <class Prepared>
using PreparedInput = Result<std::optional<Prepared>>;

// Files prepared ahead of the one in use: bounds what is held at once while
// keeping every core busy.
inline constexpr std::size_t kPreparedBlockFiles = 256;

// Calls `use` for every file that `wanted` keeps, in order, with what
// `prepare` (which runs on any thread and touches nothing shared) made of
// its text. The walk ends at the first error `use` returns, which is
// returned; files after it are never handed on.
template <class Prepared>
Result<void> for_each_prepared_input(
    const std::vector<snapshot::FileAnalysis>& files, const ScannedRoots& roots,
    const std::function<bool(const snapshot::FileAnalysis&)>& wanted,
    const std::function<Prepared(const snapshot::FileAnalysis&, std::string_view)>& prepare,
    const std::function<Result<void>(const snapshot::FileAnalysis&, PreparedInput<Prepared>)>& use) {
    std::vector<const snapshot::FileAnalysis*> kept;
    for (const snapshot::FileAnalysis& file : files) {
        if (wanted(file)) kept.push_back(&file);
    }
    std::vector<std::optional<PreparedInput<Prepared>>> block;
    for (std::size_t start = 0; start < kept.size(); start += kPreparedBlockFiles) {
        const std::size_t count = std::min(kPreparedBlockFiles, kept.size() - start);
        block.assign(count, std::nullopt);
        concurrency::run_indexed_tasks(count, 0, [&](std::size_t i) {
            const snapshot::FileAnalysis& file = *kept[start + i];
            Result<std::optional<std::string>> text = read_semantic_input_if_present(roots, file.path);
            if (!text) {
                block[i].emplace(text.take_error());
            } else if (!*text) {
                block[i].emplace(std::optional<Prepared>{});
            } else {
                block[i].emplace(std::optional<Prepared>(prepare(file, **text)));
            }
            return true;
        });
        for (std::size_t i = 0; i < count; ++i) {
            if (Result<void> used = use(*kept[start + i], std::move(*block[i])); !used) return used;
        }
    }
    return success();
}

}  // namespace corv::analyzer::semantic
