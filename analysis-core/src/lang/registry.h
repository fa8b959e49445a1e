// The languages the per-file analysis knows, one row each: which files a
// row takes (by extension, or by a test of the file's name or first line),
// the analyser that fills the record, and the resolution of the imports the
// analyser left open. Adding a language is one folder under lang/ and one
// row here; the dispatch that reads the table is never edited for it.
//
// A record reused from the previous snapshot goes through the same row: its
// targets are brought in line with the tree by the row's own `resolve`, so a
// reused record resolves exactly as a fresh one would.
//
// Rows are tried in table order; a file no row takes goes to the JS/TS row,
// the table's fallback. Files that no analyser reads (ignore files,
// resource documents) are told apart before the table is asked.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// Facts about one file that choose its row.
struct FileFacts {
    std::string name;                              // file name as UTF-8 (empty when it is not)
    std::optional<std::string> real_extension;      // of the name, lower-case
    std::optional<std::string> effective_extension; // the real one, else the one a "#!" line implies
    bool makefile_name = false;
    bool shell_shebang = false;
};

// One file handed to an analyser. `record_path` is the path below the root
// that the record stores; `canonical` the file's canonical path.
struct AnalyserInput {
    std::string_view text;
    std::string record_path;
    const std::filesystem::path& canonical;
    const FileFacts& facts;
    const FileAnalysisContext& context;
    AnalysisWarnings& warnings;
};

using AnalyseFile = snapshot::FileAnalysis (*)(AnalyserInput input);

// Resolves, in place, the imports and re-exports the analyser left open.
using ResolveOpenImports = void (*)(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                                    const FileAnalysisContext& context);

// How a reused record's earlier targets are treated before `resolve` runs.
enum class ReusedTargets {
    // All cleared (a Local resolution with them): `resolve` alone gives this
    // language's targets, and gives them again.
    resolve_afresh,
    // Those whose file is gone are cleared, the rest kept: the analyser
    // resolved some itself, which `resolve` cannot redo.
    keep_existing,
};

// What the refresh of a reused record found: nothing to change (`kept`,
// counted as cached, or `kept_as_fresh` for a record that earlier builds
// analysed again, which the scan still counts as fresh), or a change, after
// which the record is written anew.
enum class Refresh { kept, kept_as_fresh, changed };

struct LanguageRow {
    std::string_view name;
    std::span<const std::string_view> extensions;
    bool (*takes_file)(const FileFacts& facts) = nullptr;  // besides its extensions
    AnalyseFile analyse = nullptr;                         // none: the record stays empty
    ResolveOpenImports resolve = nullptr;                  // none: nothing to resolve
    ReusedTargets reused_targets = ReusedTargets::resolve_afresh;
    // A reused record for which this holds is analysed again instead: what
    // it recorded depends on another file's contents. `file` is the walked
    // path of the record's file.
    bool (*analyse_again)(const snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                          const FileAnalysisContext& context) = nullptr;
    // Brings what a reused record (not analysed again) learnt from the tree
    // around it, besides its targets, in line with the tree, as analysing it
    // again would.
    Refresh (*refresh_reused)(snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                              const FileAnalysisContext& context) = nullptr;
    // The files a resolved import reaches besides its target (a Go package's
    // other files): each gets an edge of the import's label.
    void (*more_import_targets)(const snapshot::ImportEntry& entry, const FileAnalysisContext& context,
                                std::vector<std::string>& targets) = nullptr;
};

// The row that analyses a file with these facts: by its effective extension.
const LanguageRow& analyser_row(const FileFacts& facts);

// The row whose resolution applies to a file: by its real extension, so a
// script known only by its "#!" line is analysed but not resolved. Nothing
// when no row lists the extension.
const LanguageRow* resolution_row(const FileFacts& facts);

// The resolution row of a stored record, told by its path and language.
const LanguageRow* record_row(const snapshot::FileAnalysis& record);

// The extensions of every row that has an analyser.
std::vector<std::string_view> analysed_extensions();

}  // namespace corv::analyzer
