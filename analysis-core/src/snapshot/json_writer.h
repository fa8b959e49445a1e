// The snapshot.json back end of the record descriptions: writes any record,
// list, map or value of the snapshot through the streaming pretty writer, in
// the description's member order and under its omission rules. Maps and sets
// come out sorted by key. The only failure is a record path that is not
// valid UTF-8; the caller then discards what was written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/error/result.h"
#include "common/json/writer.h"
#include "snapshot/bridges.h"
#include "snapshot/member_traits.h"
#include "snapshot/metadata.h"
#include "snapshot/rendered_records.h"
#include "snapshot/snapshot.h"
#include "snapshot/utf8_path.h"

namespace corv::snapshot {

// Receives the document piece by piece; a failed piece ends the writing.
using TextSink = std::function<Result<void>(std::string_view)>;

// The whole document, pretty, ending right after its closing brace.
Result<std::string> write_snapshot_json(const Snapshot& snapshot);
// The same document handed to `sink` in pieces, so that it is never held
// whole. `known_texts`, when it has one entry per file record, gives the
// records whose text is known already (exactly as they would be written:
// this build's own rendering of an equal record); an empty entry is rendered.
Result<void> write_snapshot_json(const Snapshot& snapshot, const TextSink& sink,
                                 const KnownRecordTexts& known_texts = {});

// The header's manifest summaries as a JSON array (also the command layer's
// manifest output).
Result<void> write_manifest_summary_json(const std::vector<ManifestSummary>& summaries, json::Writer& out);
// Bridge lists as JSON arrays (snapshot members and the command layer's outputs).
Result<void> write_command_bridge_json(const std::vector<CommandBridge>& bridges, json::Writer& out);
Result<void> write_event_bridge_json(const std::vector<EventBridge>& bridges, json::Writer& out);

// Any described value (a record, a list or map of them, a text set, ...),
// written as the snapshot writes it.
template <class M>
Result<void> write_json(const M& value, json::Writer& out);

// The same as a whole pretty document, with no line break after it.
template <class M>
Result<std::string> to_pretty_json(const M& value);

namespace detail {

template <class M>
void write_member_value(json::Writer& out, std::optional<Error>& failure, const M& value);

// Visits a record's members and writes each one the rules keep.
struct MemberWriter {
    json::Writer& out;
    std::optional<Error>& failure;

    template <class M>
    void operator()(std::string_view name, M& member, Rules rules) {
        if (failure || is_omitted(member, rules)) return;
        out.key(written_key(name, rules));
        write_member_value(out, failure, member);
    }
};

template <class R>
void write_members(json::Writer& out, std::optional<Error>& failure, const R& record) {
    MemberWriter members{out, failure};
    // The writer only reads; describe takes the record mutable for the reader.
    describe(members, const_cast<R&>(record));
}

template <class R>
void write_record(json::Writer& out, std::optional<Error>& failure, const R& record) {
    out.begin_object();
    write_members(out, failure, record);
    out.end_object();
}

template <class M>
void write_member_value(json::Writer& out, std::optional<Error>& failure, const M& value) {
    if (failure) return;
    if constexpr (std::is_same_v<M, std::string>) {
        out.string(value);
    } else if constexpr (std::is_same_v<M, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_same_v<M, std::uint64_t> || std::is_same_v<M, std::uint32_t> ||
                         std::is_same_v<M, std::uint8_t>) {
        out.u64(value);
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        out.i64(value);
    } else if constexpr (std::is_same_v<M, double>) {
        out.f64(value);
    } else if constexpr (std::is_same_v<M, float>) {
        out.f32(value);
    } else if constexpr (std::is_same_v<M, std::filesystem::path>) {
        auto text = path_to_utf8_text(value);
        if (!text) {
            failure = text.take_error();
            out.null();  // keeps the abandoned document well formed for the writer
            return;
        }
        out.string(*text);
    } else if constexpr (is_optional_v<M>) {
        if (value) write_member_value(out, failure, *value);
        else out.null();
    } else if constexpr (is_vector_v<M> || is_text_set_v<M>) {
        out.begin_array();
        for (const auto& element : value) write_member_value(out, failure, element);
        out.end_array();
    } else if constexpr (is_text_map_v<M>) {
        out.begin_object();
        for (const auto& [key, element] : value) {
            if (failure) break;
            out.key(key);
            write_member_value(out, failure, element);
        }
        out.end_object();
    } else if constexpr (is_tuple_like_v<M>) {
        out.begin_array();
        std::apply([&](const auto&... elements) { (write_member_value(out, failure, elements), ...); }, value);
        out.end_array();
    } else if constexpr (NamedEnum<M>) {
        out.string(enum_name(value));
    } else if constexpr (is_variant_v<M>) {
        std::visit(
            [&](const auto& alternative) {
                using A = std::decay_t<decltype(alternative)>;
                if constexpr (A::shape == VariantShape::unit) {
                    out.string(A::variant_name);
                } else if constexpr (A::shape == VariantShape::tagged) {
                    out.begin_object();
                    out.key(variant_tag_key);
                    out.string(A::variant_name);
                    write_members(out, failure, alternative);
                    out.end_object();
                } else {
                    out.begin_object();
                    out.key(A::variant_name);
                    if constexpr (A::shape == VariantShape::newtype) write_member_value(out, failure, alternative.value);
                    else write_record(out, failure, alternative);
                    out.end_object();
                }
            },
            value);
    } else {
        static_assert(SnapshotRecord<M>, "member type without a JSON form");
        write_record(out, failure, value);
    }
}

}  // namespace detail

template <class M>
Result<void> write_json(const M& value, json::Writer& out) {
    std::optional<Error> failure;
    detail::write_member_value(out, failure, value);
    if (failure) return std::move(*failure);
    return success();
}

template <class M>
Result<std::string> to_pretty_json(const M& value) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    if (Result<void> written = write_json(value, out); !written) return written.take_error();
    return text;
}

}  // namespace corv::snapshot
