#include "scan/root_setup.h"

#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "lang/js/js_packages.h"
#include "lang/python/resolve_python.h"
#include "lang/registry.h"
#include "platform/stdio.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Added to a given extension set so that manifests, docs and the other
// languages are still seen; components too, which no stack rule may miss
// (a workspace without a root config still holds them).
constexpr std::string_view kWidenedExtensions[] = {
    "go",   "dart",  "sh",   "bash", "zsh",   "fish", "mk",  "make", "zig",  "zon",    "toml", "md",    "markdown",
    "mdx",  "json",  "jsonc", "yaml", "yml",  "swift", "kt",  "kts",  "css", "scss",   "sass", "less",  "html",
    "htm",  "svelte", "vue",  "astro"};

std::optional<ExtensionSet> widened_extensions(const std::optional<ExtensionSet>& given) {
    if (!given) return std::nullopt;
    std::vector<std::string> all = given->in_probe_order;
    all.insert(all.end(), std::begin(kWidenedExtensions), std::end(kWidenedExtensions));
    return make_extension_set(all);
}

// The analysed extensions a detected stack's set leaves out: the walk counts
// their files, so that the scan can say what it did not read.
std::optional<ExtensionSet> left_out_by_stack(const ScanConfig& config, const std::optional<ExtensionSet>& walked) {
    if (!config.detected_stack || !walked) return std::nullopt;
    std::vector<std::string> left_out;
    for (std::string_view extension : analysed_extensions()) {
        if (!contains(*walked, extension)) left_out.emplace_back(extension);
    }
    if (left_out.empty()) return std::nullopt;
    return make_extension_set(left_out);
}

}  // namespace

RootSetup prepare_root(const fs::path& root, const ScanContext& context, RootWalk walked) {
    const ScanConfig& config = context.config;
    RootSetup setup;
    setup.canonical_root = fs_utils::canonical_or_given(root);
    WalkSettings& walk = setup.walk;
    walk.ignore = build_ignore_globset(config.ignore_patterns, setup.canonical_root);
    // A cache placed inside the root (CORV_CACHE_DIR=rc run from the root)
    // is never part of what is scanned: the snapshot would index itself.
    // When the cache is the root itself, only its own areas are left out.
    std::error_code error;
    const fs::path cache = fs::weakly_canonical(fs_utils::cache_base_dir(), error);
    if (!error && paths::starts_with(cache.native(), setup.canonical_root.native())) {
        if (cache != setup.canonical_root) {
            add_ignore_path(walk.ignore, cache);
        } else {
            for (const char* area : {"projects", "locks"}) add_ignore_path(walk.ignore, cache / area);
        }
    }
    walk.extensions = widened_extensions(context.extensions);
    walk.counted_when_left_out = left_out_by_stack(config, walk.extensions);
    if (config.max_depth) walk.max_depth = static_cast<std::size_t>(*config.max_depth);
    walk.show_hidden = config.show_hidden;
    walk.scan_all = config.scan_all;
    walk.respect_git_ignore = config.respect_git_ignore && !config.scan_all;
    if (config.verbose) platform::write_stderr("[corvane][debug] analyzing root " + paths::from_native(root) + "\n");
    const fs::path boundary = snapshot::resolution_boundary(setup.canonical_root);
    // The work tree, the aliases and the Python roots are found side by side:
    // each reads files of its own.
    std::vector<fs::path> python_roots;
    std::vector<WorkspaceCrate> rust_crates;
    const std::function<void()> steps[] = {
        [&] {
            if (walk.respect_git_ignore) setup.work_tree = snapshot::discover_git_workdir(root);
            if (setup.work_tree && walked == RootWalk::ahead) {
                setup.git_ignore =
                    std::async(std::launch::async, open_git_ignore_check, *setup.work_tree, IndexRead::ahead);
            }
        },
        [&] { setup.js_aliases = load_js_aliases(setup.canonical_root, boundary); },
        [&] { python_roots = detect_python_roots(setup.canonical_root, config.py_roots); },
        [&] { rust_crates = find_workspace_crates(setup.canonical_root); },
    };
    side_by_side::run_steps(steps);
    setup.file_context = {.root = setup.canonical_root,
                          .python_roots = std::move(python_roots),
                          .python_stdlib = context.python_stdlib,
                          .js_settings = context.analyser.command_filters,
                          .rust = lang::rust::make_rust_settings(context.analyser.command_macros),
                          .rust_crates = std::move(rust_crates),
                          .resolver = {.extensions = walk.extensions,
                                       .boundary = boundary,
                                       .probes = context.probes,
                                       .js_packages = std::make_shared<JsPackages>(setup.canonical_root, boundary)},
                          .js_aliases = setup.js_aliases.get(),
                          .search_text = config.search_text};
    return setup;
}

std::string relative_record_path(const fs::path& file, const fs::path& canonical_root) {
    std::optional<std::string_view> relative = paths::strip_prefix(file.native(), canonical_root.native());
    return paths::to_slash(text::from_utf8_lossy(relative ? *relative : std::string_view(file.native())));
}

}  // namespace corv::analyzer
