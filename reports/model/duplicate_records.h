// The duplicate-export groups: one record per exported name that several
// source files export, with the places it is declared and a five-level
// severity. The scan's duplicate ranking fills them, the report and the
// findings read them; nothing here ranks or classifies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"
#include "findings/twins/twin_rules.h"

namespace corv::reports {

using analyzer::findings::DupSeverity;

struct DupLocation {
    static constexpr std::string_view record_name = "DupLocation";
    std::string file;
    std::optional<std::uint64_t> line;
    bool operator==(const DupLocation&) const = default;
};
template <class V>
void describe(V& v, DupLocation& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::omitted_when_absent);
}

struct RankedDup {
    static constexpr std::string_view record_name = "RankedDup";
    std::string name;
    std::vector<std::string> files;
    std::vector<DupLocation> locations;
    std::uint64_t score = 0;
    std::uint64_t prod_count = 0;
    std::uint64_t dev_count = 0;
    std::string canonical;
    std::optional<std::uint64_t> canonical_line;
    std::vector<std::string> refactors;
    DupSeverity severity = DupSeverity::SamePackage;
    bool is_cross_lang = false;
    std::vector<std::string> packages;  // in no particular order
    std::string reason;
    bool operator==(const RankedDup&) const = default;
};
template <class V>
void describe(V& v, RankedDup& r) {
    v("name", r.name, rules::required);
    v("files", r.files, rules::required);
    v("locations", r.locations, rules::omitted_when_empty);
    v("score", r.score, rules::required);
    v("prod_count", r.prod_count, rules::required);
    v("dev_count", r.dev_count, rules::required);
    v("canonical", r.canonical, rules::required);
    v("canonical_line", r.canonical_line, rules::omitted_when_absent);
    v("refactors", r.refactors, rules::required);
    v("severity", r.severity, rules::defaulted);
    v("is_cross_lang", r.is_cross_lang, rules::defaulted);
    v("packages", r.packages, rules::omitted_when_empty);
    v("reason", r.reason, rules::omitted_when_empty);
}

}  // namespace corv::reports
