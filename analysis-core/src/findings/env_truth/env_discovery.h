// Which files of the audited roots the env-truth readers get: a walk that
// skips build and dependency directories and follows no link, and a
// classification by file name and location, before any file is opened.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

enum class EnvFileClass { DotEnv, EnvRc, Dockerfile, Compose, Workflow, TauriConf, PackageJson, Kubernetes, Sops };

struct EnvFileSets {
    std::vector<EnvFileInput> dotenv;
    std::vector<EnvFileInput> env_rc;
    std::vector<EnvFileInput> dockerfiles;
    std::vector<EnvFileInput> compose;
    std::vector<EnvFileInput> kubernetes;
    std::vector<EnvFileInput> helm_values;  // also in `kubernetes`
    std::vector<EnvFileInput> workflows;
    std::vector<EnvFileInput> sops;
    std::vector<EnvFileInput> package_json;
    std::vector<EnvFileInput> tauri_conf;
};

// The class of a file named `name` (last component, lower-cased) at
// `relative_path` ("/" separators) below its root; none when no rule
// matches. `helm_values` is set for Kubernetes files that are values files.
std::optional<EnvFileClass> classify_env_file(std::string_view name, std::string_view relative_path,
                                              bool& helm_values);

// Files are recorded against the first root and read only inside the root
// they were found in. With `paths`, only files whose path below their root
// begins with one of them are kept. Unreadable roots and entries are
// skipped; each directory's entries are visited in name order.
EnvFileSets discover_env_files(const std::vector<std::filesystem::path>& roots, const std::vector<std::string>& paths);

}  // namespace corv::analyzer::findings
