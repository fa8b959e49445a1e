// Quick wins: numbered, concrete fixes an agent can take on without further
// research, the most urgent first (missing, unregistered and unused Tauri
// handlers, duplicate exports, import cycles, opaque passthrough types), at
// most 45 in all. Also the test whether a project is a Tauri application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/opaque_passthrough.h"
#include "reports/model/report_section.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct QuickWin {
    static constexpr std::string_view record_name = "QuickWin";
    std::uint8_t priority = 0;  // place in the list, from 1
    std::string kind{};
    std::string action{};
    std::string target{};
    std::string location{};  // "path", "path:line" or "unknown"
    std::string impact{};
    std::string why{};
    std::string fix_hint{};
    std::string complexity{};                // "trivial", "easy" or "medium"
    std::optional<std::string> trace_cmd{};  // none for cycles
    std::optional<std::string> open_url{};
    bool operator==(const QuickWin&) const = default;
};
template <class V>
void describe(V& v, QuickWin& r) {
    namespace rules = reports::rules;
    v("priority", r.priority, rules::required_u8);
    v("kind", r.kind, rules::required);
    v("action", r.action, rules::required);
    v("target", r.target, rules::required);
    v("location", r.location, rules::required);
    v("impact", r.impact, rules::required);
    v("why", r.why, rules::required);
    v("fix_hint", r.fix_hint, rules::required);
    v("complexity", r.complexity, rules::required);
    v("trace_cmd", r.trace_cmd, rules::nullable);
    v("open_url", r.open_url, rules::omitted_when_absent);
}

// A Tauri config file, a path in a src-tauri directory, or an import of the
// Tauri packages or crate; plain case-sensitive text tests.
bool is_tauri_project(const std::vector<snapshot::FileAnalysis>& files);

// What the quick wins need of the file records alone, found once so that
// it can be worked out beside the sections.
struct QuickWinRecordFacts {
    bool tauri_project = false;
    std::vector<OpaquePassthrough> opaque_types{};
};
QuickWinRecordFacts quick_win_record_facts(const std::vector<snapshot::FileAnalysis>& files);

// Sections in the given order; handler passes run only for Tauri projects
// (unused handlers of high confidence always).
std::vector<QuickWin> build_quick_wins(const std::vector<reports::ReportSection>& sections,
                                       const std::vector<snapshot::FileAnalysis>& files);
std::vector<QuickWin> build_quick_wins_from_facts(const std::vector<reports::ReportSection>& sections,
                                                  const QuickWinRecordFacts& facts);

}  // namespace corv::analyzer
