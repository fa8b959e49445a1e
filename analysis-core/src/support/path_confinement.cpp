/*
 * Turns a requested path into a canonical one found to lie under a canonical root, and opens or
 * reads a file only after that. The path's text is checked first, then its canonical form is found
 * here or taken from the caller, and `confine` decides whether it may pass. The readers and
 * openers of `RootConfinement` start from the `ConfinedPath` this gives, so a refusal returns
 * before the file is opened. `open_in_folder` compares no root: it relies on the folder descriptor
 * it is given.
 */
#include "support/path_confinement.h"

#include <fcntl.h>

#include <cerrno>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "support/file_text.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

RootConfinement::RootConfinement(const fs::path& root) {
    std::error_code error;
    canonical_root_ = fs::canonical(root, error);
    // `fs::canonical` gives an empty path on failure, so the root as given is put back and later
    // paths are compared with that spelling.
    if (error) canonical_root_ = root;
}

RootConfinement RootConfinement::of_canonical_root(fs::path root) {
    RootConfinement confinement;
    confinement.canonical_root_ = std::move(root);
    return confinement;
}

namespace {

Result<void> check_path_text(const fs::path& path) {
    const std::string& text = path.native();
    if (text.empty()) return Error::custom(ErrorKind::InvalidInput, "path is empty");
    // A system call reads a path only up to a NUL, so the name opened would be shorter than the
    // one checked.
    if (text.find('\0') != std::string::npos) return Error::custom(ErrorKind::InvalidInput, "path contains NUL byte");
    // Compared by whole component: "a/../b" is refused, while "a..b" passes.
    for (const fs::path& component : path) {
        if (component == "..") return Error::custom(ErrorKind::InvalidInput, "path contains '..' component");
    }
    return success();
}

Result<std::string> read_utf8(const fs::path& canonical) {
    Result<std::string> content = read_file_bytes(canonical);
    if (!content) return content;
    if (!text::is_valid_utf8(*content)) {
        return Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    }
    return content;
}

}  // namespace

bool RootConfinement::holds(const fs::path& canonical) const {
    return paths::starts_with(canonical.native(), canonical_root_.native());
}

Result<ConfinedPath> RootConfinement::confine(fs::path canonical) const {
    if (!holds(canonical)) {
        return Error::custom(ErrorKind::PermissionDenied, "path escapes allowed root: " + paths::from_native(canonical) +
                                                               " (root: " + paths::from_native(canonical_root_) + ")");
    }
    return ConfinedPath{std::move(canonical), canonical_root_};
}

Result<ConfinedPath> RootConfinement::resolve(const fs::path& path) const {
    if (Result<void> checked = check_path_text(path); !checked) return checked.take_error();
    std::error_code error;
    // Each component must exist, so a missing file ends here with its errno. A relative path is
    // taken from the working directory, not from the root.
    fs::path canonical = fs::canonical(path, error);
    if (error) return Error::from_errno(error.value());
    return confine(std::move(canonical));
}

Result<std::string> RootConfinement::read_text(const fs::path& path) const {
    Result<ConfinedPath> confined = resolve(path);
    if (!confined) return confined.take_error();
    return read_utf8(confined->path);
}

Result<ConfinedPath> RootConfinement::confine_resolved(const fs::path& path, const fs::path& canonical) const {
    // `path` gets only the text checks and `canonical` only the root test; that the two name the
    // same file is the caller's part.
    if (Result<void> checked = check_path_text(path); !checked) return checked.take_error();
    return confine(canonical);
}

Result<std::string> RootConfinement::read_resolved_text(const fs::path& path, const fs::path& canonical) const {
    Result<ConfinedPath> confined = confine_resolved(path, canonical);
    if (!confined) return confined.take_error();
    return read_utf8(confined->path);
}

namespace {

// `path` (relative to the open `folder`, or absolute) opened for reading
// without following a link in its last component.
Result<platform::UniqueFd> open_unfollowed(int folder, const char* path) {
    // O_NOFOLLOW covers the last component only; links in earlier ones are still followed.
    // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting for one.
    platform::UniqueFd fd(::openat(folder, path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno);
    return fd;
}

// A canonical path holds no link; O_NOFOLLOW keeps one swapped in since from being followed.
Result<platform::UniqueFd> open_canonical(const fs::path& canonical) { return open_unfollowed(AT_FDCWD, canonical.c_str()); }

}  // namespace

Result<platform::UniqueFd> RootConfinement::open(const fs::path& path) const {
    Result<ConfinedPath> confined = resolve(path);
    if (!confined) return confined.take_error();
    return open_canonical(confined->path);
}

Result<std::string> RootConfinement::read_resolved_bytes(const fs::path& path, const fs::path& canonical) const {
    Result<ConfinedPath> confined = confine_resolved(path, canonical);
    if (!confined) return confined.take_error();
    Result<platform::UniqueFd> fd = open_canonical(confined->path);
    if (!fd) return fd.take_error();
    return platform::read_regular_file(fd->get());
}

Result<platform::UniqueFd> RootConfinement::open_resolved_folder(const fs::path& path, const fs::path& canonical) const {
    Result<ConfinedPath> confined = confine_resolved(path, canonical);
    if (!confined) return confined.take_error();
    // O_PATH gives a reference that `openat` can look names up from, without needing read
    // permission on the folder; O_DIRECTORY makes anything but a folder fail.
    platform::UniqueFd fd(::open(confined->path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return Error::from_errno(errno);
    return fd;
}

Result<platform::UniqueFd> open_in_folder(int folder, std::string_view name) {
    // The explicit length 2 keeps the NUL in the searched set, which a plain literal would end at.
    // A slash must be refused because `openat` ignores `folder` for an absolute name.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return Error::custom(ErrorKind::InvalidInput, "not a plain file name");
    }
    // A string_view need not end in NUL, so the name is copied for the C call.
    return open_unfollowed(folder, std::string(name).c_str());
}

Result<ConfinedPath> resolve_path_within_root(const fs::path& root, const fs::path& path) {
    return RootConfinement(root).resolve(path);
}

Result<std::string> check_file_within_root(const fs::path& root, const fs::path& path) {
    return RootConfinement(root).read_text(path);
}

}  // namespace corv::analyzer
