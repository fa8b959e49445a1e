/*
 * Reads the three manifests of one root independently, so a failure in one leaves the other
 * summaries intact, and merges the crate roots of several such summaries into one list. Each text
 * passes through read_manifest before its summarizer parses it.
 */
#include "passes/manifests/manifest_summaries.h"

#include <algorithm>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "passes/manifests/cargo_toml_summary.h"
#include "passes/manifests/package_json_summary.h"
#include "passes/manifests/pyproject_summary.h"
#include "support/fs_utils.h"
#include "support/toml_admission.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// The manifest's text; none when it is missing, unreadable, not UTF-8, or a
// link that leads out of the root.
std::optional<std::string> read_manifest(const fs::path& root, const char* name) {
    Result<std::string> text = fs_utils::read_file_within_root(root, root / name);
    if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
    // Only names ending in ".toml" take this extra check, which has to come before the text is
    // handed to a TOML summarizer.
    if (std::string_view(name).ends_with(".toml") && !fs_utils::admit_toml_text(*text, name)) return std::nullopt;
    return std::move(*text);
}

}  // namespace

snapshot::ManifestSummary summarize_manifests(const fs::path& root) {
    snapshot::ManifestSummary summary;
    summary.root = paths::from_native(root);
    if (std::optional<std::string> text = read_manifest(root, "package.json")) {
        summary.package_json = summarize_package_json(*text);
    }
    if (std::optional<std::string> text = read_manifest(root, "Cargo.toml")) {
        // Unlike the other two, this summarizer needs the directory as well, because crate roots
        // are derived from it.
        summary.cargo_toml = summarize_cargo_toml(*text, root);
    }
    if (std::optional<std::string> text = read_manifest(root, "pyproject.toml")) {
        summary.pyproject_toml = summarize_pyproject(*text);
    }
    return summary;
}

std::vector<std::string> collect_crate_roots(const std::vector<snapshot::ManifestSummary>& summaries) {
    std::vector<std::string> crate_roots;
    for (const snapshot::ManifestSummary& summary : summaries) {
        // A root without a parsed Cargo.toml contributes nothing.
        if (!summary.cargo_toml) continue;
        crate_roots.insert(crate_roots.end(), summary.cargo_toml->crate_roots.begin(),
                           summary.cargo_toml->crate_roots.end());
    }
    // Sorting has to come first, since std::unique drops only neighbouring repeats: "b/src",
    // "a/src", "b/src" becomes "a/src", "b/src".
    std::sort(crate_roots.begin(), crate_roots.end());
    crate_roots.erase(std::unique(crate_roots.begin(), crate_roots.end()), crate_roots.end());
    return crate_roots;
}

}  // namespace corv::analyzer
