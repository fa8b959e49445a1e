// The detailed half of the agent report: the findings themselves, merged over
// every scanned root and freed of repeats (Tauri handler problems, duplicate
// exports, dead exports, dynamic imports, the largest files, import cycles,
// the bundle-distribution report) and the TypeScript and memory lint issues
// of the project's sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lints/lint_finding.h"
#include "reports/model/dist_records.h"
#include "reports/model/report_section.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct FrontendSite {
    static constexpr std::string_view record_name = "FrontendSite";
    std::string path{};
    std::uint64_t line = 0;
    bool operator==(const FrontendSite&) const = default;
};
template <class V>
void describe(V& v, FrontendSite& r) {
    v("path", r.path, reports::rules::required);
    v("line", r.line, reports::rules::required);
}

struct BackendSite {
    static constexpr std::string_view record_name = "BackendSite";
    std::string path{};
    std::uint64_t line = 0;
    std::optional<std::string> symbol{};
    bool operator==(const BackendSite&) const = default;
};
template <class V>
void describe(V& v, BackendSite& r) {
    v("path", r.path, reports::rules::required);
    v("line", r.line, reports::rules::required);
    v("symbol", r.symbol, reports::rules::omitted_when_absent);
}

struct HandlerEntry {
    static constexpr std::string_view record_name = "HandlerEntry";
    std::string name{};
    std::string status{};
    std::vector<FrontendSite> frontend{};
    std::optional<BackendSite> backend{};
    bool operator==(const HandlerEntry&) const = default;
};
template <class V>
void describe(V& v, HandlerEntry& r) {
    v("name", r.name, reports::rules::required);
    v("status", r.status, reports::rules::required);
    v("frontend", r.frontend, reports::rules::required);
    v("backend", r.backend, reports::rules::omitted_when_absent);
}

struct BundleHandlers {
    static constexpr std::string_view record_name = "BundleHandlers";
    std::vector<HandlerEntry> missing{};
    std::vector<HandlerEntry> unused{};
    std::vector<HandlerEntry> unregistered{};
    bool operator==(const BundleHandlers&) const = default;
};
template <class V>
void describe(V& v, BundleHandlers& r) {
    v("missing", r.missing, reports::rules::required);
    v("unused", r.unused, reports::rules::required);
    v("unregistered", r.unregistered, reports::rules::required);
}

struct DuplicateEntry {
    static constexpr std::string_view record_name = "DuplicateEntry";
    std::string name{};
    std::string canonical{};
    std::optional<std::uint64_t> canonical_line{};
    std::uint64_t score = 0;
    std::string severity{};
    std::uint64_t files = 0;  // how many files export the name
    bool operator==(const DuplicateEntry&) const = default;
};
template <class V>
void describe(V& v, DuplicateEntry& r) {
    v("name", r.name, reports::rules::required);
    v("canonical", r.canonical, reports::rules::required);
    v("canonical_line", r.canonical_line, reports::rules::omitted_when_absent);
    v("score", r.score, reports::rules::required);
    v("severity", r.severity, reports::rules::required);
    v("files", r.files, reports::rules::required);
}

struct DeadExportEntry {
    static constexpr std::string_view record_name = "DeadExportEntry";
    std::string symbol{};
    std::string file{};
    std::optional<std::uint64_t> line{};
    std::string confidence{};
    std::string reason{};
    bool operator==(const DeadExportEntry&) const = default;
};
template <class V>
void describe(V& v, DeadExportEntry& r) {
    v("symbol", r.symbol, reports::rules::required);
    v("file", r.file, reports::rules::required);
    v("line", r.line, reports::rules::omitted_when_absent);
    v("confidence", r.confidence, reports::rules::required);
    v("reason", r.reason, reports::rules::required);
}

struct DynamicImportEntry {
    static constexpr std::string_view record_name = "DynamicImportEntry";
    std::string file{};
    std::vector<std::string> resolved{};
    std::vector<std::string> unresolved{};
    bool operator==(const DynamicImportEntry&) const = default;
};
template <class V>
void describe(V& v, DynamicImportEntry& r) {
    v("file", r.file, reports::rules::required);
    v("resolved", r.resolved, reports::rules::required);
    v("unresolved", r.unresolved, reports::rules::required);
}

struct LargestFile {
    static constexpr std::string_view record_name = "LargestFile";
    std::string path{};
    std::uint64_t loc = 0;
    bool operator==(const LargestFile&) const = default;
};
template <class V>
void describe(V& v, LargestFile& r) {
    v("path", r.path, reports::rules::required);
    v("loc", r.loc, reports::rules::required);
}

struct CycleEntry {
    static constexpr std::string_view record_name = "CycleEntry";
    std::string kind{};  // "strict" or "lazy"
    std::vector<std::string> members{};
    bool fixture = false;  // every member is test code
    // A strict cycle's class and risk, as `corv cycles` gives them.
    std::optional<std::string> compilability{};
    std::optional<std::string> risk{};
    bool operator==(const CycleEntry&) const = default;
};
template <class V>
void describe(V& v, CycleEntry& r) {
    v("kind", r.kind, reports::rules::required);
    v("members", r.members, reports::rules::required);
    v("fixture", r.fixture, reports::rules::required);
    v("compilability", r.compilability, reports::rules::omitted_when_absent);
    v("risk", r.risk, reports::rules::omitted_when_absent);
}

struct BundleLintIssue {
    static constexpr std::string_view record_name = "BundleLintIssue";
    std::string file{};  // the file record's path
    std::uint64_t line = 0;
    std::string rule{};
    std::string severity{};
    std::string message{};
    bool operator==(const BundleLintIssue&) const = default;
};
template <class V>
void describe(V& v, BundleLintIssue& r) {
    v("file", r.file, reports::rules::required);
    v("line", r.line, reports::rules::required);
    v("rule", r.rule, reports::rules::required);
    v("severity", r.severity, reports::rules::required);
    v("message", r.message, reports::rules::required);
}

struct ForAiBundle {
    static constexpr std::string_view record_name = "ForAiBundle";
    BundleHandlers handlers{};
    std::vector<DuplicateEntry> duplicates{};
    std::vector<DeadExportEntry> dead_exports{};
    std::vector<DynamicImportEntry> dynamic_imports{};
    std::vector<LargestFile> largest_files{};
    std::vector<CycleEntry> cycles{};
    std::optional<reports::DistReport> dist{};
    std::vector<BundleLintIssue> ts_lint{};
    std::vector<BundleLintIssue> memory_lint{};
    bool operator==(const ForAiBundle&) const = default;
};
template <class V>
void describe(V& v, ForAiBundle& r) {
    v("handlers", r.handlers, reports::rules::required);
    v("duplicates", r.duplicates, reports::rules::required);
    v("dead_exports", r.dead_exports, reports::rules::required);
    v("dynamic_imports", r.dynamic_imports, reports::rules::required);
    v("largest_files", r.largest_files, reports::rules::required);
    v("cycles", r.cycles, reports::rules::required);
    v("dist", r.dist, reports::rules::omitted_when_absent);
    v("ts_lint", r.ts_lint, reports::rules::omitted_when_empty);
    v("memory_lint", r.memory_lint, reports::rules::omitted_when_empty);
}

// The issues of the bundle's two lints, in file order.
struct BundleLints {
    std::vector<BundleLintIssue> ts{};
    std::vector<BundleLintIssue> memory{};
};

// Both lints over `files` read under `project`, each file read once: files
// outside it, unreadable or not UTF-8 give no issues.
BundleLints lint_bundle_files(const std::vector<snapshot::FileAnalysis>& files, const std::string& project);

// The issues of findings of the same two lints over the same files, read
// under the project and named by their records' paths.
BundleLints bundle_lints_from(const std::vector<lint::LintFinding>& ts, const std::vector<lint::LintFinding>& memory);

// `project` is the directory the file records' paths are read under for the
// two lints, which run here (`lint_bundle_files`) unless `lints` holds their
// issues, found by a caller beforehand.
ForAiBundle build_for_ai_bundle(const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, const std::string& project,
                                std::optional<BundleLints> lints = std::nullopt);

}  // namespace corv::analyzer
