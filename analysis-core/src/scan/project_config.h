// The project configuration file `.corvane/config.toml` of a scanned root:
// Tauri command settings, library mode and its example globs. A missing file
// is silent; an unreadable or invalid one gives one warning on stderr and
// every setting its default, so configuration never stops a run.
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "lang/js/command_filters.h"

namespace corv::analyzer {

struct TauriConfig {
    std::vector<std::string> command_macros;  // extra attributes marking a Rust command handler
    std::vector<std::string> dom_exclusions;
    std::vector<std::string> non_invoke_exclusions;
    std::vector<std::string> invalid_command_names;
};

struct AnalyzerConfig {
    std::optional<std::string> parser;  // type-checked only: CORVANE_PARSER chooses the parser
};

struct ProjectConfig {
    TauriConfig tauri;
    bool library_mode = false;
    std::vector<std::string> library_example_globs;
    AnalyzerConfig analyzer;
};

// Never fails: problems end in the defaults (with the warning above).
ProjectConfig load_project_config(const std::filesystem::path& root);

// The typed reading of a parsed document. Unknown keys are skipped; a known
// key of the wrong type fails the whole document.
Result<ProjectConfig> parse_project_config(const toml::table& document);

// Each set is its built-in names plus the configured ones.
js::CommandNameFilters build_command_name_filters(const std::vector<std::string>& dom_exclusions,
                                                  const std::vector<std::string>& non_invoke_exclusions,
                                                  const std::vector<std::string>& invalid_command_names);

}  // namespace corv::analyzer
