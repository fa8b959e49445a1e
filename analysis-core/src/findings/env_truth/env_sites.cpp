/*
 * Turns one input file into the parts of an env record: checked text, a stamp of path and time,
 * and sites that carry a copy of that stamp. A reader gets the text first, stamps the file once,
 * then builds one site per declaration with the state its value calls for. The helpers keep no
 * state between calls, and the grouping at the end consumes the list of sites.
 */
#include "findings/env_truth/env_sites.h"

#include <algorithm>
#include <utility>

#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::analyzer::findings {

std::optional<std::string> read_env_file_text(const EnvFileInput& file) {
    Result<std::string> text = fs_utils::read_file_within_root(file.boundary, file.path);
    // A failed read and text that is not UTF-8 end alike, so a caller cannot tell them apart.
    if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

EnvFileStamp stamp_of(const EnvFileInput& file) {
    return {relative_source_path(file.path, file.root), file_mtime_info(file.path)};
}

NamedEnvSource env_site(std::string name, EnvSourceKind kind, std::uint8_t rank, const EnvFileStamp& stamp,
                        std::optional<std::uint32_t> line, EnvValueState state) {
    return {.name = std::move(name),
            .source = {.kind = kind,
                       .path = stamp.path,
                       .line = line,
                       .mtime = stamp.time.mtime,
                       .mtime_age_days = stamp.time.age_days,
                       .git_age_days = std::nullopt,
                       .value_present = std::move(state),
                       .precedence_rank = rank}};
}

EnvValueState plain_or_empty(std::string_view value) {
    if (value.empty()) return {};
    return {EnvValueState::Kind::Plain, env_value_hash(value)};
}

void push_env_file_marker(std::string_view reference, const EnvFileStamp& compose_file, std::uint8_t rank,
                          std::vector<NamedEnvSource>& out) {
    // The name passes is_reserved_env_name, which keeps the marker distinguishable from a real
    // variable.
    out.push_back(env_site("__env_file__", EnvSourceKind::DockerComposeEnvFile, rank, compose_file, std::nullopt,
                           {EnvValueState::Kind::EnvFrom, std::string(reference)}));
}

bool is_env_variable_name(std::string_view name) {
    const auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !start(name.front())) return false;
    return std::ranges::all_of(name, [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

std::string_view without_matching_quotes(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends: `"` stays as it is, `'a'`
    // becomes `a`, and `"a'` is unchanged. The result is a view into the caller's text.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool is_reserved_env_name(std::string_view name) {
    return name.size() >= 2 && name.starts_with("__") && name.ends_with("__");
}

std::unordered_map<std::string, std::vector<EnvSource>> group_sources_by_name(std::vector<NamedEnvSource> sites) {
    std::unordered_map<std::string, std::vector<EnvSource>> grouped;
    // The first sight of a name creates its empty vector.
    for (NamedEnvSource& site : sites) grouped[std::move(site.name)].push_back(std::move(site.source));
    return grouped;
}

}  // namespace corv::analyzer::findings
