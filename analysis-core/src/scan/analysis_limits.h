// Bounds on the work one repository file can cause: a file too large, or
// holding a NUL near its start, is recorded without analysis
// (snapshot/analysis_bounds.h), so is minified code for the syntax tree, and
// so is a file whose analysis ran out of memory; the record
// lists that grow with a file's text are cut to a fixed length. Every cut is
// reported with one warning naming the file. Deciding what a file is and
// analysing it stay with analyze_file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "lang/file_analysis_context.h"
#include "snapshot/analysis_bounds.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

using snapshot::kMaxAnalysedFileBytes;
using snapshot::kNulSniffBytes;
using snapshot::unanalysed_reason;
inline constexpr std::size_t kMaxRecordListEntries = 20'000;

// Why `text` reads as minified code: one line over 64 KiB, or lines of more
// than 1,000 bytes on average; nullopt when it does not. A text under 64 KiB
// never does: it is cheap to analyse whatever its lines. Long line comments
// (an inline source map after ordinary code) are not counted.
inline constexpr std::size_t kMinifiedLineBytes = 64 * 1024;
inline constexpr std::size_t kMinifiedMeanLineBytes = 1000;
std::optional<std::string_view> minified_reason(std::string_view text);

// The reason given for a file whose analysis ran out of memory.
inline constexpr std::string_view kOutOfMemoryReason = "out of memory while analysing";

// The facts an unanalysed file over the size limit is recorded with, read
// without holding the file: its first bytes (for the "#!" line) and its line
// count.
struct UnreadFileFacts {
    std::string head;
    std::uint64_t lines = 0;
};
Result<UnreadFileFacts> read_unread_file_facts(const std::filesystem::path& canonical);

// The warning that a file is recorded without analysis.
std::string unanalysed_warning(std::string_view shown_path, std::string_view reason);

// Cuts the imports, exports and symbol usages of `record` to the limit, with
// one warning per cut list naming `shown_path`.
void cap_record_lists(snapshot::FileAnalysis& record, std::string_view shown_path, AnalysisWarnings& warnings);

}  // namespace corv::analyzer
