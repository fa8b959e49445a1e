/*
 * Searches source texts line by line for comments and attributes that silence a warning, and
 * records those that concern the query. The query is put into lower case once, and from it follow
 * the markers that let whole texts be skipped before any regex runs. Texts are handled in parallel
 * runs that share the patterns, query and markers read-only, and each call writes only to the
 * output list it was given.
 */
#include "query/search/silencers.h"

#include <optional>

#include "common/concurrency/indexed_tasks.h"
#include "common/regex/regex.h"
#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::query::search {

namespace {

// References to the patterns, not copies. For `#[allow(dead_code, unused)]` the Rust pattern
// captures "allow" and "dead_code, unused". For "eslint-disable-next-line no-console" the second
// group of the ESLint pattern is " no-console", with its leading space.
struct Silencers {
    const regex::Regex& rust = CORV_STATIC_REGEX(R"(#\[(allow|deny|warn)\(([^)]+)\)\])");
    const regex::Regex& ts = CORV_STATIC_REGEX(R"(@ts-(ignore|expect-error))");
    const regex::Regex& eslint = CORV_STATIC_REGEX(R"(eslint-disable(-next-line|-line)?(\s+[\w-]+)?)");
    const regex::Regex& python = CORV_STATIC_REGEX(R"(#\s*(noqa|type:\s*ignore))");
};

// Every silencer of a family holds its family's marker: a text holding none
// of the markers of the families the query reaches has nothing to find.
constexpr std::string_view kRustMarker = "#[";

// The Rust marker is always included, since any query may be part of a lint name. The other
// families count only when the query names them, under the same conditions as in `scan_line`:
// widening one there but not here would let texts be skipped unseen.
std::vector<std::string_view> markers_of(std::string_view query) {
    std::vector<std::string_view> markers{kRustMarker};
    if (text::contains(query, "ts-")) markers.push_back("@ts-");
    if (text::contains(query, "eslint")) markers.push_back("eslint-disable");
    if (text::contains(query, "noqa") || text::contains(query, "type")) markers.push_back("#");
    return markers;
}

// `part` must not be empty, because an empty part is found again at the same place and the loop
// would not end.
std::string remove_all(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// `query` must already be in lower case, as it is compared with lowered lint names. One line can
// add several records, all with the trimmed line as context.
void scan_line(const Silencers& re, std::string_view query, std::string_view line, const std::string& file,
               std::uint64_t number, std::vector<SuppressionMatch>& out) {
    const std::string_view trimmed = text::trim(line);
    if (trimmed.size() >= 2 && trimmed.starts_with("//")) return;
    auto record = [&](std::string type, std::string lint) {
        out.push_back(SuppressionMatch{.file = file,
                                       .line = number,
                                       .suppression_type = std::move(type),
                                       .lint_name = std::move(lint),
                                       .context = std::string(trimmed)});
    };
    const std::optional<regex::Captures> attribute =
        text::contains(line, kRustMarker) ? re.rust.captures(line) : std::nullopt;
    if (attribute) {
        const std::string_view verb = attribute->str(1);
        std::string_view lints = attribute->str(2);
        // Takes one lint per round: "dead_code, unused" gives "dead_code", then "unused" after
        // trimming. The exit must come before the cut, because `npos + 1` wraps to 0, which would
        // remove nothing and repeat the last lint forever.
        while (true) {
            const std::size_t comma = lints.find(',');
            const std::string_view lint = text::trim(lints.substr(0, comma));
            const std::string lowered = text::to_lower(lint);
            if (text::contains(lowered, query) || text::contains(remove_all(lowered, "clippy::"), query)) {
                record("rust_" + std::string(verb), std::string(lint));
            }
            if (comma == std::string_view::npos) break;
            lints.remove_prefix(comma + 1);
        }
    }
    // The query only has to name the family: "ts-ignore" also records an `@ts-expect-error`
    // directive.
    if (text::contains(query, "ts-")) {
        if (auto directive = re.ts.captures(line)) record("ts_directive", "ts-" + std::string(directive->str(1)));
    }
    if (text::contains(query, "eslint") && text::contains(text::to_lower(line), "eslint-disable")) {
        if (auto disable = re.eslint.captures(line)) {
            // The rule group is optional. A directive that names no rule is recorded as "all".
            const auto& rule = disable->get(2);
            record("eslint_disable", rule ? std::string(text::trim(rule->text)) : std::string("all"));
        }
    }
    if (text::contains(query, "noqa") || text::contains(query, "type")) {
        if (auto marker = re.python.captures(line)) record("python_suppress", std::string(marker->str(1)));
    }
}

}  // namespace

std::vector<SuppressionMatch> search_silencers(std::string_view pattern,
                                               const std::vector<std::pair<std::string, std::string>>& texts) {
    const Silencers re;
    const std::string query = text::to_lower(pattern);
    const std::vector<std::string_view> markers = markers_of(query);
    // Runs of texts are searched on every core and joined in text order.
    constexpr std::size_t kTextsPerRun = 64;
    return concurrency::gather_in_blocks<SuppressionMatch>(
        texts.size(), kTextsPerRun, [&](std::size_t begin, std::size_t end, std::vector<SuppressionMatch>& out) {
            for (std::size_t at = begin; at < end; ++at) {
                const auto& [file, bytes] = texts[at];
                // The marker test spares most of the work for texts that cannot match, and the
                // UTF-8 check comes before any line reaches the regexes.
                if (!text::contains_any(bytes, markers) || !text::is_valid_utf8(bytes)) continue;
                std::uint64_t number = 0;
                // The number is raised before each call and starts anew for each text, so the
                // first line is 1.
                for (const std::string_view line : text::split_lines(bytes)) scan_line(re, query, line, file, ++number, out);
            }
        });
}

}  // namespace corv::query::search
