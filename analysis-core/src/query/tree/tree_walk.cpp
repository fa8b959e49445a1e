/*
 * Walks one directory tree depth first with a stack of frames, one frame per open directory, and
 * gathers output lines, large files and totals in a single result. Each step takes the next entry
 * of the top frame and either records it, skips it or opens it as a new frame; a finished frame
 * tells its parent whether anything in it was shown. A directory's line is held back until then,
 * so directories with nothing to show leave no line. Between steps the stack of drawing prefixes
 * is one shorter than the stack of frames, because the root draws none.
 */
#include "query/tree/tree_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <unordered_set>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/walk.h"
#include "snapshot/git_state.h"

namespace corv::query::tree {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 32> kArtifactDirNames{
    "node_modules", ".pnpm-store", "vendor",     ".venv",      "venv",         "env",         "ENV",
    "target",       "dist",        "build",      "out",        "coverage",     ".tox",        ".mypy_cache",
    ".pytest_cache", ".gradle",    ".parcel-cache", ".next",   ".nuxt",        ".turbo",      ".cache",
    ".dart_tool",   ".terraform",  ".terraform.d", "Pods",     "DerivedData",  ".expo",       ".expo-shared",
    ".svelte-kit",  ".angular",    ".vercel",    ".serverless"};

// The name is converted to UTF-8 with losses and serves display, sorting and name tests. File
// access goes through path, which keeps the native bytes. A broken link is neither a directory nor
// a file.
struct Entry {
    fs::path path;  // the canonical directory joined with the name
    std::string name;
    bool is_dir = false;  // following links
    bool is_file = false;
    bool is_link = false;  // only a link's path needs resolving again
};

// How the entry now being walked was entered, and what its result means.
enum class Entered { artifact, ignored_probe, counted };

// The child fields describe the one directory opened from this frame and not yet closed. close_top
// reads them when that child is done, so enter must fill them before it pushes the child.
struct Frame {
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::size_t depth = 0;
    bool content = false;
    bool drops_errors = false;  // entered in show-ignored mode: its errors are dropped
    // About the child being walked:
    Entered child = Entered::counted;
    // Index in walk_.lines at which the child's own line belongs. It stays valid while the child
    // is open, since lines are only appended or inserted at or after it.
    std::size_t child_line_position = 0;
    TreeLine child_line;
};

// Folded to lower case because TreeConfig::extensions holds lower-case entries. A name without an
// extension gives an empty string, so an extension filter passes it only if the set holds one.
std::string lower_extension(std::string_view name) {
    const std::optional<std::string_view> extension = paths::extension(name);
    return extension ? text::ascii_lower(*extension) : std::string();
}

std::string text_of(const fs::path& path) { return paths::from_native(path); }

class Walker {
public:
    Walker(const fs::path& root, const TreeConfig& config) : config_(config) {
        std::error_code error;
        fs::path canonical = fs::canonical(root, error);
        // A failure here is not lost: open resolves the root again and returns the error from run.
        walk_.canonical_root = error ? root : canonical;
        root_text_ = text_of(walk_.canonical_root);
        // git_ stays empty when git rules are off or no work tree is found, and git_ignores then
        // answers false for every entry.
        if (config.use_gitignore) {
            if (std::optional<fs::path> work_tree = snapshot::discover_git_workdir(walk_.canonical_root)) {
                git_.emplace(analyzer::open_git_ignore_check(*work_tree));
            }
        }
    }

    Result<TreeWalk> run() {
        Result<std::optional<Frame>> first = open(walk_.canonical_root, false, 0, false);
        if (!first) return first.take_error();
        if (*first) stack_.push_back(std::move(**first));
        while (!stack_.empty()) {
            // A failed step ends the walk unless a frame that drops errors is on the stack; then
            // the loop goes on with the parent of that frame.
            if (Result<void> step = advance(); !step) {
                if (!unwind_to_error_sink()) return step.take_error();
            }
        }
        // A member is not moved implicitly on return, so the move is spelled out. It empties
        // walk_, so run serves one call per Walker.
        return std::move(walk_);
    }

private:
    bool depth_allows(std::size_t depth) const { return !config_.max_depth || depth < *config_.max_depth; }

    // Opens a directory for walking: none when it lies outside the root or
    // was walked already (links cannot lead out or loop). A directory reached
    // without a link is canonical already: resolving every level again would
    // make a deep tree cost the cube of its depth.
    Result<std::optional<Frame>> open(const fs::path& dir, bool through_link, std::size_t depth, bool drops_errors) {
        std::error_code error;
        const fs::path canonical = through_link || dir == walk_.canonical_root ? fs::canonical(dir, error) : dir;
        if (error) return Error::from_errno(error.value());
        if (!paths::starts_with(text_of(canonical), root_text_)) return std::optional<Frame>();
        // When a link and its target both lie under the root, the one met first in walk order is
        // walked and the later one gets no line.
        if (!visited_.insert(canonical.native()).second) return std::optional<Frame>();
        Frame frame;
        frame.depth = depth;
        frame.drops_errors = drops_errors;
        fs::directory_iterator it(canonical, error);
        if (error) return Error::from_errno(error.value());
        std::vector<std::pair<std::string, Entry>> listed;
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) break;
            Entry entry;
            entry.name = text::from_utf8_lossy(it->path().filename().native());
            if (entry.name.starts_with('.') && !config_.show_hidden && !analyzer::is_allowed_hidden_name(entry.name)) continue;
            std::error_code status_error;
            entry.is_link = it->is_symlink(status_error);
            // Follows links, so a link to a directory can be entered; open then resolves it and
            // checks where it leads.
            const fs::file_status status = fs::status(it->path(), status_error);
            entry.is_dir = !status_error && fs::is_directory(status);
            entry.is_file = !status_error && fs::is_regular_file(status);
            entry.path = canonical / it->path().filename();
            // Folded once per entry, so that the sort does not fold names again at each
            // comparison.
            std::string key = text::to_lower(entry.name);
            listed.emplace_back(std::move(key), std::move(entry));
        }
        // Directories come first, then names without regard to case: b.txt, A.txt and src become
        // src, A.txt, b.txt. Names that differ only in case keep the order in which they were
        // listed.
        std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
            if (a.second.is_dir != b.second.is_dir) return a.second.is_dir;
            return a.first < b.first;
        });
        for (auto& [key, entry] : listed) frame.entries.push_back(std::move(entry));
        return std::optional<Frame>(std::move(frame));
    }

    // One flag per open directory below the root, true when entries follow it in its parent. The
    // flags true, false give a bar column and then a blank column.
    std::string prefix() const {
        std::string out;
        for (const bool more : prefix_stack_) out += more ? "│   " : "    ";
        return out;
    }

    // A link is named by its target: a link "current" to the directory src gives the path src,
    // while its label still shows "current". A target outside the root falls back to the full path
    // of the entry, and a link to the root itself to the entry's name.
    std::string relative_path(const Entry& entry) const {
        std::error_code error;
        const fs::path canonical = entry.is_link ? fs::canonical(entry.path, error) : entry.path;
        const std::string full = text_of(error ? entry.path : canonical);
        const std::optional<std::string_view> rest = paths::strip_prefix(full, root_text_);
        if (!rest) return text_of(entry.path);
        return rest->empty() ? entry.name : std::string(*rest);
    }

    bool git_ignores(const Entry& entry) { return git_ && analyzer::git_check_ignored(*git_, entry.path); }

    // Walks the next entry of the top frame, or closes the frame.
    Result<void> advance() {
        // This reference points into stack_, which may reallocate when enter pushes a frame, so
        // each branch returns as soon as enter does.
        Frame& frame = stack_.back();
        if (frame.next == frame.entries.size()) return close_top();
        // Moved on before the entry is handled, so the frame resumes at the following entry
        // whether the child closes normally or is dropped after an error.
        const std::size_t i = ++frame.next;  // 1-based position
        const bool last = i == frame.entries.size();
        const Entry& entry = frame.entries[i - 1];
        const std::string label = prefix() + (last ? "└── " : "├── ") + entry.name;
        const std::string path = relative_path(entry);

        // Artifact mode consults neither the ignore rules nor git. A matching directory is
        // reported by path, without tree drawing, and is not entered; others are only searched.
        if (config_.find_artifacts) {
            if (!entry.is_dir) return {};
            if (is_artifact_dir_name(entry.name)) {
                walk_.lines.push_back(TreeLine{.loc = std::nullopt, .label = path, .path = path, .is_dir = true, .is_large = false});
                ++walk_.stats.directories;
                frame.content = true;
                return {};
            }
            if (depth_allows(frame.depth)) return enter(entry, !last, Entered::artifact, {});
            return {};
        }
        // Only entries that git ignores are shown. A directory that is not ignored is still
        // searched, without a line of its own, since ignored entries may lie deeper.
        // config_.ignore plays no part here.
        if (config_.show_ignored) {
            if (!git_ignores(entry)) {
                if (entry.is_dir && depth_allows(frame.depth)) return enter(entry, !last, Entered::ignored_probe, {});
                return {};
            }
            return process(entry, label, path, last);
        }
        if (analyzer::is_ignored_path(config_.ignore, entry.path)) return {};
        if (config_.use_gitignore && git_ignores(entry)) return {};
        return process(entry, label, path, last);
    }

    Result<void> process(const Entry& entry, const std::string& label, const std::string& path, bool last) {
        Frame& frame = stack_.back();
        std::optional<std::uint64_t> loc;
        // A file that the extension filter rejects, or that cannot be opened, has no loc, so it
        // gets no line and enters no total.
        if (entry.is_file && (!config_.extensions || config_.extensions->contains(lower_extension(entry.name)))) {
            loc = count_file_lines(entry.path);
            if (loc) {
                ++walk_.stats.files;
                ++walk_.stats.files_with_loc;
                walk_.stats.total_loc += *loc;
                // The threshold itself counts as large: with 1000, a file of exactly 1000 lines is
                // listed.
                if (*loc >= config_.loc_threshold) walk_.large_files.push_back(LargeFile{path, *loc});
            }
        }
        // The root frame has depth 0. With max_depth 1 its subdirectories are entered and their
        // files shown, but directories inside those end here without a line or a count.
        if (!entry.is_dir || !depth_allows(frame.depth)) {
            if (loc) {
                walk_.lines.push_back(TreeLine{.loc = loc, .label = label, .path = path, .is_dir = false,
                                               .is_large = *loc >= config_.loc_threshold});
                frame.content = true;
            }
            return {};
        }
        return enter(entry, !last, Entered::counted,
                     TreeLine{.loc = std::nullopt, .label = label, .path = path, .is_dir = true, .is_large = false});
    }

    // Opens the entry as a child frame, or leaves the stack as it was when the directory is
    // refused or cannot be read.
    Result<void> enter(const Entry& entry, bool more_siblings, Entered how, TreeLine line) {
        Frame& parent = stack_.back();
        const bool drops_errors = how == Entered::ignored_probe;
        parent.child = how;
        parent.child_line_position = walk_.lines.size();
        parent.child_line = std::move(line);
        // Each path below that pushes no frame must pop this again, or later labels would be drawn
        // one level too deep.
        prefix_stack_.push_back(more_siblings);
        Result<std::optional<Frame>> child = open(entry.path, entry.is_link, parent.depth + 1, drops_errors);
        if (!child) {
            prefix_stack_.pop_back();
            // The failed directory never became a frame, so unwind_to_error_sink could not find
            // its flag; the error has to be dropped here.
            if (drops_errors) return {};
            return child.take_error();
        }
        if (!*child) {
            prefix_stack_.pop_back();
            return {};
        }
        stack_.push_back(std::move(**child));
        return {};
    }

    // The top frame is done: its parent takes its result.
    Result<void> close_top() {
        // Read before the pop destroys the frame.
        const bool content = stack_.back().content;
        stack_.pop_back();
        if (stack_.empty()) return {};
        prefix_stack_.pop_back();
        Frame& parent = stack_.back();
        switch (parent.child) {
            case Entered::artifact:
                if (content) parent.content = true;
                break;
            case Entered::ignored_probe: break;
            case Entered::counted:
                if (content) {
                    ++walk_.stats.directories;
                    walk_.lines.insert(walk_.lines.begin() + static_cast<std::ptrdiff_t>(parent.child_line_position),
                                       std::move(parent.child_line));
                    parent.content = true;
                }
                break;
        }
        return {};
    }

    // An error inside a directory entered in show-ignored mode ends that
    // directory's walk only: the frames up to it are dropped and the walk
    // goes on in its parent. False when no such directory encloses it.
    bool unwind_to_error_sink() {
        // Each dropped frame takes its prefix flag with it, except the root, which has none. Lines
        // and totals gathered before the error stay.
        while (!stack_.empty()) {
            const bool sink = stack_.back().drops_errors;
            stack_.pop_back();
            if (!stack_.empty()) prefix_stack_.pop_back();
            if (sink) return !stack_.empty();
        }
        return false;
    }

    // Held by reference, so the config must outlive the Walker; walk_tree keeps the Walker only
    // for the length of its call.
    const TreeConfig& config_;
    TreeWalk walk_;
    std::string root_text_;
    std::optional<analyzer::GitIgnoreCheck> git_;
    std::unordered_set<std::string> visited_;  // canonical paths
    std::vector<Frame> stack_;
    std::vector<bool> prefix_stack_;
};

}  // namespace

// An exact, case-sensitive match: "env" and "ENV" are both in the table, but "Dist" does not match
// "dist".
bool is_artifact_dir_name(std::string_view name) {
    return std::find(kArtifactDirNames.begin(), kArtifactDirNames.end(), name) != kArtifactDirNames.end();
}

// Reads in blocks of 8 KiB and tests each line whole. "a\nb" and "a\nb\n" both give 2, and a line
// with invalid UTF-8 is left out while the lines around it still count.
std::optional<std::uint64_t> count_file_lines(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::uint64_t count = 0;
    std::string pending;  // the part of a line read so far
    std::array<char, 8192> buffer{};
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of file, or a read error: the count stops here
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        while (!chunk.empty()) {
            const std::size_t newline = chunk.find('\n');
            if (newline == std::string_view::npos) {
                // The line goes on in the next block. It is kept and tested in one piece, since a
                // multi-byte character split between two reads would look invalid in either half.
                pending.append(chunk);
                break;
            }
            const std::string_view piece = chunk.substr(0, newline);
            // A line that lies within one block is tested in place, without a copy.
            if (pending.empty()) {
                count += text::is_valid_utf8(piece) ? 1 : 0;
            } else {
                pending.append(piece);
                count += text::is_valid_utf8(pending) ? 1 : 0;
                pending.clear();
            }
            chunk.remove_prefix(newline + 1);
        }
    }
    ::close(fd);
    if (!pending.empty() && text::is_valid_utf8(pending)) ++count;
    return count;
}

Result<TreeWalk> walk_tree(const fs::path& root, const TreeConfig& config) { return Walker(root, config).run(); }

}  // namespace corv::query::tree
