/*
 * Builds the idiom registry from the embedded catalogues plus the project's own. override_files
 * resolves and orders the candidate paths, and load_with_overrides merges them one after another
 * into a registry of its own. An error from either step travels up as a Result to
 * build_idiom_registry, which discards the partly merged registry and loads the embedded
 * catalogues again.
 */
#include "passes/semantic/override_catalogues.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "output/visible_text.h"
#include "passes/semantic/semantic_input.h"
#include "platform/stdio.h"
#include "support/toml_admission.h"

namespace corv::analyzer::semantic {

namespace {

namespace fs = std::filesystem;

// Keeps the kind the system error maps to, but replaces its text with one that names the operation
// and the path.
Error os_error(const std::error_code& code, std::string message) {
    return Error::custom(Error::from_errno(code.value()).kind, std::move(message));
}

// Compares part by part, not character by character: `a/x` comes before `a-b/x`, since `a` is less
// than `a-b`, although `-` sorts before `/` as a character. Resolved entries can lie at different
// depths, where the two orders differ.
bool component_less(const fs::path& a, const fs::path& b) {
    const std::vector<paths::Component> left = paths::components(a.native());
    const std::vector<paths::Component> right = paths::components(b.native());
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [](const paths::Component& x, const paths::Component& y) { return x.text < y.text; });
}

// The override files in apply order, or nothing when there is no directory.
Result<std::vector<fs::path>> override_files(const fs::path& project_root) {
    const fs::path dir = project_root / ".corvane" / "idioms";
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    // A status that cannot be read counts as no directory: the result is an empty list, without a
    // warning.
    if (error || !fs::exists(status)) return std::vector<fs::path>{};

    const fs::path canonical_dir = fs::canonical(dir, error);
    if (error) return os_error(error, "canonicalize idiom override dir " + paths::from_native(dir));
    const fs::path canonical_root = fs::canonical(project_root, error);
    // Both sides are resolved, so a link on the way to the directory is judged by where it leads.
    if (error || !paths::starts_with(canonical_dir.native(), canonical_root.native())) {
        return Error::custom(ErrorKind::PermissionDenied,
                             "idiom override dir escapes project root: " + paths::from_native(dir) + " -> " +
                                 paths::from_native(canonical_dir));
    }

    fs::directory_iterator listing(canonical_dir, error);
    if (error) return os_error(error, "read_dir " + paths::from_native(canonical_dir));
    std::vector<fs::path> kept;
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        const fs::path entry = canonical_dir / listing->path().filename();
        const fs::path canonical = fs::canonical(entry, error);
        if (error) return os_error(error, "canonicalize idiom override entry " + paths::from_native(entry));
        // Comes before the extension test, so an entry leading out of the directory fails the load
        // whatever its name.
        if (!paths::starts_with(canonical.native(), canonical_dir.native())) {
            return Error::custom(ErrorKind::PermissionDenied,
                                 "idiom override entry escapes override dir: " + paths::from_native(entry) + " -> " +
                                     paths::from_native(canonical));
        }
        // The extension is that of the resolved file, not of the link: `a.toml` linking to `a.txt`
        // is left out.
        if (paths::extension(paths::from_native(canonical)) == "toml") kept.push_back(canonical);
    }
    // A failing increment turns the iterator into the end iterator, so the loop just stops and the
    // error is seen only here.
    if (error) return Error::from_errno(error.value());
    std::sort(kept.begin(), kept.end(), component_less);
    return kept;
}

Result<IdiomRegistry> load_with_overrides(const fs::path& project_root) {
    Result<IdiomRegistry> registry = load_default_idiom_registry();
    if (!registry) return registry;
    Result<std::vector<fs::path>> files = override_files(project_root);
    if (!files) return files.take_error();
    const ScannedRoots root = scanned_roots({project_root});
    for (const fs::path& file : *files) {
        Result<std::string> text = read_semantic_input(root, paths::from_native(file));
        if (!text) return text.take_error();
        // A text refused here is passed over, and the files after it are still applied.
        if (!fs_utils::admit_toml_text(*text, paths::from_native(file))) continue;
        if (Result<void> applied = load_idiom_catalog(*registry, *text); !applied) {
            // The catalogue's message tells the table but not the file, so the path goes in front.
            return Error::custom(applied.error().kind, paths::from_native(file) + ": " + applied.error().message);
        }
    }
    return registry;
}

}  // namespace

IdiomRegistry build_idiom_registry(const fs::path& project_root) {
    Result<IdiomRegistry> registry = load_with_overrides(project_root);
    if (registry) return std::move(registry).value();
    platform::write_stderr("[corvane][warn] semantic: idiom registry failed to load (" +
                           output::visible(registry.error().message) + "); falling back to embedded defaults\n");
    Result<IdiomRegistry> embedded = load_default_idiom_registry();
    // Should the embedded catalogues fail as well, the passes still get a registry, an empty one.
    return embedded ? std::move(embedded).value() : IdiomRegistry{};
}

}  // namespace corv::analyzer::semantic
