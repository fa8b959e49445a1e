#include "snapshot/git_facts.h"

#include <vector>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "snapshot/git_state.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// A git answer is usable when git succeeded and printed valid UTF-8; its
// value is then the trimmed output, possibly empty.
std::optional<std::string> git_answer(const fs::path& work_tree, const std::vector<std::string>& args) {
    auto output = run_git(work_tree, args);
    if (!output || !text::is_valid_utf8(*output)) return std::nullopt;
    return std::string(text::trim(*output));
}

std::vector<std::string_view> split_on_slash(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t slash = text.find('/');
        pieces.push_back(text.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        text.remove_prefix(slash + 1);
    }
}

std::optional<std::string> last_two_pieces(const std::vector<std::string_view>& pieces) {
    if (pieces.size() < 2) return std::nullopt;
    return std::string(pieces[pieces.size() - 2]) + "/" + std::string(pieces.back());
}

}  // namespace

std::optional<std::string> git_head_commit(const std::string& directory) {
    return git_answer(directory, {"rev-parse", "HEAD"});
}

std::string sanitize_ref_for_path(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == ' ' || c == '/' || c == ':' || c == '\\') c = '_';
    }
    return std::string(text::trim(result));
}

std::string strip_remote_credentials(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end != std::string_view::npos) {
        const std::size_t authority_start = scheme_end + 3;
        std::string_view rest = url.substr(authority_start);
        // Query and fragment may carry access tokens too; no repository name lives there.
        rest = rest.substr(0, rest.find_first_of("?#"));
        const std::size_t authority_end = rest.find('/');
        const std::size_t at = rest.substr(0, authority_end).rfind('@');
        if (at != std::string_view::npos) rest.remove_prefix(at + 1);
        return std::string(url.substr(0, authority_start)) + std::string(rest);
    }
    // scp-like "user@host:path": only a user with a password is secret.
    const std::size_t at = url.find('@');
    const std::size_t first_slash = url.find('/');
    if (at != std::string_view::npos && (first_slash == std::string_view::npos || at < first_slash) &&
        url.substr(0, at).find(':') != std::string_view::npos) {
        return std::string(url.substr(at + 1));
    }
    return std::string(url);
}

std::optional<std::string> remote_repo_name(std::string_view url) {
    std::string_view name = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
    while (name.ends_with(".git")) name.remove_suffix(4);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> remote_owner_repo(std::string_view url) {
    if (url.ends_with(".git")) url.remove_suffix(4);
    if (url.starts_with("git@")) {
        const std::string_view after_user = url.substr(4);
        const std::size_t colon = after_user.find(':');
        if (colon != std::string_view::npos) return last_two_pieces(split_on_slash(after_user.substr(colon + 1)));
    }
    const std::vector<std::string_view> pieces = split_on_slash(url);
    if (pieces.size() < 2) return std::nullopt;
    const std::string_view owner = pieces[pieces.size() - 2];
    if (owner.empty() || owner.find(':') != std::string_view::npos) return std::nullopt;
    return last_two_pieces(pieces);
}

GitInfo collect_git_info(const fs::path& path) {
    GitInfo info;
    if (path.empty()) return info;
    const auto work_tree = discover_git_workdir(path);
    if (!work_tree) return info;

    if (auto remote = git_answer(*work_tree, {"remote", "get-url", "origin"})) {
        const std::string url = strip_remote_credentials(text::trim(*remote));
        info.repo = remote_repo_name(url);
        info.owner_repo = remote_owner_repo(url);
    }
    info.branch = git_answer(*work_tree, {"rev-parse", "--abbrev-ref", "HEAD"});
    info.commit = git_answer(*work_tree, {"rev-parse", "--short", "HEAD"});
    if (info.branch) {
        std::string scan_id = sanitize_ref_for_path(*info.branch);
        if (info.commit) scan_id += "@" + sanitize_ref_for_path(*info.commit);
        info.scan_id = std::move(scan_id);
    }
    return info;
}

}  // namespace corv::snapshot
