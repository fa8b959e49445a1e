#include "findings/env_truth/dotenv_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/env_truth/env_source_facts.h"
#include "platform/fd_io.h"

namespace corv::analyzer::findings {

namespace {

bool is_key(std::string_view key) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (key.empty() || !letter(key.front())) return false;
    return std::ranges::all_of(key, [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// The value as the file means it: between matching quotes untouched, else
// cut at the first " #" comment.
std::string_view value_of(std::string_view raw) {
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
        return raw.substr(1, raw.size() - 2);
    }
    if (const std::size_t comment = raw.find(" #"); comment != std::string_view::npos) {
        return text::trim(raw.substr(0, comment));
    }
    return raw;
}

struct Declaration {
    std::string_view key;
    std::string_view value;
};

std::optional<Declaration> declaration_of(std::string_view line) {
    line = text::trim(line);
    if (line.empty() || line.starts_with('#')) return std::nullopt;
    if (line.size() > 6 && line.starts_with("export ")) line = text::trim_start(line.substr(7));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = text::trim(line.substr(0, equals));
    if (!is_key(key)) return std::nullopt;
    return Declaration{key, value_of(text::trim(line.substr(equals + 1)))};
}

}  // namespace

std::uint8_t dotenv_rank(std::string_view file_name, std::uint8_t base_rank) {
    struct Rule {
        std::string_view text;
        int shift;
        bool fixed;
    };
    static constexpr Rule kRules[] = {
        {"example", 5, true}, {"template", 5, true}, {"sample", 5, true}, {"production", 8, false},
        {".prod", 8, false},  {"staging", 4, false}, {".stage", 4, false}, {".local", -5, false},
        {".test", -8, false}, {".dev", -8, false},
    };
    for (const Rule& rule : kRules) {
        if (file_name.find(rule.text) == std::string_view::npos) continue;
        if (rule.fixed) return static_cast<std::uint8_t>(rule.shift);
        return static_cast<std::uint8_t>(std::clamp(base_rank + rule.shift, 0, 255));
    }
    return base_rank;
}

std::vector<NamedEnvSource> parse_dotenv_file(const std::filesystem::path& path, const std::filesystem::path& root,
                                              std::uint8_t base_rank, bool env_rc) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    Result<std::string> content = platform::read_file(path);
    if (!content || !text::is_valid_utf8(*content)) return {};
    const std::string relative = relative_source_path(path, root);
    const FileMtimeInfo mtime = file_mtime_info(path);
    const std::size_t slash = relative.rfind('/');
    const std::string_view file_name =
        slash == std::string::npos ? std::string_view(relative) : std::string_view(relative).substr(slash + 1);
    const EnvSourceKind kind = env_rc ? EnvSourceKind::EnvRc : EnvSourceKind::DotEnv;
    const std::uint8_t rank = env_rc ? base_rank : dotenv_rank(file_name.empty() ? relative : file_name, base_rank);

    std::vector<NamedEnvSource> found;
    std::string_view rest = *content;
    for (std::uint32_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::optional<Declaration> declaration = declaration_of(line);
        if (!declaration) continue;
        EnvValueState state;
        if (!declaration->value.empty()) state = {EnvValueState::Kind::Plain, env_value_hash(declaration->value)};
        found.push_back({.name = std::string(declaration->key),
                         .source = {.kind = kind,
                                    .path = relative,
                                    .line = number,
                                    .mtime = mtime.mtime,
                                    .mtime_age_days = mtime.age_days,
                                    .git_age_days = std::nullopt,
                                    .value_present = state,
                                    .precedence_rank = rank}});
    }
    return found;
}

}  // namespace corv::analyzer::findings
