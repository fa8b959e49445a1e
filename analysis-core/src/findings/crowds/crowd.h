// The crowd records: a group of files around one name word, with each
// member's importer count and import similarities, the issues found in the
// group, its score and its guessed role. Built by classify_crowd.h, printed
// and serialised by crowd_printer.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corv::analyzer::findings {

namespace match_reason {
struct NameMatch {
    std::string matched;
};
struct ImportSimilarity {
    float similarity = 0.0F;
};
struct ExportSimilarity {
    std::string similar_to;
};
}  // namespace match_reason
// Why a file is in a crowd. The builder only produces NameMatch; the others
// belong to the record format that readers of it understand.
using MatchReason =
    std::variant<match_reason::NameMatch, match_reason::ImportSimilarity, match_reason::ExportSimilarity>;

namespace crowd_issue {
struct NameCollision {
    std::vector<std::string> files;
};
struct UsageAsymmetry {
    std::string primary;
    std::vector<std::string> underused;
};
struct ExportOverlap {
    std::vector<std::string> files;
    std::vector<std::string> overlap;
};
struct Fragmentation {
    std::vector<std::string> categories;
};
}  // namespace crowd_issue
using CrowdIssue = std::variant<crowd_issue::NameCollision, crowd_issue::UsageAsymmetry, crowd_issue::ExportOverlap,
                                crowd_issue::Fragmentation>;

enum class CrowdContextType { Rail, Panel, Modal, Form, List, State, Api, Util, Other };
inline constexpr std::array<std::string_view, 9> crowd_context_type_names{"rail",  "panel", "modal", "form", "list",
                                                                          "state", "api",   "util",  "other"};
inline std::string_view name_of(CrowdContextType type) { return crowd_context_type_names[static_cast<int>(type)]; }

struct CrowdMember {
    std::string file;
    MatchReason match_reason;
    std::uint64_t importer_count = 0;
    std::vector<std::pair<std::string, float>> similarity_scores;  // most similar first
    bool is_test = false;
};

struct Crowd {
    std::string pattern;
    std::vector<CrowdMember> members;  // most imported first
    float score = 0.0F;                // 0 to 10
    std::vector<CrowdIssue> issues;
    std::optional<CrowdContextType> context_type;
};

}  // namespace corv::analyzer::findings
