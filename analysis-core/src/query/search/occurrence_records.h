// The records of a literal occurrence scan (one hit, its range and kind, the
// per-file roll-up, the page facts, the whole report) with their one
// description, and `group_occurrences_by_file`, which shapes a finished scan
// for output: roll-up, paging and the slim form. A public format: the
// `occurrences` command and the servers' find tools share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::query::search {

enum class OccurrenceKind {
    definition_like,
    mutation_like,
    field_emit_like,
    css_property,
    class_token,
    custom_property,
    comment,
    string_literal,
    data_attribute,
    identifier,
    unknown,
};
inline constexpr std::array<std::string_view, 11> occurrence_kind_names{
    "definition_like", "mutation_like",  "field_emit_like", "css_property",   "class_token", "custom_property",
    "comment",         "string_literal", "data_attribute",  "identifier",     "unknown"};
constexpr const std::array<std::string_view, 11>& enum_names(OccurrenceKind) { return occurrence_kind_names; }
inline std::string_view occurrence_kind_name(OccurrenceKind kind) {
    return occurrence_kind_names[static_cast<std::size_t>(kind)];
}

struct OccurrenceLocation {
    static constexpr std::string_view record_name = "OccurrenceLocation";
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // in characters, from 1; an end is just past the hit
    bool operator==(const OccurrenceLocation&) const = default;
};
template <class V>
void describe(V& v, OccurrenceLocation& r) {
    v("line", r.line, snapshot::rules::required);
    v("column", r.column, snapshot::rules::required);
}

struct OccurrenceRange {
    static constexpr std::string_view record_name = "OccurrenceRange";
    OccurrenceLocation start;
    OccurrenceLocation end;
    bool operator==(const OccurrenceRange&) const = default;
};
template <class V>
void describe(V& v, OccurrenceRange& r) {
    v("start", r.start, snapshot::rules::required);
    v("end", r.end, snapshot::rules::required);
}

struct LiteralOccurrence {
    static constexpr std::string_view record_name = "LiteralOccurrence";
    std::string file;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    OccurrenceRange range;
    std::string matched_text;
    std::string context;  // the whole line without trailing white space
    std::string source = "literal";
    OccurrenceKind occurrence_kind = OccurrenceKind::unknown;
    bool operator==(const LiteralOccurrence&) const = default;
};
template <class V>
void describe(V& v, LiteralOccurrence& r) {
    v("file", r.file, snapshot::rules::required);
    v("line", r.line, snapshot::rules::required);
    v("column", r.column, snapshot::rules::required);
    v("range", r.range, snapshot::rules::required);
    v("matched_text", r.matched_text, snapshot::rules::required);
    v("context", r.context, snapshot::rules::required);
    v("source", r.source, snapshot::rules::required);
    v("occurrence_kind", r.occurrence_kind, snapshot::rules::required);
}

struct FileOccurrenceCount {
    static constexpr std::string_view record_name = "FileOccurrenceCount";
    std::string file;
    std::uint64_t count = 0;
    bool operator==(const FileOccurrenceCount&) const = default;
};
template <class V>
void describe(V& v, FileOccurrenceCount& r) {
    v("file", r.file, snapshot::rules::required);
    v("count", r.count, snapshot::rules::required);
}

struct OccurrencePage {
    static constexpr std::string_view record_name = "OccurrencePage";
    std::uint64_t offset = 0;
    std::uint64_t limit = 0;
    std::uint64_t returned = 0;
    bool has_more = false;
    std::optional<std::uint64_t> next_offset;  // present only when has_more
    bool operator==(const OccurrencePage&) const = default;
};
template <class V>
void describe(V& v, OccurrencePage& r) {
    using snapshot::Absent;
    using snapshot::Emit;
    v("offset", r.offset, snapshot::rules::required);
    v("limit", r.limit, snapshot::rules::required);
    v("returned", r.returned, snapshot::rules::required);
    v("has_more", r.has_more, snapshot::rules::required);
    v("next_offset", r.next_offset, snapshot::Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
}

struct OccurrenceReport {
    static constexpr std::string_view record_name = "OccurrenceReport";
    std::string query;
    std::vector<LiteralOccurrence> occurrences;
    std::uint64_t files_matched = 0;  // over the whole scan
    std::uint64_t total = 0;          // over the whole scan
    std::optional<std::vector<FileOccurrenceCount>> by_file;
    bool slim = false;
    std::optional<OccurrencePage> page;
    std::string source = "literal";
    bool operator==(const OccurrenceReport&) const = default;
};
template <class V>
void describe(V& v, OccurrenceReport& r) {
    using snapshot::Absent;
    using snapshot::Emit;
    v("query", r.query, snapshot::rules::required);
    v("occurrences", r.occurrences, snapshot::rules::required);
    v("files_matched", r.files_matched, snapshot::rules::required);
    v("total", r.total, snapshot::rules::required);
    v("by_file", r.by_file, snapshot::Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("slim", r.slim, snapshot::Rules{.emit = Emit::omit_when_false, .absent = Absent::default_value});
    v("page", r.page, snapshot::Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("source", r.source, snapshot::rules::required);
}

struct OccurrenceOptions {
    std::optional<std::uint64_t> limit;  // none: no page size
    std::uint64_t offset = 0;
    bool group_by_file = false;
    bool count_only = false;
};

// Roll-up over the whole scan, then the page, then the slim form. Paging
// never loops: a next offset, when given, is always past the page's offset
// (an empty page of limit 0 reports no more hits).
void group_occurrences_by_file(OccurrenceReport& report, const OccurrenceOptions& options);

}  // namespace corv::query::search
