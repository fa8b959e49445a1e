/*
 * Walks the given roots with a stack of directories, classifies the regular files found by name
 * and relative path, and collects them in one list per class. Control runs from discover_env_files
 * through walk_root to classify_env_file and add. The roots share one EnvFileSets, so each list
 * holds files in root order and, within a root, in walk order. No file content is read here.
 */
#include "findings/env_truth/env_discovery.h"

#include <algorithm>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

namespace fs = std::filesystem;

// Names are compared with their case, so "build" is skipped but "Build" is walked. The walk tests
// only directories below a root, so a root that is itself called "dist" is still walked.
bool is_skipped_directory(std::string_view name) {
    for (std::string_view skipped : {".git", ".corvane", "node_modules", "target", "dist", "build", ".next", ".turbo",
                                     ".cargo", ".venv", "venv", "__pycache__", ".mypy_cache", ".pytest_cache",
                                     ".idea", ".vscode"}) {
        if (name == skipped) return true;
    }
    return false;
}

bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> endings) {
    return std::ranges::any_of(endings, [&](std::string_view ending) { return text.ends_with(ending); });
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> starts) {
    return std::ranges::any_of(starts, [&](std::string_view start) { return text.starts_with(start); });
}

bool is_yaml(std::string_view name) { return ends_with_any(name, {".yml", ".yaml"}); }

// Compares whole path components, the file name included. "infra/k8s/api.yaml" yields "infra",
// then "k8s", which matches; "k8s-old/api.yaml" does not match. The case must match too, as the
// path is not lower-cased.
bool has_deploy_segment(std::string_view relative_path) {
    std::string_view rest = relative_path;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        for (std::string_view name : {"k8s", "helm", "chart", "deploy", "manifests", "kubernetes", "deployment",
                                      "deployments"}) {
            if (segment == name) return true;
        }
        if (slash == std::string_view::npos) return false;
        rest.remove_prefix(slash + 1);
    }
}

void add(EnvFileSets& sets, EnvFileClass file_class, bool helm_values, EnvFileInput file) {
    switch (file_class) {
        case EnvFileClass::DotEnv: sets.dotenv.push_back(std::move(file)); break;
        case EnvFileClass::EnvRc: sets.env_rc.push_back(std::move(file)); break;
        case EnvFileClass::Dockerfile: sets.dockerfiles.push_back(std::move(file)); break;
        case EnvFileClass::Compose: sets.compose.push_back(std::move(file)); break;
        case EnvFileClass::Workflow: sets.workflows.push_back(std::move(file)); break;
        case EnvFileClass::TauriConf: sets.tauri_conf.push_back(std::move(file)); break;
        case EnvFileClass::PackageJson: sets.package_json.push_back(std::move(file)); break;
        case EnvFileClass::Sops: sets.sops.push_back(std::move(file)); break;
        case EnvFileClass::Kubernetes:
            // A values file goes into both lists. The copy must come first, because the move below
            // leaves `file` without its content.
            if (helm_values) sets.helm_values.push_back(file);
            sets.kubernetes.push_back(std::move(file));
            break;
    }
}

// The prefix is compared as text, not by path component: "app" keeps "app/.env" as well as
// "apps/.env". An empty list keeps everything.
bool kept_by_paths(std::string_view relative_path, const std::vector<std::string>& paths) {
    return paths.empty() ||
           std::ranges::any_of(paths, [&](const std::string& prefix) { return relative_path.starts_with(prefix); });
}

// A directory's own files are added before those of its subdirectories, since subdirectories wait
// on the stack until the loop comes round again. The path filter applies to files alone, so
// directories outside `paths` are still walked.
void walk_root(const fs::path& root, const fs::path& first_root, const std::vector<std::string>& paths,
               EnvFileSets& sets) {
    std::vector<fs::path> directories{root};
    while (!directories.empty()) {
        const fs::path directory = std::move(directories.back());
        directories.pop_back();
        std::error_code error;
        fs::directory_iterator entries(directory, fs::directory_options::skip_permission_denied, error);
        if (error) continue;
        std::vector<fs::directory_entry> children;
        // A failing increment turns the iterator into the end iterator. The loop then stops, and
        // the entries listed up to that point are still processed.
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            if (error) break;
            children.push_back(*entries);
        }
        // The file system lists entries in no specified order; sorting makes the result
        // repeatable.
        std::ranges::sort(children, {}, [](const fs::directory_entry& entry) { return entry.path().filename(); });
        std::vector<fs::path> subdirectories;
        for (const fs::directory_entry& entry : children) {
            // The status is that of the entry itself, not of a link's target. A link therefore
            // counts as neither directory nor regular file and is dropped, which also keeps the
            // walk out of link cycles.
            const fs::file_status status = entry.symlink_status(error);
            if (error) continue;
            const std::string file_name = entry.path().filename().native();
            if (fs::is_directory(status)) {
                if (!is_skipped_directory(file_name)) subdirectories.push_back(entry.path());
                continue;
            }
            if (!fs::is_regular_file(status)) continue;
            const std::string relative = relative_source_path(entry.path(), root);
            if (!kept_by_paths(relative, paths)) continue;
            // A name that is not valid UTF-8 becomes empty and so matches no class.
            const std::string name = text::is_valid_utf8(file_name) ? text::to_lower(file_name) : std::string();
            bool helm_values = false;
            if (const std::optional<EnvFileClass> file_class = classify_env_file(name, relative, helm_values)) {
                add(sets, *file_class, helm_values, {entry.path(), first_root, root});
            }
        }
        // Pushed in reverse so that directories are walked in name order.
        for (auto sub = subdirectories.rbegin(); sub != subdirectories.rend(); ++sub) directories.push_back(*sub);
    }
}

}  // namespace

// The first matching rule wins, so the order of the tests matters: "deploy/docker-compose.yml" is
// Compose although it lies in a deploy directory, and "k8s/db.sops.yaml" is Kubernetes, while
// "config/db.sops.yaml" reaches the Sops rule.
std::optional<EnvFileClass> classify_env_file(std::string_view n, std::string_view p, bool& helm_values) {
    helm_values = false;
    // Editor and backup leftovers such as ".env.swp" are excluded here and fall through to the
    // later rules.
    if ((n == ".env" || n.starts_with(".env.")) && !ends_with_any(n, {".swp", ".bak", "~"})) return EnvFileClass::DotEnv;
    if (n == ".envrc") return EnvFileClass::EnvRc;
    if (n == "dockerfile" || n.starts_with("dockerfile.") || n.ends_with(".dockerfile")) return EnvFileClass::Dockerfile;
    if ((n.starts_with("docker-compose") && is_yaml(n)) || n == "compose.yml" || n == "compose.yaml") {
        return EnvFileClass::Compose;
    }
    if (p.find(".github/workflows/") != std::string_view::npos && is_yaml(n)) return EnvFileClass::Workflow;
    if (n == "tauri.conf.json") return EnvFileClass::TauriConf;
    if (n == "package.json") return EnvFileClass::PackageJson;
    if (is_yaml(n) && (has_deploy_segment(p) || starts_with_any(n, {"values", "kustomization", "deployment",
                                                                    "statefulset", "daemonset", "configmap",
                                                                    "secret"}))) {
        // "values-prod.yaml" sets the flag; "k8s/api.yaml" is Kubernetes without it.
        helm_values = n.starts_with("values");
        return EnvFileClass::Kubernetes;
    }
    if (ends_with_any(n, {".sops.yaml", ".sops.yml", ".sops.json", ".sops.env", ".enc.yaml", ".enc.yml"})) {
        return EnvFileClass::Sops;
    }
    return std::nullopt;
}

EnvFileSets discover_env_files(const std::vector<fs::path>& roots, const std::vector<std::string>& paths) {
    EnvFileSets sets;
    for (const fs::path& root : roots) {
        std::error_code error;
        if (!fs::is_directory(root, error)) continue;
        // `roots.front()` is evaluated only inside the loop, so an empty list of roots gives empty
        // sets.
        walk_root(root, roots.front(), paths, sets);
    }
    return sets;
}

}  // namespace corv::analyzer::findings
