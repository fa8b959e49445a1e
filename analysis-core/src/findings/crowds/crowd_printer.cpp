#include "findings/crowds/crowd_printer.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>

#include "common/json/writer.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::size_t kPathWidth = 50;
constexpr std::size_t kShortTail = 47;
constexpr std::uint64_t kLongestBar = 12;

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void write_strings(json::Writer& out, const std::vector<std::string>& texts) {
    out.begin_array();
    for (const std::string& text : texts) out.string(text);
    out.end_array();
}

void write_member(json::Writer& out, const CrowdMember& member) {
    out.begin_object();
    out.key("file");
    out.string(member.file);
    out.key("match_reason");
    out.begin_object();
    out.key("type");
    std::visit(Overloaded{
                   [&](const match_reason::NameMatch& reason) {
                       out.string("name_match");
                       out.key("matched");
                       out.string(reason.matched);
                   },
                   [&](const match_reason::ImportSimilarity& reason) {
                       out.string("import_similarity");
                       out.key("similarity");
                       out.f32(reason.similarity);
                   },
                   [&](const match_reason::ExportSimilarity& reason) {
                       out.string("export_similarity");
                       out.key("similar_to");
                       out.string(reason.similar_to);
                   },
               },
               member.match_reason);
    out.end_object();
    out.key("importer_count");
    out.u64(member.importer_count);
    out.key("similarity_scores");
    out.begin_array();
    for (const auto& [other, similarity] : member.similarity_scores) {
        out.begin_array();
        out.string(other);
        out.f32(similarity);
        out.end_array();
    }
    out.end_array();
    out.key("is_test");
    out.boolean(member.is_test);
    out.end_object();
}

void write_issue(json::Writer& out, const CrowdIssue& issue) {
    out.begin_object();
    out.key("type");
    std::visit(Overloaded{
                   [&](const crowd_issue::NameCollision& found) {
                       out.string("name_collision");
                       out.key("files");
                       write_strings(out, found.files);
                   },
                   [&](const crowd_issue::UsageAsymmetry& found) {
                       out.string("usage_asymmetry");
                       out.key("primary");
                       out.string(found.primary);
                       out.key("underused");
                       write_strings(out, found.underused);
                   },
                   [&](const crowd_issue::ExportOverlap& found) {
                       out.string("export_overlap");
                       out.key("files");
                       write_strings(out, found.files);
                       out.key("overlap");
                       write_strings(out, found.overlap);
                   },
                   [&](const crowd_issue::Fragmentation& found) {
                       out.string("fragmentation");
                       out.key("categories");
                       write_strings(out, found.categories);
                   },
               },
               issue);
    out.end_object();
}

std::string issue_line(const CrowdIssue& issue) {
    return std::visit(
        Overloaded{
            [](const crowd_issue::NameCollision& found) {
                return fmt::format("  - Name collision: {} files with similar names", found.files.size());
            },
            [](const crowd_issue::UsageAsymmetry& found) {
                return fmt::format("  - Usage asymmetry: {} is primary, {} underused", found.primary,
                                   found.underused.size());
            },
            [](const crowd_issue::ExportOverlap& found) {
                return fmt::format("  - Export overlap: {} files export similar things", found.files.size());
            },
            [](const crowd_issue::Fragmentation& found) {
                return fmt::format("  - Fragmentation: functionality split across {} categories",
                                   found.categories.size());
            },
        },
        issue);
}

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
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() >= 3) {
        std::string shown = ".../" + join_last(parts, 3);
        return shown.size() <= kPathWidth ? shown : ".../" + join_last(parts, 2);
    }
    std::size_t cut = path.size() - kShortTail;
    // Never start inside a character: move forward to its end.
    while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
    return "..." + std::string(path.substr(cut));
}

std::string_view level_of(float score) {
    if (score > 7.0F) return "(HIGH - needs attention!)";
    if (score > 4.0F) return "(MEDIUM - review suggested)";
    return "(LOW - probably fine)";
}

}  // namespace

std::string crowd_to_json(const std::vector<Crowd>& crowds) {
    std::string text;
    json::Writer out(text);
    out.begin_array();
    for (const Crowd& crowd : crowds) {
        out.begin_object();
        out.key("pattern");
        out.string(crowd.pattern);
        out.key("members");
        out.begin_array();
        for (const CrowdMember& member : crowd.members) write_member(out, member);
        out.end_array();
        out.key("score");
        out.f32(crowd.score);
        out.key("issues");
        out.begin_array();
        for (const CrowdIssue& issue : crowd.issues) write_issue(out, issue);
        out.end_array();
        if (crowd.context_type) {
            out.key("context_type");
            out.string(name_of(*crowd.context_type));
        }
        out.end_object();
    }
    out.end_array();
    return text;
}

std::string print_crowd(const Crowd& crowd) {
    std::string text = "CROWD: \"" + crowd.pattern + "\"";
    if (crowd.context_type) text += " [" + std::string(name_of(*crowd.context_type)) + "]";
    text += fmt::format("\nCrowd Score: {:.1f}/10 {}\n\nFILES IN CROWD ({} files)", crowd.score, level_of(crowd.score),
                        crowd.members.size());
    std::uint64_t most = 0;
    for (const CrowdMember& member : crowd.members) most = std::max(most, member.importer_count);
    for (const CrowdMember& member : crowd.members) {
        const std::uint64_t bar = most == 0 ? 1 : std::max<std::uint64_t>(1, member.importer_count * kLongestBar / most);
        const std::string shown = display_path(member.file);
        const std::size_t width = text::char_count(shown);
        text += "\n  " + shown + std::string(width < kPathWidth ? kPathWidth - width : 0, ' ') + " ";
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
