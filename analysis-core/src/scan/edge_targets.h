// The targets of a file's re-exports and imports as the root analysis sees
// them, read from its record: the language's row resolved them, for a fresh
// record and a reused one alike. Also the re-check of a record reused from
// the previous snapshot, whose targets may have gone stale.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lang/file_analysis_context.h"
#include "lang/registry.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The graph edges of one record as the root analysis writes them: its
// resolved re-exports first, then its imports (labelled as import_edge.h
// says), each followed
// by the edges to the other files its row says it reaches.
void append_record_edges(const snapshot::FileAnalysis& record, const FileAnalysisContext& context,
                         std::vector<snapshot::GraphEdge>& edges);

// The functions below that take `row` take the record's `record_row`,
// told once by the caller: it is the same for the previous record and for
// the one reused from it.

// Whether a reused record has to be analysed again rather than re-checked
// (`file` its walked path).
bool analyses_reused_again(const LanguageRow* row, const snapshot::FileAnalysis& record,
                           const std::filesystem::path& file, const FileAnalysisContext& context);

// Brings what a reused record learnt from other files, besides its targets,
// in line with the tree, by its language's row.
Refresh refresh_reused_record(const LanguageRow* row, snapshot::FileAnalysis& record, const std::filesystem::path& file,
                              const FileAnalysisContext& context);

// Record paths of files that the root's walk has just found: targets known
// to exist without asking the file system again.
using WalkedFiles = std::unordered_set<std::string_view>;

// For a record copied from the previous snapshot (`file` its walked,
// canonical path): its targets are resolved again by its language's row, as
// a fresh analysis resolves them.
void recheck_reused_resolutions(snapshot::FileAnalysis& record, const std::filesystem::path& file,
                                const FileAnalysisContext& context, const WalkedFiles* walked = nullptr);
void recheck_reused_resolutions(const LanguageRow* row, snapshot::FileAnalysis& record,
                                const std::filesystem::path& file, const FileAnalysisContext& context,
                                const WalkedFiles* walked);

// The same re-check; true when it changed none of the record's targets (each
// import's target and resolution, each re-export's target).
bool recheck_keeps_targets(const LanguageRow* row, snapshot::FileAnalysis& record, const std::filesystem::path& file,
                           const FileAnalysisContext& context, const WalkedFiles* walked);

}  // namespace corv::analyzer
