/*
 * Turns one path into an analysis record or an error, doing the cheap checks before the costly
 * ones. The path is canonicalised and held against the root, the extension or first bytes rule out
 * binary content, and the size decides whether the text is loaded at all. Facts drawn from the
 * name, extension and first line then pick the language row, whose record is capped, stamped and
 * resolved in that order. Files given up on the way leave a line in the caller's warnings list,
 * either beside an error or beside a record that holds path facts and a line count but no
 * analysis.
 */
#include "scan/analyze_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <variant>

#include "common/memory/give_back.h"
#include "common/paths/paths.h"
#include "common/text/line_index.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/file_classifiers.h"
#include "lang/registry.h"
#include "lang/rust/cargo_manifest.h"
#include "scan/analysis_limits.h"
#include "scan/analysis_memory.h"
#include "snapshot/new_file_analysis.h"
#include "support/path_confinement.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

using text::is_one_of;

// A file text from which size on its analysis gives freed pages back.
constexpr std::size_t kLargeTreeTextBytes = 256 * 1024;

// A match here settles the question without opening the file, so an svg is turned away as binary
// although its content is text.
constexpr std::array<std::string_view, 42> kBinaryExtensions = {
    "dat",  "bz2",  "gz",   "zip", "tar",  "tgz", "pack", "png",   "jpg", "jpeg", "gif", "bmp", "ico", "webp",
    "svg",  "woff", "woff2", "ttf", "eot",  "otf", "exe",  "dll",   "so",  "dylib", "node", "wasm", "bin", "o",
    "a",    "lib",  "pyc",  "pyo", "pdf",  "doc", "docx", "xls",   "xlsx", "mp3", "mp4", "avi", "mov", "wav"};

constexpr std::array<std::string_view, 37> kTextExtensions = {
    "rs",  "ts",  "tsx",   "js",   "jsx",  "mjs", "cjs", "mts", "cts", "py",   "rb",   "go",   "dart", "svelte",
    "vue", "astro", "kt",  "kts",  "css",  "scss", "less", "html", "json", "yaml", "yml",  "toml",
    "md",  "txt", "sh",    "bash", "zsh",  "fish", "mk",  "make", "zig",  "zon",  "swift"};

// A zero byte among the first 512 bytes; a file that cannot be read counts
// as text (the read that follows reports it).
bool sniffs_binary(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    ssize_t count;
    // A signal can interrupt the read before any byte arrives; without the retry such a file would
    // count as text unexamined.
    do {
        count = ::read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    ::close(fd);
    // The count is tested first because a failed read gives -1, which would make the search range
    // invalid. An empty file gives 0 and counts as text.
    return count > 0 && std::find(buffer, buffer + count, '\0') != buffer + count;
}

// The extension lists come first so that common files cost no extra open. A listed text extension
// wins whatever the content, and a missing or unlisted one is left to the sniff.
bool is_binary(const fs::path& path, const std::optional<std::string>& extension) {
    if (extension && is_one_of(*extension, kBinaryExtensions)) return true;
    if (extension && is_one_of(*extension, kTextExtensions)) return false;
    return sniffs_binary(path);
}

std::string_view first_line(std::string_view text) {
    std::size_t end = text.find('\n');
    std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    // With Windows line ends "#!/bin/sh\r\n" would otherwise keep its "\r" and the interpreter
    // name would not compare equal.
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

FileFacts file_facts(const fs::path& canonical, std::string_view text) {
    FileFacts facts;
    std::string name = canonical.filename().native();
    // A name that is not UTF-8 leaves `name` empty, so comparisons such as the one with
    // "Cargo.toml" cannot match. The extension is still read from the raw name below.
    if (text::is_valid_utf8(name)) facts.name = std::move(name);
    facts.real_extension = real_extension(canonical.filename().native());
    facts.makefile_name = is_makefile_name(facts.name);
    if (facts.real_extension) {
        // A real extension always beats the "#!" line: "build.py" that starts with "#!/bin/sh"
        // stays "py", and its shebang is not looked at.
        facts.effective_extension = facts.real_extension;
    } else {
        facts.shell_shebang = detect_shell_shebang(text);
        if (!text.empty()) facts.effective_extension = shebang_extension(first_line(text));
    }
    return facts;
}

// Ignore files and resource documents are recorded without an analyser.
bool read_by_no_analyser(const FileFacts& facts, std::string_view relative_path) {
    if (facts.name == ".corvaneignore" || facts.name == ".corvignore") return true;
    const std::string extension = facts.effective_extension.value_or("");
    // The extension alone is not enough: a json file whose path is not classified as a resource
    // still goes on to the language table.
    return is_one_of(extension, {"md", "mdx", "yml", "json", "toml", "yaml", "jsonc", "markdown"}) &&
           classify_resource_path(relative_path);
}

snapshot::FileAnalysis run_analyser(const FileFacts& facts, std::string relative_path, std::string_view text,
                                    const fs::path& canonical, const FileAnalysisContext& context,
                                    AnalysisWarnings& warnings) {
    if (read_by_no_analyser(facts, relative_path)) return new_file_analysis(std::move(relative_path));
    const LanguageRow& row = analyser_row(facts);
    // A row without an analyser still yields a record holding the path; the caller stamps
    // language, line count and the other facts on it.
    if (row.analyse == nullptr) return new_file_analysis(std::move(relative_path));
    snapshot::FileAnalysis record =
        row.analyse(AnalyserInput{text, std::move(relative_path), canonical, facts, context, warnings});
    // The syntax tree of a large file (a minified bundle's is over a hundred
    // times its text) was freed below the record made from it. A file
    // analysed on a lane has its pages given back by the lane.
    if (text.size() >= kLargeTreeTextBytes && text.size() < kLaneFileBytes) memory::give_back_freed_pages();
    return record;
}

// The order is the precedence: an extension, whether real or taken from the "#!" line, comes
// before the Makefile name, then the shell mark, and the whole file name is the last resort.
std::string language_of(const FileFacts& facts) {
    if (facts.effective_extension) return language_for_extension(*facts.effective_extension);
    if (facts.makefile_name) return "make";
    if (facts.shell_shebang) return "shell";
    return language_for_filename(facts.name);
}

void add_matches(snapshot::FileAnalysis& record, std::string_view text, const std::string& search) {
    std::uint64_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++number;
        if (line.find(search) != std::string_view::npos) {
            record.matches.push_back(snapshot::SymbolMatch{number, std::string(text::trim(line))});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void add_cargo_facts(snapshot::FileAnalysis& record, const fs::path& canonical, const FileFacts& facts,
                     const fs::path& root, PathProbes& probes) {
    if (facts.name == "Cargo.toml") {
        ManifestResult<std::vector<CrateTargets>> workspace = read_cargo_manifest(canonical);
        // The workspace reading is tried first. When it succeeds, the targets of its crates are
        // merged into this one record and `crate_membership` stays unset, since several packages
        // may be involved.
        if (auto* crates = std::get_if<std::vector<CrateTargets>>(&workspace)) {
            for (CrateTargets& crate : *crates) {
                for (snapshot::CargoTarget& target : crate.targets) record.cargo_targets.push_back(std::move(target));
            }
            return;
        }
        // Reached when the manifest did not read as a workspace. If this reading fails as well,
        // the record simply carries no Cargo facts and no warning is added.
        ManifestResult<CrateTargets> package = read_cargo_targets(canonical);
        if (auto* crate = std::get_if<CrateTargets>(&package)) {
            record.crate_membership = crate->package_name;
            record.cargo_targets = std::move(crate->targets);
        }
        return;
    }
    if (facts.real_extension != "rs") return;
    // A Rust source takes only the package name from its owning manifest; the targets stay on the
    // manifest's own record, so they are not repeated for each source file.
    std::optional<fs::path> manifest = find_owning_cargo_manifest(canonical, root, probes);
    if (!manifest) return;
    ManifestResult<CrateTargets> package = read_cargo_targets(*manifest);
    if (auto* crate = std::get_if<CrateTargets>(&package)) record.crate_membership = crate->package_name;
}

// The marks read from the path alone.
void stamp_path_facts(snapshot::FileAnalysis& record, const std::string& relative_path) {
    // The test and generated checks get the lowered path, so "src/Foo.Test.ts" is judged as
    // "src/foo.test.ts". The two classifiers above them get the path as it is spelled.
    std::string lowered = text::ascii_lower(relative_path);
    record.kind = classify_file_kind(relative_path);
    record.resource_kind = classify_resource_path(relative_path);
    record.is_test = looks_like_test_file(lowered);
    record.is_generated = looks_like_generated_file(lowered);
}

// The line count is passed in because a file over the size limit has no text in memory to count.
snapshot::FileAnalysis unanalysed_record(std::string relative_path, const FileFacts& facts, std::uint64_t lines) {
    snapshot::FileAnalysis record = new_file_analysis(std::move(relative_path));
    record.loc = lines;
    record.language = language_of(facts);
    // The path is read back from the record because `relative_path` was moved into it.
    stamp_path_facts(record, record.path);
    return record;
}

// Whether the file's analyser builds the full syntax tree (the JS/TS row,
// also the fallback of files no other row takes), whose cost minified code
// multiplies.
bool reads_syntax_tree(const FileFacts& facts, std::string_view relative_path) {
    // Repeats the choices `run_analyser` makes, and has to stay in step with them: otherwise
    // minified text could reach the syntax tree, or a file that never builds one could lose its
    // analysis.
    return !read_by_no_analyser(facts, relative_path) && analyser_row(facts).name == "js";
}

snapshot::FileAnalysis analysed_record(const FileFacts& facts, const std::string& relative_path, std::string_view text,
                                       const fs::path& canonical, const FileAnalysisContext& context,
                                       AnalysisWarnings& warnings) {
    snapshot::FileAnalysis record = run_analyser(facts, relative_path, text, canonical, context, warnings);
    // Capping comes before the search matches are added and before imports are resolved, so
    // resolution works on the lists already cut.
    cap_record_lists(record, paths::from_native(canonical), warnings);

    record.loc = text::count_lines(text);
    if (context.search_text) add_matches(record, text, *context.search_text);
    record.language = language_of(facts);
    stamp_path_facts(record, relative_path);

    add_cargo_facts(record, canonical, facts, context.root, *context.resolver.probes);
    // This row is chosen separately from the analyser's. With no row or no resolver, the imports
    // stay as the analyser left them.
    if (const LanguageRow* row = resolution_row(facts); row != nullptr && row->resolve != nullptr) {
        row->resolve(record, canonical, context);
    }
    return record;
}

// Hands the error back unchanged after the warning, so its NotFound kind still satisfies
// `skips_file`.
Error vanished(const fs::path& path, Error error, AnalysisWarnings& warnings) {
    warnings.push_back("[corvane][warn] Skipping file that disappeared: " + paths::from_native(path));
    return error;
}

}  // namespace

bool skips_file(const Error& error) {
    return error.kind == ErrorKind::InvalidData || error.kind == ErrorKind::NotFound;
}

bool is_unreadable(const Error& error) { return error.kind == ErrorKind::PermissionDenied; }

Result<snapshot::FileAnalysis> analyze_file(const fs::path& path, const FileAnalysisContext& context,
                                            AnalysisWarnings& warnings) {
    // The scan's probes canonicalise a file from its (remembered) folder: a
    // full canonicalisation costs a readlink per component of every file.
    std::optional<fs::path> probed = context.resolver.probes->canonical_once(path);
    std::error_code error;
    fs::path canonical = probed ? std::move(*probed) : fs::canonical(path, error);
    // Only the fallback canonicalisation can set `error`; after a successful probe it is still
    // clear.
    if (error) {
        Error failure = Error::from_errno(error.value());
        if (failure.kind == ErrorKind::NotFound) return vanished(path, std::move(failure), warnings);
        return failure;
    }
    // The check uses the canonical path, so a link inside the root that leads outside it is
    // refused. The root has to be canonical too for the prefixes to agree.
    std::optional<std::string_view> relative = paths::strip_prefix(canonical.native(), context.root.native());
    if (!relative) return Error::custom(ErrorKind::PermissionDenied, "analyzed file escapes provided root");

    std::optional<std::string> extension = real_extension(canonical.filename().native());
    if (is_binary(canonical, extension)) {
        warnings.push_back("[corvane][warn] Skipping binary file: " + paths::from_native(canonical));
        return Error::custom(ErrorKind::InvalidData, "binary file skipped");
    }
    // Bytes that are not UTF-8 are replaced here, so this text serves as the record's path, while
    // file access keeps using `canonical`.
    std::string relative_path = text::from_utf8_lossy(*relative);
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(canonical, size_error);
    // A failed size query is not an error yet: the code falls through to the read, which reports
    // what is wrong.
    if (!size_error && size > kMaxAnalysedFileBytes) {
        Result<UnreadFileFacts> unread = read_unread_file_facts(canonical);
        if (!unread) {
            if (unread.error().kind == ErrorKind::NotFound) return vanished(canonical, unread.take_error(), warnings);
            return unread.take_error();
        }
        // The reason is dereferenced unchecked, which relies on `unanalysed_reason` giving one for
        // any size above `kMaxAnalysedFileBytes`.
        warnings.push_back(unanalysed_warning(paths::from_native(canonical), *unanalysed_reason(size, unread->head)));
        return unanalysed_record(std::move(relative_path), file_facts(canonical, unread->head), unread->lines);
    }
    Result<std::string> read = RootConfinement::of_canonical_root(context.root).read_resolved_text(path, canonical);
    if (!read) {
        if (read.error().kind == ErrorKind::InvalidData) {
            warnings.push_back("[corvane][warn] Skipping file with invalid UTF-8: " + paths::from_native(canonical));
        } else if (read.error().kind == ErrorKind::NotFound) {
            return vanished(canonical, read.take_error(), warnings);
        }
        return read.take_error();
    }
    const std::string& text = *read;
    const FileFacts facts = file_facts(canonical, text);
    // Asked again with the size actually read, since the file may have grown after the size query,
    // or that query may have failed.
    std::optional<std::string_view> reason = unanalysed_reason(text.size(), text);
    if (!reason) {
        std::optional<std::string_view> minified = minified_reason(text);
        // Minified code is given up only where the syntax tree would be built; for other analysers
        // it is no obstacle.
        if (minified && reads_syntax_tree(facts, relative_path)) reason = minified;
    }
    if (reason) {
        warnings.push_back(unanalysed_warning(paths::from_native(canonical), *reason));
        return unanalysed_record(std::move(relative_path), facts, text::count_lines(text));
    }
    // The catch sits inside the budgeted call, so running out of memory still ends in an ordinary
    // record. `relative_path` was passed on by reference and is intact for it, and warnings pushed
    // before the failure stay in the list.
    return analyse_within_budget(text.size(), [&] {
        try {
            return analysed_record(facts, relative_path, text, canonical, context, warnings);
        } catch (const std::bad_alloc&) {
            // What the analysis held is freed by now: the rest of the scan goes on.
            warnings.push_back(unanalysed_warning(paths::from_native(canonical), kOutOfMemoryReason));
            return unanalysed_record(relative_path, facts, text::count_lines(text));
        }
    });
}

}  // namespace corv::analyzer
