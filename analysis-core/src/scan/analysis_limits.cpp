/*
 * Keeps costly files from being analysed in full: it gathers basic facts about a file without
 * holding its text, recognises minified code by its line lengths, and cuts a record's long lists.
 * Its functions share no state and can be called on their own; the results are facts, a reason or
 * warnings for the caller to record.
 */
#include "scan/analysis_limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

Result<UnreadFileFacts> read_unread_file_facts(const fs::path& canonical) {
    // O_NOFOLLOW makes the open fail if the last path component is a link, and O_NONBLOCK keeps it
    // from waiting for a writer if the path is a FIFO.
    platform::UniqueFd fd(::open(canonical.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno);
    UnreadFileFacts facts;
    // Starts true so that an empty file counts 0 lines.
    bool ends_with_newline = true;
    Result<std::uint64_t> read = platform::read_regular_file_in_pieces(fd.get(), [&](std::string_view piece) {
        // The head may fill over several pieces; each adds only what is still lacking up to
        // kNulSniffBytes.
        if (facts.head.size() < kNulSniffBytes) facts.head.append(piece.substr(0, kNulSniffBytes - facts.head.size()));
        facts.lines += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        ends_with_newline = piece.back() == '\n';
    });
    if (!read) return read.take_error();
    // As text::count_lines: a last line without its newline counts too.
    if (!ends_with_newline) ++facts.lines;
    return facts;
}

namespace {

// A line comment ("//", after blanks): one token to the parser however long,
// as an inline source map is.
bool is_line_comment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line.substr(first, 2) == "//";
}

}  // namespace

std::optional<std::string_view> minified_reason(std::string_view text) {
    if (text.size() < kMinifiedLineBytes) return std::nullopt;
    std::size_t code_lines = 0;
    std::size_t code_bytes = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                                      : text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Tested before the 64 KiB limit, so that a long source map comment is passed over instead
        // of returning a reason. Shorter comments count as ordinary lines.
        if (line.size() > kMinifiedMeanLineBytes && is_line_comment(line)) continue;
        if (line.size() > kMinifiedLineBytes) return "minified (a line over 64 KiB)";
        ++code_lines;
        // The added byte stands for the newline. 100 lines of 1000 bytes make 100,100 bytes, a
        // mean of 1001, which is over the limit; lines of 999 bytes give exactly 1000, which is
        // not.
        code_bytes += line.size() + 1;
    }
    // code_lines is 0 when every line was a long comment, and the test then prevents a division by
    // zero.
    if (code_lines > 0 && code_bytes / code_lines > kMinifiedMeanLineBytes) {
        return "minified (mean line length over 1,000)";
    }
    return std::nullopt;
}

std::string unanalysed_warning(std::string_view shown_path, std::string_view reason) {
    return "[corvane][warn] " + std::string(shown_path) + ": not analysed: " + std::string(reason);
}

namespace {

// Keeps the first entries and drops the rest. The warning is built before the resize because it
// states the full length: 25,000 imports give "20000 imports kept of 25000".
template <class Entry>
void cap_list(std::vector<Entry>& list, std::string_view kind, std::string_view shown_path,
              AnalysisWarnings& warnings) {
    if (list.size() <= kMaxRecordListEntries) return;
    warnings.push_back("[corvane][warn] " + std::string(shown_path) + ": " + std::to_string(kMaxRecordListEntries) +
                       " " + std::string(kind) + " kept of " + std::to_string(list.size()));
    list.resize(kMaxRecordListEntries);
    list.shrink_to_fit();
}

}  // namespace

// Each list is measured on its own, so one record can add up to three warnings.
void cap_record_lists(snapshot::FileAnalysis& record, std::string_view shown_path, AnalysisWarnings& warnings) {
    cap_list(record.imports, "imports", shown_path, warnings);
    cap_list(record.exports, "exports", shown_path, warnings);
    cap_list(record.symbol_usages, "usages", shown_path, warnings);
}

}  // namespace corv::analyzer
