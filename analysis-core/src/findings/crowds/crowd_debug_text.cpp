/*
 * Turns a match reason or a crowd issue into text by visiting the variant and passing a
 * FieldWriter to the alternative's own describe function. The writer picks an append_value
 * overload by the field's type and opens the brace at the first field; variant_debug_text closes
 * it.
 */
#include "findings/crowds/crowd_debug_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/error/result.h"
#include "common/json/writer.h"

namespace corv::analyzer::findings {

namespace {

// A new arithmetic field type needs its own overload: an int or a bool converts equally well to
// float and to the count type, so the call would not compile.
void append_value(std::string& out, const std::string& text) { out += debug_quote(text); }

void append_value(std::string& out, float number) { out += json::format_f32(number); }

void append_value(std::string& out, std::uint64_t count) { out += std::to_string(count); }

void append_value(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_quote(texts[i]);
    }
    out += ']';
}

struct FieldWriter {
    std::string& out;
    // Also read after describe returns, to tell whether a brace was opened.
    bool first = true;

    template <class M>
    void operator()(std::string_view name, M& member, snapshot::Rules) {
        out += first ? " { " : ", ";
        first = false;
        out += name;
        out += ": ";
        append_value(out, member);
    }

    // A list's total is shown only where the list was cut.
    void operator()(std::string_view name, std::optional<std::uint64_t>& total, snapshot::Rules rules) {
        // The unwrapped count goes to the template overload above, which writes the separator and
        // name. A total of 350 adds ", files_total: 350"; an empty one adds nothing, not even a
        // comma.
        if (total) (*this)(name, *total, rules);
    }
};

// The variant's own name is the last part of its record name
// ("variant MatchReason::NameMatch").
template <class Variant>
std::string variant_debug_text(const Variant& value) {
    return std::visit(
        [](const auto& alternative) {
            using Alternative = std::decay_t<decltype(alternative)>;
            const std::string_view record = Alternative::record_name;
            // Without a ':' rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
            std::string out(record.substr(record.rfind(':') + 1));
            // A copy, because describe needs a mutable record and the visited one is const.
            Alternative fields = alternative;
            FieldWriter writer{out};
            describe(writer, fields);
            if (!writer.first) out += " }";
            return out;
        },
        value);
}

}  // namespace

std::string debug_text(const MatchReason& reason) { return variant_debug_text(reason); }

std::string debug_text(const CrowdIssue& issue) { return variant_debug_text(issue); }

}  // namespace corv::analyzer::findings
