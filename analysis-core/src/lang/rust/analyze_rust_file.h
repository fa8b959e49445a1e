// Analysis of one Rust source file into its FileAnalysis record: a fixed
// sequence of pattern and lexical passes over the source and two reduced
// texts (test code removed; body-local uses removed), no parser. Resolution
// of the recorded imports to files is the scan's business, not this one's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/regex/regex.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// What a project configures for its Rust files, compiled once per scan and
// shared read-only by the worker threads.
struct RustSettings {
    // Functions under these attribute macros are command handlers too; null
    // when none are configured or the list does not compile.
    std::shared_ptr<const regex::Regex> command_macros;
};

RustSettings make_rust_settings(const std::vector<std::string>& command_macros);

// Never fails. `record_path` is the path as the scan records it.
snapshot::FileAnalysis analyze_rust_file(std::string_view text, std::string record_path, const RustSettings& settings);

}  // namespace corv::lang::rust
