// The report's short advice, shown first: insights (headline observations),
// the action plan's priority tasks, and the root's most connected files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "findings/report_rules.h"

namespace corv::reports {

// Equality compares the three strings exactly, so a change of case in the severity makes two
// insights differ.
struct AiInsight {
    static constexpr std::string_view record_name = "AiInsight";
    std::string title;
    std::string severity;  // free text; the builder uses "info", "low", "medium", "high"
    std::string message;
    bool operator==(const AiInsight&) const = default;
};
// Hands the visitor each field's key, a reference to it and its rule. The reference is not const,
// so a visitor can fill the record as well as read it.
template <class V>
void describe(V& v, AiInsight& r) {
    v("title", r.title, rules::required);
    v("severity", r.severity, rules::required);
    v("message", r.message, rules::required);
}

// A new field joins the defaulted equality by itself, but visitors see it only once it is added to
// describe.
struct PriorityTask {
    static constexpr std::string_view record_name = "PriorityTask";
    // Holds 0 to 255, hence a rule of its own in describe, unlike the text fields.
    std::uint8_t priority = 0;
    std::string kind;
    std::string target;
    std::string location;
    std::string why;
    std::string risk;
    std::string fix_hint;
    std::string verify_cmd;
    bool operator==(const PriorityTask&) const = default;
};
template <class V>
void describe(V& v, PriorityTask& r) {
    v("priority", r.priority, rules::required_u8);
    v("kind", r.kind, rules::required);
    v("target", r.target, rules::required);
    v("location", r.location, rules::required);
    v("why", r.why, rules::required);
    v("risk", r.risk, rules::required);
    v("fix_hint", r.fix_hint, rules::required);
    v("verify_cmd", r.verify_cmd, rules::required);
}

// The counts are stored as given: nothing here derives them or checks them against each other.
struct HubFile {
    static constexpr std::string_view record_name = "HubFile";
    std::string path;
    std::uint64_t loc = 0;
    // Easily confused with importers_count: both have the same type, so swapping them in describe
    // would still compile.
    std::uint64_t imports_count = 0;
    std::uint64_t exports_count = 0;
    std::uint64_t importers_count = 0;
    std::uint64_t commands_count = 0;
    std::string slice_cmd;
    bool operator==(const HubFile&) const = default;
};
template <class V>
void describe(V& v, HubFile& r) {
    v("path", r.path, rules::required);
    v("loc", r.loc, rules::required);
    v("imports_count", r.imports_count, rules::required);
    v("exports_count", r.exports_count, rules::required);
    v("importers_count", r.importers_count, rules::required);
    v("commands_count", r.commands_count, rules::required);
    v("slice_cmd", r.slice_cmd, rules::required);
}

}  // namespace corv::reports
