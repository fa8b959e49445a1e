// The pieces every env-truth reader shares: the file it is handed (and the
// root its reads stay inside), the path and time stamped on each site, the
// site itself, and the grouping of all sites by variable name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_source_facts.h"

namespace corv::analyzer::findings {

struct EnvFileInput {
    std::filesystem::path path;
    std::filesystem::path root;      // recorded paths are relative to it
    std::filesystem::path boundary;  // the file is read only when it resolves inside it
};

// The whole file as UTF-8 text: a regular file that resolves, after links,
// inside the boundary; anything else gives none.
std::optional<std::string> read_env_file_text(const EnvFileInput& file);

// What every site of one file carries.
struct EnvFileStamp {
    std::string path;
    FileMtimeInfo time;
};
EnvFileStamp stamp_of(const EnvFileInput& file);

NamedEnvSource env_site(std::string name, EnvSourceKind kind, std::uint8_t rank, const EnvFileStamp& stamp,
                        std::optional<std::uint32_t> line, EnvValueState state);

// `empty` for the empty text, else `plain` over its hash.
EnvValueState plain_or_empty(std::string_view value);

// A whole env file imported by a compose file: a marker site under
// "__env_file__" whose reference names the file as written.
void push_env_file_marker(std::string_view reference, const EnvFileStamp& compose_file, std::uint8_t rank,
                          std::vector<NamedEnvSource>& out);

// An ASCII letter or "_", then ASCII letters, digits or "_".
bool is_env_variable_name(std::string_view name);

// `value` without one pair of matching double or single quotes around it.
std::string_view without_matching_quotes(std::string_view value);

// Names of two or more characters that begin and end with "__" stand for
// whole files or objects, never for one variable.
bool is_reserved_env_name(std::string_view name);

// Each name's sites in the order they were found.
std::unordered_map<std::string, std::vector<EnvSource>> group_sources_by_name(std::vector<NamedEnvSource> sites);

}  // namespace corv::analyzer::findings
