/*
 * Turns crowds into a readable report or into JSON, both handed back as strings. For the report, a
 * header carries the score and its level, then come one row per member and one line per issue.
 * Rows take two passes over the members, because a bar is scaled to the largest importer count of
 * its own crowd and bars of different crowds cannot be compared. Text taken from the data goes
 * through output::visible before it is joined in, and widths are measured after that.
 */
#include "findings/crowds/crowd_printer.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>

#include "common/json/writer.h"
#include "common/text/utf8.h"
#include "output/visible_text.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace {

// Serves both as the byte limit for shortening a path and as the column width, in characters, that
// rows are padded to.
constexpr std::size_t kPathWidth = 50;
// With the three dots in front, 47 bytes fill the 50 of the column exactly.
constexpr std::size_t kShortTail = 47;
constexpr std::uint64_t kLongestBar = 12;

// Inherits the call operator of each lambda, so that std::visit picks one by the issue's type. An
// issue type that no lambda accepts stops the build instead of being passed over.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string issue_line(const CrowdIssue& issue) {
    return std::visit(
        Overloaded{
            [](const crowd_issue::NameCollision& found) {
                return fmt::format("  - Name collision: {} files with similar names",
                                   full_count(found.files, found.files_total));
            },
            [](const crowd_issue::UsageAsymmetry& found) {
                return fmt::format("  - Usage asymmetry: {} is primary, {} underused", output::visible(found.primary),
                                   full_count(found.underused, found.underused_total));
            },
            [](const crowd_issue::ExportOverlap& found) {
                return fmt::format("  - Export overlap: {} files export similar things",
                                   full_count(found.files, found.files_total));
            },
            [](const crowd_issue::Fragmentation& found) {
                return fmt::format("  - Fragmentation: functionality split across {} categories",
                                   found.categories.size());
            },
        },
        issue);
}

// `count` must not exceed the number of parts, or the unsigned start index wraps; display_path
// asks for three or two only when it has at least three.
std::string join_last(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string joined;
    for (std::size_t p = parts.size() - count; p < parts.size(); ++p) {
        if (!joined.empty()) joined += '/';
        joined += parts[p];
    }
    return joined;
}

// A path of more than 50 bytes keeps its last three (or two) components, or
// its last 47 bytes when it has fewer than three.
std::string display_path(std::string_view path) {
    if (path.size() <= kPathWidth) return std::string(path);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        // On the last component `slash` is npos, and substr clamps the huge length to the end of
        // the path.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() >= 3) {
        std::string shown = ".../" + join_last(parts, 3);
        return shown.size() <= kPathWidth ? shown : ".../" + join_last(parts, 2);
    }
    // The path is longer than 50 bytes here, so this cannot wrap: 60 bytes give a cut at 13.
    std::size_t cut = path.size() - kShortTail;
    // Never start inside a character: move forward to its end.
    while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
    return "..." + std::string(path.substr(cut));
}

std::string_view level_of(float score) {
    // The bounds are exclusive: a score of exactly 7.0 is MEDIUM and one of exactly 4.0 is LOW.
    if (score > 7.0F) return "(HIGH - needs attention!)";
    if (score > 4.0F) return "(MEDIUM - review suggested)";
    return "(LOW - probably fine)";
}

}  // namespace

std::string crowd_to_json(const std::vector<Crowd>& crowds) {
    std::string text;
    json::Writer out(text);
    // Crowds hold no paths, the only member type whose writing can fail.
    const Result<void> written = snapshot::write_json(crowds, out);
    (void)written;
    return text;
}

std::string print_crowd(const Crowd& crowd) {
    std::string text = "CROWD: \"" + output::visible(crowd.pattern) + "\"";
    if (crowd.context_type) text += " [" + std::string(name_of(*crowd.context_type)) + "]";
    text += fmt::format("\nCrowd Score: {:.1f}/10 {}\n\nFILES IN CROWD ({} files)", crowd.score, level_of(crowd.score),
                        crowd.members.size());
    std::uint64_t most = 0;
    for (const CrowdMember& member : crowd.members) most = std::max(most, member.importer_count);
    for (const CrowdMember& member : crowd.members) {
        // Integer scaling with a floor of one block: with a largest count of 40, 10 importers give
        // 10 * 12 / 40 = 3 blocks, and 1 importer gives 0, raised to 1. When nobody is imported,
        // the division by zero is avoided and each row gets one block.
        const std::uint64_t bar = most == 0 ? 1 : std::max<std::uint64_t>(1, member.importer_count * kLongestBar / most);
        const std::string shown = output::visible(display_path(member.file));
        const std::size_t width = text::char_count(shown);
        // The comparison guards the unsigned subtraction: a path wider than the column gets no
        // padding.
        text += "\n  " + shown + std::string(width < kPathWidth ? kPathWidth - width : 0, ' ') + " ";
        // The block character takes several bytes in UTF-8, so it is appended as a string, once
        // per block.
        for (std::uint64_t b = 0; b < bar; ++b) text += "\u2588";
        text += fmt::format(" {} importers", member.importer_count);
    }
    if (!crowd.issues.empty()) {
        text += "\n\n=== ISSUES DETECTED ===";
        for (const CrowdIssue& issue : crowd.issues) text += "\n" + issue_line(issue);
    }
    return text;
}

std::string print_crowds(const std::vector<Crowd>& crowds) {
    if (crowds.empty()) return "No crowds detected.";
    std::string text = fmt::format("Found {} potential crowds:\n", crowds.size());
    for (const Crowd& crowd : crowds) text += "\n" + print_crowd(crowd) + "\n";
    return text;
}

}  // namespace corv::analyzer::findings
