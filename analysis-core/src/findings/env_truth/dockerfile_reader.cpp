/*
 * Reads a Dockerfile in two stages: physical lines are first joined into logical ones, then each
 * logical line that starts with `ENV` is split into keys and values. The argument text decides
 * between the two splitters, one for `KEY=value` pairs and one for the single `KEY value` form.
 * Both return views into the logical line, which must therefore outlive them until the sites are
 * built.
 */
#include "findings/env_truth/dockerfile_reader.h"

#include <string>
#include <string_view>
#include <utility>

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Blanks after the backslash are ignored, so "ENV A=1 \" followed by spaces still continues.
bool ends_with_continuation(std::string_view line) { return text::trim_end(line).ends_with('\\'); }

std::string_view without_trailing_backslashes(std::string_view line) {
    while (line.ends_with('\\')) line.remove_suffix(1);
    return line;
}

// Physical lines joined where a backslash continues them.
std::vector<std::string> logical_lines(std::string_view content) {
    std::vector<std::string> logical;
    std::string buffer;
    bool continued = false;
    // A final newline leaves nothing in `rest`, so it adds no empty line at the end.
    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const bool continues = ends_with_continuation(line);
        if (!continued) {
            // The first line of a continued run becomes the entry, and later pieces gather in
            // `buffer` until a line without a backslash. "ENV A=1 \" and "  B=2" thus become one
            // entry holding both pairs.
            logical.emplace_back(continues ? without_trailing_backslashes(text::trim_end(line)) : line);
            continued = continues;
            continue;
        }
        buffer += ' ';
        buffer += text::trim(without_trailing_backslashes(line));
        if (!continues) {
            logical.back() += buffer;
            buffer.clear();
            continued = false;
        }
    }
    // The text ended in the middle of a continuation. An entry exists by then, because the buffer
    // fills only after a first line was stored.
    if (!buffer.empty()) logical.back() += buffer;
    return logical;
}

// Where the whitespace character at or after `at` begins, or the end.
std::size_t next_white_space(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        // decode_next moves `next` past the whole character, so `at` still marks where a
        // multi-byte blank begins.
        std::size_t next = at;
        if (text::is_white_space(text::decode_next(text, next))) return at;
        at = next;
    }
    return text.size();
}

std::size_t skip_white_space(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        std::size_t next = at;
        if (!text::is_white_space(text::decode_next(text, next))) return at;
        at = next;
    }
    return text.size();
}

// "KEY=value KEY2="quoted value" ..." as (key, value) pairs.
std::vector<Pair> assignment_pairs(std::string_view args) {
    std::vector<Pair> pairs;
    std::size_t key_start = 0;
    while (true) {
        const std::size_t equals = args.find('=', key_start);
        if (equals == std::string_view::npos) break;
        const std::string_view key = text::trim(args.substr(key_start, equals - key_start));
        std::size_t at = equals + 1;
        std::string_view value;
        if (at < args.size() && (args[at] == '"' || args[at] == '\'')) {
            const char quote = args[at++];
            // A backslash steps over the byte after it, so an escaped quote does not close the
            // value. The backslashes stay in the value: "x\"y" yields x\"y.
            std::size_t close = at;
            while (close < args.size() && args[close] != quote) close += args[close] == '\\' && close + 1 < args.size() ? 2 : 1;
            value = args.substr(at, close - at);
            // An unclosed quote takes everything up to the end of the arguments.
            at = close < args.size() ? close + 1 : args.size();
        } else {
            const std::size_t end = next_white_space(args, at);
            value = args.substr(at, end - at);
            at = end;
        }
        if (!key.empty()) pairs.emplace_back(key, value);
        // This position always lies beyond the '=' just handled, so the loop ends even when a key
        // was empty and its pair dropped.
        key_start = skip_white_space(args, at);
    }
    return pairs;
}

// "KEY value with spaces".
std::vector<Pair> key_value_pair(std::string_view args) {
    const std::size_t blank = next_white_space(args, 0);
    const std::string_view key = text::trim(args.substr(0, blank));
    if (key.empty()) return {};
    std::size_t after = blank;
    // Steps over one blank, whatever its byte length; the trim removes the others. "GREETING hello
    // world" gives the key GREETING and the value "hello world".
    if (after < args.size()) text::decode_next(args, after);
    return {{key, without_matching_quotes(text::trim(args.substr(after)))}};
}

}  // namespace

std::vector<NamedEnvSource> parse_dockerfile_env(const EnvFileInput& file, std::uint8_t rank) {
    const std::optional<std::string> content = read_env_file_text(file);
    if (!content) return {};
    const EnvFileStamp stamp = stamp_of(file);
    std::vector<NamedEnvSource> found;
    std::uint32_t number = 0;
    for (const std::string& logical : logical_lines(*content)) {
        // Counted before the filter, so blank lines, comments and other instructions also take a
        // number.
        ++number;
        const std::string_view line = text::trim(logical);
        // The size test comes before line[3] is read: a trimmed "ENV" alone has three bytes. The
        // blank after it keeps words such as "ENVIRONMENT" out.
        if (!line.starts_with("ENV") || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) continue;
        const std::string_view args = text::trim(line.substr(4));
        const std::vector<Pair> pairs =
            args.find('=') != std::string_view::npos ? assignment_pairs(args) : key_value_pair(args);
        for (const auto& [key, value] : pairs) {
            found.push_back(env_site(std::string(key), EnvSourceKind::Dockerfile, rank, stamp, number,
                                     plain_or_empty(value)));
        }
    }
    return found;
}

}  // namespace corv::analyzer::findings
