/*
 * Turns one path into an analysis record: the path is made canonical, checked against the root,
 * screened for binary content, read, classified and handed to a language analyser, and the result
 * is then stamped with facts drawn from the path and text. Name, extension and first-line facts
 * are gathered once in FileFacts, which then drives the choice of analyser, the language name and
 * import resolution. Import resolution runs last and fills gaps, leaving paths the analyser
 * already resolved. The registered tree-sitter entry is the one piece of global mutable state
 * here; the probe memo arrives through a pointer in the context that must not be null.
 */
#include "analyzer/analyze_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <variant>

#include "analyzer/cargo_manifest.h"
#include "analyzer/file_classifiers.h"
#include "analyzer/js/analyze_js_file.h"
#include "analyzer/new_file_analysis.h"
#include "analyzer/path_confinement.h"
#include "analyzer/resolve_include.h"
#include "analyzer/resolve_python.h"
#include "analyzer/resolve_rust.h"
#include "common/paths/paths.h"
#include "common/text/line_index.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

using text::is_one_of;

// Files with these extensions are turned away without being opened. This includes svg, although
// its content is text. The array size is spelled out, so a new entry needs the count raised with
// it; a count that is too high leaves empty entries that would match an empty extension.
constexpr std::array<std::string_view, 42> kBinaryExtensions = {
    "dat",  "bz2",  "gz",   "zip", "tar",  "tgz", "pack", "png",   "jpg", "jpeg", "gif", "bmp", "ico", "webp",
    "svg",  "woff", "woff2", "ttf", "eot",  "otf", "exe",  "dll",   "so",  "dylib", "node", "wasm", "bin", "o",
    "a",    "lib",  "pyc",  "pyo", "pdf",  "doc", "docx", "xls",   "xlsx", "mp3", "mp4", "avi", "mov", "wav"};

// Extensions that are accepted without looking at the content, which saves an extra open and read
// per file. An extension in neither list is not refused; it falls through to the content check.
constexpr std::array<std::string_view, 35> kTextExtensions = {
    "rs",  "ts",  "tsx",   "js",   "jsx",  "mjs", "cjs", "py",   "rb",   "go",   "dart", "svelte",
    "vue", "astro", "kt",  "kts",  "css",  "scss", "less", "html", "json", "yaml", "yml",  "toml",
    "md",  "txt", "sh",    "bash", "zsh",  "fish", "mk",  "make", "zig",  "zon",  "swift"};

// A zero byte among the first 512 bytes; a file that cannot be read counts
// as text (the read that follows reports it).
bool sniffs_binary(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    ssize_t count;
    // A signal can interrupt the read before any byte arrives, so EINTR is retried instead of
    // being taken for a failure.
    do {
        count = ::read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    ::close(fd);
    // An empty file gives a count of 0 and a failed read gives -1; both count as text. The search
    // stops at the bytes really read, as the rest of the buffer is uninitialised.
    return count > 0 && std::find(buffer, buffer + count, '\0') != buffer + count;
}

// The lists are asked before the content, so a "png" without zero bytes is still binary and an
// "rs" file with one is still passed on as text.
bool is_binary(const fs::path& path, const std::optional<std::string>& extension) {
    if (extension && is_one_of(*extension, kBinaryExtensions)) return true;
    if (extension && is_one_of(*extension, kTextExtensions)) return false;
    return sniffs_binary(path);
}

// Gives a view into the caller's text, without the line ending: "#!/bin/sh\r\necho" yields
// "#!/bin/sh". Text without a newline is returned whole, apart from a trailing carriage return.
std::string_view first_line(std::string_view text) {
    std::size_t end = text.find('\n');
    std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// The language analysers of the dispatch table, in its row order.
enum class Analyser { plain, makefile, shell, rust, python, go, zig, css, html, dart, swift, js_tree_sitter, js };

// Null until a program registers an entry. It is atomic because files may be analysed on several
// threads while this is read.
std::atomic<TreeSitterAnalyser> registered_tree_sitter_analyser{nullptr};

// Looks at the real extension, so a script recognised as JavaScript by its "#!" line alone does
// not take this path. The parser switch is consulted only once the extension fits.
bool takes_tree_sitter_path(const std::optional<std::string>& real_extension) {
    return real_extension && is_one_of(*real_extension, {"ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"}) &&
           use_tree_sitter_parser();
}

struct FileFacts {
    std::string name;                             // file name as UTF-8 (empty when it is not)
    // Taken from the file name alone; empty when the name has no extension.
    std::optional<std::string> real_extension;
    // The real extension or, failing that, the one implied by the "#!" line. It may still be
    // empty.
    std::optional<std::string> effective_extension;
    bool makefile_name = false;
    bool ignore_file = false;
    // Set only for files without a real extension, since the first line is not examined otherwise.
    bool shell_shebang = false;
};

FileFacts file_facts(const fs::path& canonical, std::string_view text) {
    FileFacts facts;
    std::string name = canonical.filename().native();
    // A name that is not valid UTF-8 leaves the field empty, so the name-based checks below see an
    // empty string, while the extension is still read from the native name.
    if (text::is_valid_utf8(name)) facts.name = std::move(name);
    facts.real_extension = real_extension(canonical.filename().native());
    facts.makefile_name = is_makefile_name(facts.name);
    facts.ignore_file = facts.name == ".corvaneignore" || facts.name == ".corvignore";
    // A real extension outranks the "#!" line: "run.py" starting with a bash line stays "py",
    // whereas "run" with the same line is examined as a script.
    if (facts.real_extension) {
        facts.effective_extension = facts.real_extension;
    } else {
        facts.shell_shebang = detect_shell_shebang(text);
        if (!text.empty()) facts.effective_extension = shebang_extension(first_line(text));
    }
    return facts;
}

// The order of the tests is the precedence. Ignore files and resource documents are taken out
// first, then Makefile names and shell scripts, and only then the plain extension matches. Moving
// a test changes the result for files that satisfy two of them.
Analyser choose_analyser(const FileFacts& facts, std::string_view relative_path) {
    const std::string extension = facts.effective_extension.value_or("");
    if (facts.ignore_file) return Analyser::plain;
    // The path decides here as well as the extension: a "json" file that is not classified as a
    // resource carries on down the chain and ends at the JavaScript analyser.
    if (is_one_of(extension, {"md", "mdx", "yml", "json", "toml", "yaml", "jsonc", "markdown"}) &&
        classify_resource_path(relative_path)) {
        return Analyser::plain;
    }
    if (facts.makefile_name || is_one_of(extension, {"mk", "make"})) return Analyser::makefile;
    if (facts.shell_shebang || is_one_of(extension, {"sh", "zsh", "bash", "fish"})) return Analyser::shell;
    if (extension == "rs") return Analyser::rust;
    if (extension == "py") return Analyser::python;
    if (extension == "go") return Analyser::go;
    if (is_one_of(extension, {"zig", "zon"})) return Analyser::zig;
    if (extension == "css") return Analyser::css;
    if (is_one_of(extension, {"htm", "html"})) return Analyser::html;
    if (extension == "dart") return Analyser::dart;
    if (extension == "swift") return Analyser::swift;
    if (is_one_of(extension, {"rb", "kt", "kts"})) return Analyser::plain;
    // Whatever matched nothing above lands here, including files with no known extension, so
    // Analyser::js is the default and not just the JavaScript case.
    return takes_tree_sitter_path(facts.real_extension) ? Analyser::js_tree_sitter : Analyser::js;
}

snapshot::FileAnalysis run_analyser(Analyser analyser, std::string relative_path, std::string_view text,
                                    const fs::path& canonical, const FileAnalysisContext& context,
                                    AnalysisWarnings& warnings) {
    switch (analyser) {
        case Analyser::js_tree_sitter:
            // The entry is loaded once into a local, so the null test and the call see the same
            // pointer even if another thread registers meanwhile. The relative path is moved only
            // on the branch that returns, which leaves it intact for the fallthrough.
            if (TreeSitterAnalyser tree_sitter = registered_tree_sitter_analyser.load()) {
                return tree_sitter(text, canonical.native(), std::move(relative_path));
            }
            [[fallthrough]];  // no query path in this program: the full tree serves
        case Analyser::js:
            return analyze_js_file(text, canonical.native(), context.root, context.resolver, context.js_aliases,
                                   std::move(relative_path), context.js_settings, &warnings);
        case Analyser::plain:
            return new_file_analysis(std::move(relative_path));
        case Analyser::makefile:  // analyze_makefile (Makefile analyser) fills this
        case Analyser::shell:     // analyze_shell_script (shell analyser) fills this
        case Analyser::rust:      // analyze_rust_file (Rust analyser) fills this
        case Analyser::python:    // analyze_python_file (Python analyser) fills this
        case Analyser::go:        // analyze_go_file (Go analyser) fills this
        case Analyser::zig:       // analyze_zig_file (Zig analyser) fills this
        case Analyser::css:       // analyze_css_file (CSS analyser) fills this
        case Analyser::html:      // analyze_html_file (HTML analyser) fills this
        case Analyser::dart:      // analyze_dart_file (Dart analyser) fills this
        case Analyser::swift:     // analyze_swift_file (Swift analyser) fills this
            return new_file_analysis(std::move(relative_path));
    }
    // The switch names every enumerator, so this is reached only by a value outside the enum; it
    // keeps the function returning on every path.
    return new_file_analysis(std::move(relative_path));
}

// The effective extension wins over the Makefile name and the shell mark, so "rules.mk" is named
// by its extension. The file name is the last resort, and is an empty string for a name that is
// not UTF-8.
std::string language_of(const FileFacts& facts, Analyser analyser) {
    if (facts.effective_extension) return language_for_extension(*facts.effective_extension);
    if (analyser == Analyser::makefile && facts.makefile_name) return "make";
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
            // The search runs on the untrimmed line, so leading blanks in the search text can
            // match, but the stored line is trimmed.
            record.matches.push_back(snapshot::SymbolMatch{number, std::string(text::trim(line))});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void add_cargo_facts(snapshot::FileAnalysis& record, const fs::path& canonical, const FileFacts& facts,
                     const fs::path& root, PathProbes& probes) {
    if (facts.name == "Cargo.toml") {
        // A manifest is first tried as a workspace. When that succeeds, the targets of its crates
        // are joined into one list and no crate membership is set, as there may be several crates;
        // otherwise it is read as a single package. A manifest that fails both readings leaves the
        // record without Cargo facts and raises no error.
        ManifestResult<std::vector<CrateTargets>> workspace = read_cargo_manifest(canonical);
        if (auto* crates = std::get_if<std::vector<CrateTargets>>(&workspace)) {
            for (CrateTargets& crate : *crates) {
                for (snapshot::CargoTarget& target : crate.targets) record.cargo_targets.push_back(std::move(target));
            }
            return;
        }
        ManifestResult<CrateTargets> package = read_cargo_targets(canonical);
        if (auto* crate = std::get_if<CrateTargets>(&package)) {
            record.crate_membership = crate->package_name;
            record.cargo_targets = std::move(crate->targets);
        }
        return;
    }
    // An absent extension also compares unequal to "rs", so files without one leave here.
    if (facts.real_extension != "rs") return;
    // A Rust source takes only the package name from the manifest that owns it; the targets stay
    // on the record of the manifest itself.
    std::optional<fs::path> manifest = find_owning_cargo_manifest(canonical, root, probes);
    if (!manifest) return;
    ManifestResult<CrateTargets> package = read_cargo_targets(*manifest);
    if (auto* crate = std::get_if<CrateTargets>(&package)) record.crate_membership = crate->package_name;
}

void resolve_rust_imports(snapshot::FileAnalysis& record, const fs::path& canonical, const FileAnalysisContext& context) {
    PathProbes& probes = *context.resolver.probes;
    // Without a crate source root there is nothing to resolve crate paths against, so the imports
    // stay as the analyser left them.
    std::optional<fs::path> crate_dir = rust_crate_source_root(canonical, probes);
    if (!crate_dir) return;
    for (snapshot::ImportEntry& entry : record.imports) {
        if (!entry.resolved_path) {
            entry.resolved_path = resolve_rust_import(entry.source, canonical, *crate_dir, context.root, probes);
        }
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) entry.resolved = resolve_rust_import(entry.source, canonical, *crate_dir, context.root, probes);
    }
}

// Hands back a path that is already resolved; otherwise joins the source to the importing file's
// directory and tries it as a directory with an index file. For "./widgets" in /r/src/app.ts the
// join is made onto /r/src.
std::optional<std::string> resolve_relative_js_fallback(std::optional<std::string> resolved, const fs::path& canonical,
                                                        const FileAnalysisContext& context, std::string_view source) {
    if (resolved) return resolved;
    std::optional<std::string_view> directory = paths::parent(canonical.native());
    if (!directory) return std::nullopt;
    return resolve_js_index_file(fs::path(paths::join(*directory, source)), context.root, context.resolver);
}

void resolve_remaining_imports(snapshot::FileAnalysis& record, const fs::path& canonical, const FileFacts& facts,
                               const FileAnalysisContext& context) {
    // Uses the real extension, unlike choose_analyser; a script without one is covered only
    // through the Makefile name and the shell mark.
    const std::string extension = facts.real_extension.value_or("");
    bool makefile = facts.makefile_name || is_one_of(extension, {"mk", "make"});
    bool shell = is_one_of(extension, {"sh", "bash", "zsh", "fish"}) || facts.shell_shebang;
    bool zig = is_one_of(extension, {"zig", "zon"});
    bool python = extension == "py";
    bool js_family = is_one_of(extension, {"ts", "js", "tsx", "jsx", "mjs", "cjs", "css", "vue", "htm", "html",
                                           "astro", "svelte"});
    for (snapshot::ImportEntry& entry : record.imports) {
        if (entry.resolved_path) continue;
        std::optional<std::string> resolved;
        bool local = false;
        // Makefile, shell and Zig sources are tried whatever they start with, and a hit is marked
        // Local. Python and the JavaScript family go on only for sources starting with a dot, and
        // their resolution mark is left alone.
        if (makefile || shell) {
            resolved = resolve_relative_include(entry.source, canonical, context.root, *context.resolver.probes);
            local = true;
        } else if (zig) {
            resolved = resolve_zig_import(entry.source, canonical, context.root, *context.resolver.probes);
            local = true;
        } else if (entry.source.starts_with('.') && python) {
            resolved = resolve_python_relative_import(entry.source, canonical, context.root, context.resolver);
        } else if (entry.source.starts_with('.') && js_family) {
            std::optional<std::string> aliased;
            // The resolver is optional. Without one the result stays empty and the index-file
            // lookup is the only attempt.
            if (context.js_aliases != nullptr) aliased = resolve_js_import(*context.js_aliases, entry.source, context.resolver);
            resolved = resolve_relative_js_fallback(std::move(aliased), canonical, context, entry.source);
        }
        // An import that cannot be resolved keeps its empty path; that is not an error.
        if (!resolved) continue;
        entry.resolved_path = std::move(resolved);
        if (local) entry.resolution = snapshot::ImportResolution::Local;
    }
}

// Records the warning and hands the error back unchanged, so a caller can report and return in one
// statement.
Error vanished(const fs::path& path, Error error, AnalysisWarnings& warnings) {
    warnings.push_back("[corvane][warn] Skipping file that disappeared: " + paths::from_native(path));
    return error;
}

}  // namespace

void register_tree_sitter_analyser(TreeSitterAnalyser analyser) { registered_tree_sitter_analyser.store(analyser); }

// Errors of other kinds, such as the permission error for a path outside the root, are not
// skipped.
bool skips_file(const Error& error) {
    return error.kind == ErrorKind::InvalidData || error.kind == ErrorKind::NotFound;
}

Result<snapshot::FileAnalysis> analyze_file(const fs::path& path, const FileAnalysisContext& context,
                                            AnalysisWarnings& warnings) {
    std::error_code error;
    // Symbolic links are resolved before the prefix test, so a link inside the root that points
    // elsewhere is judged by its target. The prefix test in turn needs context.root to be
    // canonical.
    fs::path canonical = fs::canonical(path, error);
    if (error) {
        Error failure = Error::from_errno(error.value());
        if (failure.kind == ErrorKind::NotFound) return vanished(path, std::move(failure), warnings);
        return failure;
    }
    std::optional<std::string_view> relative = paths::strip_prefix(canonical.native(), context.root.native());
    if (!relative) return Error::custom(ErrorKind::PermissionDenied, "analyzed file escapes provided root");

    std::optional<std::string> extension = real_extension(canonical.filename().native());
    // Runs before the full read, so a large binary file costs at most a 512-byte read.
    if (is_binary(canonical, extension)) {
        warnings.push_back("[corvane][warn] Skipping binary file: " + paths::from_native(canonical));
        return Error::custom(ErrorKind::InvalidData, "binary file skipped");
    }
    Result<std::string> read = check_file_within_root(context.root, canonical);
    if (!read) {
        // Invalid UTF-8 adds its warning and then leaves through the common return below; a file
        // that vanished since the first step returns from its own branch.
        if (read.error().kind == ErrorKind::InvalidData) {
            warnings.push_back("[corvane][warn] Skipping file with invalid UTF-8: " + paths::from_native(canonical));
        } else if (read.error().kind == ErrorKind::NotFound) {
            return vanished(canonical, read.take_error(), warnings);
        }
        return read.take_error();
    }
    const std::string& text = *read;
    std::string relative_path = text::from_utf8_lossy(*relative);

    FileFacts facts = file_facts(canonical, text);
    Analyser analyser = choose_analyser(facts, relative_path);
    // The relative path is passed by copy because the classifiers below still need it.
    snapshot::FileAnalysis record = run_analyser(analyser, relative_path, text, canonical, context, warnings);

    // These fields are set after the analyser returns, so they overwrite whatever it put there.
    record.loc = text::count_lines(text);
    if (context.search_text) add_matches(record, text, *context.search_text);
    record.language = language_of(facts, analyser);
    // The test and generated checks get the ASCII-lowered path, while the kind classifiers get the
    // path in its original case.
    std::string lowered = text::ascii_lower(relative_path);
    record.kind = classify_file_kind(relative_path);
    record.resource_kind = classify_resource_path(relative_path);
    record.is_test = looks_like_test_file(lowered);
    record.is_generated = looks_like_generated_file(lowered);

    add_cargo_facts(record, canonical, facts, context.root, *context.resolver.probes);
    if (facts.real_extension == "rs") resolve_rust_imports(record, canonical, context);
    resolve_remaining_imports(record, canonical, facts, context);
    return record;
}

}  // namespace corv::analyzer
