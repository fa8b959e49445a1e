#include "support/path_confinement.h"

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "support/file_text.h"

namespace corv::analyzer {

namespace fs = std::filesystem;


RootConfinement::RootConfinement(const fs::path& root) {
    std::error_code error;
    canonical_root_ = fs::canonical(root, error);
    if (error) canonical_root_ = root;
}

RootConfinement RootConfinement::of_canonical_root(fs::path root) {
    RootConfinement confinement;
    confinement.canonical_root_ = std::move(root);
    return confinement;
}

namespace {

// The canonical form of `path` from that of its folder: the folder's joined
// with the last component, unless that is a symbolic link (or no plain name).
Result<fs::path> canonical_in(const fs::path& path, const fs::path* canonical_folder) {
    std::error_code error;
    if (canonical_folder && path.has_filename() && path.filename() != ".") {
        const fs::file_status status = fs::symlink_status(path, error);
        if (error) return Error::from_errno(error.value());
        if (!fs::is_symlink(status)) return *canonical_folder / path.filename();
    }
    fs::path canonical = fs::canonical(path, error);
    if (error) return Error::from_errno(error.value());
    return canonical;
}

}  // namespace

Result<ConfinedPath> RootConfinement::resolve(const fs::path& path, const fs::path* canonical_folder) const {
    const std::string& text = path.native();
    if (text.empty()) return Error::custom(ErrorKind::InvalidInput, "path is empty");
    if (text.find('\0') != std::string::npos) return Error::custom(ErrorKind::InvalidInput, "path contains NUL byte");
    for (const fs::path& component : path) {
        if (component == "..") return Error::custom(ErrorKind::InvalidInput, "path contains '..' component");
    }
    Result<fs::path> resolved = canonical_in(path, canonical_folder);
    if (!resolved) return resolved.take_error();
    fs::path canonical = std::move(*resolved);
    if (!paths::starts_with(canonical.native(), canonical_root_.native())) {
        return Error::custom(ErrorKind::PermissionDenied, "path escapes allowed root: " + paths::from_native(canonical) +
                                                               " (root: " + paths::from_native(canonical_root_) + ")");
    }
    return ConfinedPath{std::move(canonical), canonical_root_};
}

Result<std::string> RootConfinement::read_text(const fs::path& path, const fs::path* canonical_folder) const {
    Result<ConfinedPath> confined = resolve(path, canonical_folder);
    if (!confined) return confined.take_error();
    Result<std::string> content = read_file_bytes(confined->path);
    if (!content) return content;
    if (!text::is_valid_utf8(*content)) {
        return Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    }
    return content;
}

Result<ConfinedPath> resolve_path_within_root(const fs::path& root, const fs::path& path) {
    return RootConfinement(root).resolve(path);
}

Result<std::string> check_file_within_root(const fs::path& root, const fs::path& path) {
    return RootConfinement(root).read_text(path);
}

}  // namespace corv::analyzer
