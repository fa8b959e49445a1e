/*
 * Reads dotenv and env rc files line by line, turning each usable `KEY=value` line into a site and
 * passing over the others. The rank is worked out once per file, before the lines are read, so all
 * sites of one file share it. Dotenv ranks are shifted by words in the file name, while env rc
 * files keep the base rank.
 */
#include "findings/env_truth/dotenv_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/text/unicode.h"
#include "findings/env_truth/env_source_facts.h"

namespace corv::analyzer::findings {

namespace {

// The value as the file means it: between matching quotes untouched, else
// cut at the first " #" comment.
std::string_view value_of(std::string_view raw) {
    // A changed size is the sign that quotes were removed, which also holds for an empty quoted
    // value. Quoted "a #b" keeps its " #", unquoted a #b becomes a, and a#b stays whole because no
    // blank precedes the '#'.
    if (const std::string_view unquoted = without_matching_quotes(raw); unquoted.size() != raw.size()) return unquoted;
    if (const std::size_t comment = raw.find(" #"); comment != std::string_view::npos) {
        return text::trim(raw.substr(0, comment));
    }
    return raw;
}

// Both views point into the line passed to declaration_of, so the file's text must outlive them.
struct Declaration {
    std::string_view key;
    std::string_view value;
};

std::optional<Declaration> declaration_of(std::string_view line) {
    line = text::trim(line);
    if (line.empty() || line.starts_with('#')) return std::nullopt;
    if (line.size() > 6 && line.starts_with("export ")) line = text::trim_start(line.substr(7));
    // The first '=' splits, so further ones belong to the value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = text::trim(line.substr(0, equals));
    // A name that is not a valid variable name drops the whole line, not just the key.
    if (!is_env_variable_name(key)) return std::nullopt;
    return Declaration{key, value_of(text::trim(line.substr(equals + 1)))};
}

}  // namespace

std::uint8_t dotenv_rank(std::string_view file_name, std::uint8_t base_rank) {
    struct Rule {
        std::string_view text;
        int shift;
        bool fixed;
    };
    // Order matters, since the first match wins: ".env.production.example" gets the fixed rank 5,
    // and ".env.production.local" is raised by 8, not lowered by 5.
    static constexpr Rule kRules[] = {
        {"example", 5, true}, {"template", 5, true}, {"sample", 5, true}, {"production", 8, false},
        {".prod", 8, false},  {"staging", 4, false}, {".stage", 4, false}, {".local", -5, false},
        {".test", -8, false}, {".dev", -8, false},
    };
    for (const Rule& rule : kRules) {
        if (file_name.find(rule.text) == std::string_view::npos) continue;
        if (rule.fixed) return static_cast<std::uint8_t>(rule.shift);
        // The sum is an int and is clamped before narrowing, so 250 + 8 gives 255 and 3 - 5 gives
        // 0 instead of wrapping round.
        return static_cast<std::uint8_t>(std::clamp(base_rank + rule.shift, 0, 255));
    }
    return base_rank;
}

std::vector<NamedEnvSource> parse_dotenv_file(const EnvFileInput& file, std::uint8_t base_rank, bool env_rc) {
    const std::optional<std::string> content = read_env_file_text(file);
    if (!content) return {};
    const EnvFileStamp stamp = stamp_of(file);
    // Only the last path component is matched, so "production/.env" keeps the base rank.
    const std::size_t slash = stamp.path.rfind('/');
    const std::string_view file_name =
        slash == std::string::npos ? std::string_view(stamp.path) : std::string_view(stamp.path).substr(slash + 1);
    const EnvSourceKind kind = env_rc ? EnvSourceKind::EnvRc : EnvSourceKind::DotEnv;
    const std::uint8_t rank = env_rc ? base_rank : dotenv_rank(file_name.empty() ? stamp.path : file_name, base_rank);

    std::vector<NamedEnvSource> found;
    std::string_view rest = *content;
    // The count advances for skipped lines too, so it matches the physical line in the file.
    for (std::uint32_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::optional<Declaration> declaration = declaration_of(line);
        if (!declaration) continue;
        found.push_back(env_site(std::string(declaration->key), kind, rank, stamp, number,
                                 plain_or_empty(declaration->value)));
    }
    return found;
}

}  // namespace corv::analyzer::findings
