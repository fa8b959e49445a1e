/*
 * Turns a recorded path into file text through one shared routine, read_input, which both public
 * readers call with a different Form. It checks the path's shape, places it under a root,
 * canonicalises it, tests it against the canonical roots and only then reads it and checks for
 * UTF-8. The roots come from scanned_roots, which must have filled `canonical`: with that list
 * empty, no path counts as inside.
 */
#include "passes/semantic/semantic_input.h"

#include <system_error>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "support/file_text.h"
#include "support/project_files.h"

namespace corv::analyzer::semantic {

namespace fs = std::filesystem;

namespace {

enum class Form { strict, lenient };

// Keeps the kind of the cause, so callers can still branch on it, but replaces its message.
Error message_over(const Error& cause, std::string message) { return Error::custom(cause.kind, std::move(message)); }

Result<std::optional<std::string>> read_input(const ScannedRoots& roots, std::string_view path, Form form) {
    if (path.empty()) return Error::custom(ErrorKind::InvalidInput, "empty path supplied to semantic input validator");
    if (paths::has_parent_dir_component(path)) {
        return Error::custom(ErrorKind::InvalidInput,
                             "parent-dir traversal in semantic input path: " + std::string(path));
    }
    fs::path located = paths::to_native(path);
    if (!located.is_absolute()) {
        if (const fs::path* root = recorded_root_of(roots.roots, path)) located = *root / located;
    }
    // A file's canonical form from its folder's: a full canonicalisation
    // costs a readlink per component of every file read.
    std::optional<fs::path> probed = roots.folders->canonical_once(located);
    std::error_code error;
    const fs::path canonical = probed ? std::move(*probed) : fs::canonical(located, error);
    // `error` stays clear when the probe answered. Lenient forgives only a missing file; a
    // permission failure, say, is an error in both forms.
    if (error) {
        if (form == Form::lenient && error == std::errc::no_such_file_or_directory) return std::optional<std::string>{};
        return message_over(Error::from_errno(error.value()), "canonicalize semantic input path " + std::string(path));
    }
    // Compares canonical forms, so a symlink under a root that points elsewhere is judged by its
    // target.
    bool inside = false;
    for (const fs::path& root : roots.canonical)
        inside = inside || paths::starts_with(canonical.native(), root.native());
    if (!inside) {
        if (form == Form::lenient) return std::optional<std::string>{};
        return Error::custom(ErrorKind::PermissionDenied,
                             "semantic input path escapes the scanned roots: " + std::string(path));
    }
    const std::string shown = "read semantic input " + paths::from_native(canonical);
    Result<std::string> text = read_file_bytes(canonical);
    if (!text) return message_over(text.error(), shown);
    if (!text::is_valid_utf8(*text)) return Error::custom(ErrorKind::InvalidData, shown);
    return std::optional<std::string>(std::move(text).value());
}

}  // namespace

ScannedRoots scanned_roots(std::vector<fs::path> roots) {
    ScannedRoots scanned;
    scanned.roots = std::move(roots);
    for (const fs::path& root : scanned.roots) {
        std::error_code error;
        fs::path canonical = fs::canonical(root, error);
        // A root that fails stays in `roots` only, so the two lists may differ in length and must
        // not be paired by index.
        if (!error) scanned.canonical.push_back(std::move(canonical));
    }
    return scanned;
}

Result<std::string> read_semantic_input(const ScannedRoots& roots, std::string_view path) {
    Result<std::optional<std::string>> text = read_input(roots, path, Form::strict);
    if (!text) return text.take_error();
    // The double dereference relies on read_input returning an empty optional only in the lenient
    // form.
    return std::move(**text);
}

Result<std::optional<std::string>> read_semantic_input_if_present(const ScannedRoots& roots, std::string_view path) {
    return read_input(roots, path, Form::lenient);
}

}  // namespace corv::analyzer::semantic
