// The inventory of silencers in a repository: every source file of a scanned
// language below a root, less hidden and build directories and the paths
// `.semgrepignore` excludes, run through the silencer scanner; with the
// summary, list and JSON forms people and tools read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/silencers/silencer_scanner.h"

namespace corv::analyzer::findings {

struct SilencerInventory {
    std::vector<SilencerRecord> records;  // by file, line, kind
    std::map<SilencerKind, std::size_t> by_kind;
    std::map<SilencerKind, std::size_t> files_by_kind;
    std::size_t total = 0;
    std::size_t files = 0;
};

// The exclusion patterns of `<root>/.semgrepignore`: a directory entry (or a
// name without ".") becomes "<name>/**". No or an unreadable file, or one
// reached through a link out of the root: none.
std::vector<std::string> load_semgrepignore(const std::filesystem::path& root);

SilencerInventory collect_silencers(const std::filesystem::path& root, const SilencerFilter& filter,
                                    const std::vector<std::string>& patterns);

// The per-kind count table headed by `root`.
std::string silencer_summary_text(const SilencerInventory& inventory, std::string_view root, bool after_semgrepignore);
// One line per record.
std::string silencer_list_text(const std::vector<SilencerRecord>& records);
// A pretty JSON array, one object per record.
std::string silencers_to_json(const std::vector<SilencerRecord>& records);

}  // namespace corv::analyzer::findings
