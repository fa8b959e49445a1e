/*
 * Turns the classic flag-style command line into a CliOptions or a usage error. parse_legacy_flags
 * walks the words once from left to right; its lambdas and the git helper advance one shared index
 * as they take values, and a later mode word or flag replaces an earlier one. After the walk,
 * check_after_walk applies the Tauri preset, fills in a default root and tests paths and globs,
 * since these depend on the whole set of flags and not on their order. The first error ends the
 * parse, while an unknown flag only causes a message on stderr.
 */
#include "cli/legacy/legacy_flags.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "cli/path_checks.h"
#include "common/glob/glob.h"
#include "common/text/unicode.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// Adds a slash only where base is not empty and does not already end in one: "." and "src-tauri"
// give "./src-tauri", and "app/" gives "app/src-tauri". An empty base returns the relative part
// alone, so it does not turn into an absolute path.
std::string join_path(std::string_view base, std::string_view relative) {
    std::string joined(base);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += relative;
    return joined;
}

// The extensions the Tauri preset analyses when none are given: the script
// and style sources of a Tauri application.
const std::set<std::string>& script_extension_set() {
    // Built on the first call and shared afterwards. The entries are lower case and without a dot,
    // the same form that parse_extension_set produces, so both sources can fill the same option.
    static const std::set<std::string> extensions = {"ts", "tsx", "js", "jsx", "mjs", "cjs", "rs", "css"};
    return extensions;
}

// Reads the arguments after `git` from `index`, leaving it after the last one used.
Result<GitSubcommand> parse_git_subcommand(std::span<const std::string> arguments, std::size_t& index) {
    // index is captured by reference, so this sees each advance made below.
    auto at_end = [&] { return index >= arguments.size(); };
    if (at_end()) return usage_error("git requires a subcommand: compare, blame, history, or when-introduced");
    const std::string& sub = arguments[index++];
    if (sub == "compare") {
        if (at_end()) {
            return usage_error(
                "git compare requires at least one commit reference (e.g., HEAD~1 or abc123..def456)");
        }
        const std::string& reference = arguments[index++];
        GitCompare compare;
        // Range form in a single word. A side may be empty, as in "abc..", and is then passed on
        // as an empty string; only the number of pieces is checked.
        if (reference.find("..") != std::string::npos) {
            std::vector<std::string> pieces;
            std::string_view rest = reference;
            while (true) {
                // On the last piece find returns npos, and substr(0, npos) takes all that remains.
                // The piece must therefore be stored before the break.
                std::size_t dots = rest.find("..");
                pieces.emplace_back(rest.substr(0, dots));
                if (dots == std::string_view::npos) break;
                rest.remove_prefix(dots + 2);
            }
            // The word is known to contain "..", so there are at least two pieces; this rejects
            // three or more, as in "a..b..c".
            if (pieces.size() != 2) return usage_error("Invalid range format. Use: commit1..commit2");
            compare.from = pieces[0];
            compare.to = pieces[1];
        } else {
            compare.from = reference;
            // The second commit may follow as its own word, as in "git compare A B". Any next word
            // that does not begin with '-' is taken for it, a root path included, so roots have to
            // stand before git or after both commits.
            if (!at_end() && !arguments[index].starts_with('-')) compare.to = arguments[index++];
        }
        return GitSubcommand(std::move(compare));
    }
    if (sub == "blame") {
        if (at_end()) return usage_error("git blame requires a file path");
        return GitSubcommand(GitBlame{arguments[index++]});
    }
    if (sub == "history") {
        GitHistory history;
        // Takes words for as long as they belong to history. The first other word stays unread,
        // and the main loop then handles it as an ordinary flag or root.
        while (!at_end()) {
            const std::string& word = arguments[index];
            // Called while index still stands on the flag: it steps over the flag, then takes the
            // next word whatever it begins with. A flag at the very end yields nullopt, so "git
            // history --symbol" ends in the error below.
            auto next_value = [&]() -> std::optional<std::string> {
                ++index;
                if (at_end()) return std::nullopt;
                return arguments[index++];
            };
            if (word == "--symbol") {
                history.symbol = next_value();
            } else if (word == "--file") {
                history.file = next_value();
            } else if (word == "--limit") {
                ++index;
                // A value that is not a number falls back to 10 instead of failing the parse. With
                // no value at all, the limit keeps what it had.
                if (!at_end()) history.limit = parse_history_limit(arguments[index++]).value_or(10);
            } else if (!word.starts_with('-') && !history.symbol && !history.file) {
                // A bare word is the symbol only while neither target is set: "git history foo
                // bar" takes foo and leaves bar to the main loop, where it becomes a root.
                history.symbol = word;
                ++index;
            } else {
                break;
            }
        }
        if (!history.symbol && !history.file) {
            return usage_error("git history requires --symbol <name> or --file <path>");
        }
        return GitSubcommand(std::move(history));
    }
    if (sub == "when-introduced") {
        GitWhenIntroduced introduced;
        while (!at_end()) {
            const std::string& word = arguments[index];
            // Choosing the member by pointer lets the three flags share one way of reading a
            // value. A null pointer means that the word belongs to the main loop. A flag at the
            // very end resets its member to nullopt, and the check after the loop treats it as not
            // given.
            std::optional<std::string>* member = word == "--circular" ? &introduced.circular
                                                 : word == "--dead"   ? &introduced.dead
                                                 : word == "--import" ? &introduced.import
                                                                      : nullptr;
            if (!member) break;
            ++index;
            *member = at_end() ? std::nullopt : std::optional<std::string>(arguments[index++]);
        }
        if (!introduced.circular && !introduced.dead && !introduced.import) {
            return usage_error("git when-introduced requires --circular, --dead, or --import");
        }
        return GitSubcommand(std::move(introduced));
    }
    return usage_error("Unknown git subcommand '" + sub + "'. Use: compare, blame, history, or when-introduced");
}

// A file given to `--json PATH` is overwritten with analysis output: refuse an
// existing file whose name does not say it holds JSON, so that a source file
// named by mistake is never destroyed.
Result<void> check_json_output_path(const std::string& path) {
    // Only the name is tested, and case counts: an existing out.JSON is refused. A path that does
    // not exist yet passes whatever its ending.
    if (!path_exists(path) || path.ends_with(".json")) return success();
    return usage_error("--json: refusing to overwrite existing file '" + path +
                       "': its name does not end in .json");
}

// Picked by position in apply_tauri_preset, so the order is fixed: Python, Rust, TypeScript, and
// last the hint for a root with no known project file.
const char* const kTauriHints[] = {
    "Try: corvane init  (Python auto-detected)",
    "Try: corvane init  (Rust auto-detected)",
    "Try: corvane init  (TypeScript auto-detected)",
    "Try: corvane init --ext py,rs,ts  (specify extensions)",
};

// Fills in the options behind the Tauri preset. Extensions, roots, ignored paths and the symbol
// preset are set only where the user gave none, while the mode, the graph and the use of
// .gitignore are set regardless, so an earlier or later --no-gitignore has no effect. It must run
// after the walk, when it is known which options were given.
void apply_tauri_preset(CliOptions& options) {
    if (!options.extensions) options.extensions = script_extension_set();
    if (options.roots.empty()) options.roots.emplace_back(".");
    options.mode = mode::AnalyzeImports{};
    options.graph = true;
    options.use_gitignore = true;
    if (options.ignore_paths.empty()) {
        options.ignore_paths = {"node_modules", "dist", "target", "build", "coverage", "docs/*.json"};
    }
    // Either an explicit symbol list or a named preset keeps the Tauri preset's own choice out.
    if (!options.ignore_symbols && !options.ignore_symbols_preset) options.ignore_symbols_preset = "tauri";
    // roots cannot be empty here because of the default above, so front() is valid. Only this
    // first root is probed for project files.
    const std::string& root = options.roots.front();
    auto exists = [&root](std::string_view name) { return path_exists(join_path(root, name)); };
    // The options are complete at this point. What follows only chooses a warning, and a root
    // without src-tauri does not fail the parse.
    if (exists("src-tauri/Cargo.toml") || exists("src-tauri")) return;
    // The first match wins, so a project with both pyproject.toml and package.json gets the Python
    // hint.
    const char* hint = exists("pyproject.toml") || exists("setup.py")     ? kTauriHints[0]
                       : exists("Cargo.toml")                             ? kTauriHints[1]
                       : exists("tsconfig.json") || exists("package.json") ? kTauriHints[2]
                                                                          : kTauriHints[3];
    platform::write_stderr(std::string("[corvane][warn] --preset-tauri: No src-tauri/ found. ") + hint + "\n");
}

// Settles what can be judged only with all flags known. The preset comes first because it may set
// the roots and the mode that the steps below read, and the default root comes before the path
// loop so that the loop has at least one entry. The first failure is returned, and nothing after
// it is checked.
Result<void> check_after_walk(CliOptions& options) {
    if (options.preset_tauri) apply_tauri_preset(options);
    if (options.roots.empty()) {
        // Tree mode with no root, no summary and no extension list switches to Init with
        // .gitignore respected. Naming a root, even ".", keeps the tree.
        if (std::holds_alternative<mode::Tree>(options.mode) && !options.summary && !options.extensions) {
            options.mode = mode::Init{};
            options.use_gitignore = true;
        }
        options.roots.emplace_back(".");
    }
    for (const std::string& root : options.roots) {
        if (!path_exists(root)) {
            return usage_error("Path '" + root + "' does not exist. Provide a valid file or directory.");
        }
        // Only the import analysis refuses a plain file as root; in the other modes this check
        // lets one through.
        if (is_regular_file(root) && std::holds_alternative<mode::AnalyzeImports>(options.mode)) {
            return usage_error("Path '" + root + "' is a file; import analyzer expects a directory.");
        }
    }
    // The globs are compiled here only to find bad ones early. The results are dropped, and the
    // options keep the text as typed.
    if (auto valid = validate_globs(options.focus_globs, "--focus"); !valid) return valid;
    if (auto valid = validate_globs(options.exclude_report_globs, "--exclude-report"); !valid) return valid;
    if (!options.focus_globs.empty() && !options.exclude_report_globs.empty()) {
        std::string common;
        std::set<std::string_view> listed;
        for (const std::string& glob : options.focus_globs) {
            bool excluded = std::find(options.exclude_report_globs.begin(), options.exclude_report_globs.end(),
                                      glob) != options.exclude_report_globs.end();
            if (!excluded || !listed.insert(glob).second) continue;
            if (!common.empty()) common += ", ";
            common += glob;
        }
        if (!common.empty()) return usage_error("Conflicting globs between --focus and --exclude-report: " + common);
    }
    // --serve wins over any mode word or flag, wherever it stood on the command line.
    if (options.serve) options.mode = mode::AnalyzeImports{};
    for (const std::string& root : options.py_roots) {
        // Existence is tested before the type, so that a mistyped path is reported as missing and
        // not as something other than a directory.
        if (!path_exists(root)) {
            return usage_error("--py-root '" + root + "' does not exist. Provide a valid directory.");
        }
        if (!is_directory(root)) return usage_error("--py-root '" + root + "' is not a directory.");
    }
    return success();
}

}  // namespace

// Text that is not a number and zero end in the same message, which names the flag. Callers with
// no value at all can pass an empty string and leave the error to this function.
Result<std::uint64_t> parse_positive_count(std::string_view text, std::string_view flag) {
    auto count = parse_unsigned(text);
    if (!count || *count == 0) return usage_error(std::string(flag) + " requires a positive integer");
    return *count;
}

// Blank entries are skipped and not refused. The trimmed text is what gets compiled, while the
// message quotes the glob as typed; the first bad glob ends the check.
Result<void> validate_globs(const std::vector<std::string>& globs, std::string_view flag) {
    for (const std::string& glob : globs) {
        std::string_view trimmed = text::trim(glob);
        if (trimmed.empty()) continue;
        auto compiled = glob::compile_glob(trimmed);
        if (!compiled) {
            return usage_error(std::string(flag) + ": invalid glob '" + glob + "': " + compiled.error().message);
        }
    }
    return success();
}

// Brings the entries into one form: leading dots go, letters become lower case, and the set merges
// duplicates, so ".TS,..rs,ts" gives rs and ts. A list with nothing left, such as ".", yields
// nullopt, which callers store as if no list had been given.
std::optional<std::set<std::string>> parse_extension_set(std::string_view text) {
    std::set<std::string> extensions;
    for (const std::string& piece : split_comma_list(text)) {
        std::string_view extension = piece;
        while (extension.starts_with('.')) extension.remove_prefix(1);
        std::string lowered = text::to_lower(extension);
        if (!lowered.empty()) extensions.insert(std::move(lowered));
    }
    if (extensions.empty()) return std::nullopt;
    return extensions;
}

// Works like parse_extension_set but keeps leading dots. The names are stored in lower case, so
// whatever is compared with them has to be in lower case too.
std::optional<std::set<std::string>> parse_ignore_symbols(std::string_view text) {
    std::set<std::string> symbols;
    for (const std::string& piece : split_comma_list(text)) {
        std::string lowered = text::to_lower(piece);
        if (!lowered.empty()) symbols.insert(std::move(lowered));
    }
    if (symbols.empty()) return std::nullopt;
    return symbols;
}

// Applies the same rule as parse_positive_count and differs in its fixed flag name and wording.
Result<std::uint64_t> parse_summary_count(std::string_view text) {
    auto count = parse_unsigned(text);
    if (!count || *count == 0) return usage_error("--summary expects a positive integer");
    return *count;
}

// Leaves failure to the caller and does not refuse zero; git history replaces a missing result
// with 10.
std::optional<std::uint64_t> parse_history_limit(std::string_view text) { return parse_unsigned(text); }

// Bare words are mode names, presets or roots, and words that begin with '-' are flags, in any
// order: "src tree" selects Tree with the root src. A directory named like a mode word has to be
// written with a path, as in "./tree". index stands on the next unread word at all times, so
// whatever takes a value must advance it.
Result<CliOptions> parse_legacy_flags(std::span<const std::string> arguments) {
    CliOptions options;
    std::size_t index = 0;
    auto at_end = [&] { return index >= arguments.size(); };
    // The next argument as a value whatever it begins with.
    auto value = [&]() -> std::optional<std::string> {
        if (at_end()) return std::nullopt;
        return arguments[index++];
    };
    // The next argument when it exists and does not begin with "-".
    auto optional_value = [&]() -> std::optional<std::string> {
        if (at_end() || arguments[index].starts_with('-')) return std::nullopt;
        return arguments[index++];
    };

    while (!at_end()) {
        // index is already past this word while the branches below run. The reference is to the
        // caller's string and not to a position, so it stays valid as index moves on.
        const std::string& argument = arguments[index++];
        // The option's value: joined ("--name=value") or the next argument.
        auto joined_or_next = [&](std::string_view name) -> std::optional<std::string> {
            // The size test keeps the access at name.size() in range. "--sim=" yields an empty
            // string, which counts as a value; only the form with a separate word can come back as
            // missing.
            if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
                return argument.substr(name.size() + 1);
            }
            return value();
        };
        auto is_option = [&](std::string_view name, bool joined) {
            // Matches without taking anything, so it can be used freely in conditions. Requiring
            // '=' right after the name keeps flags with a common start apart:
            // "--ignore-symbols-preset=x" has '-' at position 16, so it does not pass for
            // "--ignore-symbols".
            return argument == name ||
                   (joined && argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=');
        };

        if (!argument.starts_with('-')) {
            if (argument == "init") {
                options.mode = mode::Init{};
            } else if (argument == "tree") {
                options.mode = mode::Tree{};
            } else if (argument == "tauri") {
                // Only noted here; apply_tauri_preset does the work after the walk, so flags that
                // follow this word still count.
                options.preset_tauri = true;
            } else if (argument == "styles") {
                options.preset_styles = true;
                options.mode = mode::AnalyzeImports{};
            } else if (argument == "slice") {
                options.mode = mode::Slice{};
                // The target may be missing: "slice --json" leaves it unset and the parse goes on.
                // The same holds for trace and search.
                options.slice_target = optional_value();
            } else if (argument == "trace") {
                options.mode = mode::Trace{};
                options.trace_handler = optional_value();
            } else if (argument == "search") {
                options.mode = mode::Find{};
                options.search_query = optional_value();
            } else if (argument == "for-ai") {
                options.mode = mode::ForAi{};
                options.output = output::OutputFormat::Json;
                options.for_ai = true;
            } else if (argument == "git") {
                // index goes in by reference, so the walk resumes behind the last word that the
                // git helper used.
                auto sub = parse_git_subcommand(arguments, index);
                if (!sub) return sub.take_error();
                options.mode = mode::Git{std::move(*sub)};
            } else {
                // A word of nothing but white space is dropped instead of becoming an empty root.
                // emplace_back makes an owned string from the view.
                std::string_view root = text::trim(argument);
                if (!root.empty()) options.roots.emplace_back(root);
            }
            continue;
        }

        if (argument == "-h" || argument == "--help") {
            // The help and version flags only set a marker. The walk goes on, and the checks after
            // it still apply.
            options.show_help = true;
        } else if (argument == "--help-full") {
            options.show_help_full = true;
        } else if (argument == "-V" || argument == "--version") {
            options.show_version = true;
        } else if (argument == "-v" || argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "-q" || argument == "--quiet") {
            // Accepted for symmetry with the subcommands; the classic modes have no quiet form.
        } else if (argument == "--init") {
            options.mode = mode::Init{};
        } else if (argument == "--tree") {
            options.mode = mode::Tree{};
        } else if (argument == "-A" || argument == "--analyze-imports") {
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--ai") {
            // Sets four options at once, and later flags can still replace the output or the mode:
            // "--ai --jsonl" ends with Jsonl.
            options.ai_mode = true;
            options.output = output::OutputFormat::Json;
            options.summary = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--preset-tauri") {
            options.preset_tauri = true;
        } else if (argument == "--preset-styles") {
            options.preset_styles = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--graph") {
            options.graph = true;
        } else if (argument == "-g" || argument == "--gitignore") {
            options.use_gitignore = true;
        } else if (argument == "--no-gitignore") {
            options.use_gitignore = false;
        } else if (argument == "-H" || argument == "--show-hidden") {
            options.show_hidden = true;
        } else if (argument == "--show-ignored") {
            options.show_ignored = true;
            options.use_gitignore = true;
            options.mode = mode::Tree{};
        } else if (argument == "--find-artifacts") {
            options.find_artifacts = true;
            options.mode = mode::Tree{};
        } else if (argument == "--library-mode") {
            options.library_mode = true;
        } else if (argument == "--fail-on-races") {
            options.fail_on_races = true;
        } else if (argument == "--fail-on-ghost-events") {
            options.fail_on_ghost_events = true;
        } else if (argument == "--fail-on-missing-handlers") {
            options.fail_on_missing_handlers = true;
        } else if (argument == "--serve" || argument == "--serve-wait" || argument == "--serve-keepalive") {
            // The three spellings have the same effect; --serve-once below sets one more option.
            options.serve = true;
        } else if (argument == "--serve-once") {
            options.serve = true;
            options.serve_once = true;
        } else if (argument == "--jsonl") {
            options.output = output::OutputFormat::Jsonl;
        } else if (argument == "--scan-all") {
            options.scan_all = true;
        } else if (argument == "--skip-dead-symbols") {
            options.skip_dead_symbols = true;
        } else if (argument == "--dead" || argument == "--unused") {
            // Selecting the mode here lets --dead work without -A. The flags for cycles, races,
            // entry points and SARIF do the same.
            options.dead = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--circular") {
            options.circular = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--py-races") {
            options.races = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--entrypoints") {
            options.entrypoints = true;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--sarif") {
            options.sarif = true;
            options.output = output::OutputFormat::Json;
            options.mode = mode::AnalyzeImports{};
        } else if (argument == "--full-scan") {
            options.full_scan = true;
        } else if (argument == "--consumers") {
            options.consumers = true;
        } else if (argument == "--dead-only") {
            options.dead_only = true;
        } else if (argument == "--symbol-only") {
            options.symbol_only = true;
        } else if (argument == "--semantic-only" || argument == "--sem-only") {
            options.semantic_only = true;
        } else if (argument == "--for-ai") {
            options.mode = mode::ForAi{};
            options.output = output::OutputFormat::Json;
            options.for_ai = true;
        } else if (argument == "--for-agent-feed") {
            options.mode = mode::ForAi{};
            // Apart from writing Jsonl instead of Json, this is the same as --for-ai.
            options.output = output::OutputFormat::Jsonl;
            options.for_ai = true;
        } else if (argument == "--slice") {
            options.mode = mode::Slice{};
            options.slice_target = optional_value();
        } else if (argument == "--trace") {
            options.mode = mode::Trace{};
            options.trace_handler = optional_value();
        } else if (argument == "-L" || argument == "--max-depth" || is_option("--max-dead", true) ||
                   is_option("--max-cycles", true)) {
            // One branch serves the limits that may be zero. The condition above admits only these
            // flags, so what is neither depth nor dead must be --max-cycles. The depth flags take
            // their value as the next word only, while the other two also accept the form with
            // '='.
            const bool depth = argument == "-L" || argument == "--max-depth";
            const bool dead = !depth && argument.starts_with("--max-dead");
            const std::string message = depth  ? "-L/--max-depth requires a non-negative integer"
                                        : dead ? "--max-dead requires a non-negative integer"
                                               : "--max-cycles requires a non-negative integer";
            auto text = depth ? value() : joined_or_next(dead ? "--max-dead" : "--max-cycles");
            auto count = text ? parse_unsigned(*text) : std::nullopt;
            if (!count) return usage_error(message);
            (depth ? options.max_depth : dead ? options.max_dead : options.max_cycles) = *count;
        } else if (argument == "--max-nodes" || argument == "--max-edges" || argument == "--limit" ||
                   argument == "--loc" || argument == "--top-dead-symbols") {
            // The next word is taken even if it begins with '-': in "--limit --json" the word
            // --json is read as the count, and the error names --limit.
            auto text = value();
            auto count = parse_positive_count(text.value_or(""), argument);
            if (!count) return count.take_error();
            if (argument == "--max-nodes") options.max_nodes = *count;
            if (argument == "--max-edges") options.max_edges = *count;
            if (argument == "--limit") options.limit = *count;
            if (argument == "--loc") options.loc_threshold = *count;
            if (argument == "--top-dead-symbols") options.top_dead_symbols = *count;
        } else if (is_option("--summary", true)) {
            options.summary = true;
            // The count is optional, so a separate word is taken only if it does not begin with
            // '-'. "--summary --json" sets no limit and "--summary 5 src" sets 5, but in
            // "--summary src" the root is read as the count and refused; there it has to come
            // first.
            auto text = argument == "--summary" ? optional_value() : joined_or_next("--summary");
            if (text) {
                auto count = parse_summary_count(*text);
                if (!count) return count.take_error();
                options.summary_limit = *count;
            }
        } else if (argument == "--port" || argument == "--serve-port") {
            auto text = value();
            if (!text) return usage_error("--port requires a value");
            // The upper bound of 65535 is what keeps the narrowing cast below from losing bits.
            // Port 0 is accepted.
            auto port = parse_unsigned_at_most(*text, std::numeric_limits<std::uint16_t>::max());
            if (!port) return usage_error("--port requires a port number (0-65535)");
            options.port = static_cast<std::uint16_t>(*port);
        } else if (argument == "-c" || is_option("--color", true)) {
            // Without a value, -c and --color mean always. A following word that does not begin
            // with '-' is read as the value, so "-c src" is an error and src does not become a
            // root.
            auto text = argument.starts_with("--color=") ? joined_or_next("--color") : optional_value();
            if (!text) {
                options.color = ColorMode::Always;
            } else if (*text == "auto") {
                options.color = ColorMode::Auto;
            } else if (*text == "always") {
                options.color = ColorMode::Always;
            } else if (*text == "never") {
                options.color = ColorMode::Never;
            } else {
                return usage_error("--color expects auto|always|never");
            }
        } else if (argument == "--json") {
            options.output = output::OutputFormat::Json;
            if (auto path = optional_value()) {
                // The path after --json is optional, so a source file meant as a root can end up
                // here; the check runs before the path is stored.
                if (auto allowed = check_json_output_path(*path); !allowed) return allowed.take_error();
                options.json_out = std::move(path);
            }
        } else if (argument == "--json-out" || argument == "--json-output") {
            options.json_out = value();
            if (!options.json_out) return usage_error("--json-out requires a file path");
            options.output = output::OutputFormat::Json;
        } else if (argument == "--report" || argument == "--html-report") {
            options.html_report = value();
            if (!options.html_report) return usage_error("--html-report requires a file path");
        } else if (is_option("--editor", true)) {
            options.editor = joined_or_next("--editor");
            if (!options.editor) return usage_error("--editor requires a value (code|cursor|windsurf|jetbrains|none)");
        } else if (argument == "--editor-cmd") {
            options.editor_cmd = value();
            if (!options.editor_cmd) return usage_error("--editor-cmd requires a command template");
        } else if (is_option("--symbol", true)) {
            options.symbol = joined_or_next("--symbol");
            if (!options.symbol) return usage_error("--symbol requires a value");
        } else if (is_option("--impact", true)) {
            options.impact = joined_or_next("--impact");
            if (!options.impact) return usage_error("--impact requires a file path or glob");
        } else if (is_option("--check", true) || is_option("--sim", true) || argument == "--find-similar") {
            // The condition above admits only these three flags, so testing the start of the word
            // is enough to tell them apart. --find-similar has no form with '=' and takes the next
            // word.
            options.similar = argument.starts_with("--check") ? joined_or_next("--check")
                              : argument.starts_with("--sim")  ? joined_or_next("--sim")
                                                               : value();
            if (!options.similar) return usage_error("--check/--sim requires a query string");
            options.mode = mode::AnalyzeImports{};
        } else if (is_option("--confidence", true)) {
            options.confidence = joined_or_next("--confidence");
            if (!options.confidence) return usage_error("--confidence requires a value");
        } else if (is_option("--ext", true)) {
            auto list = joined_or_next("--ext");
            if (!list) return usage_error("--ext requires a comma-separated value");
            // A second --ext replaces the first set, whereas --focus, --exclude-report, -I and
            // --py-root add to their lists.
            options.extensions = parse_extension_set(*list);
        } else if (is_option("--ignore-symbols", true)) {
            auto list = joined_or_next("--ignore-symbols");
            if (!list) return usage_error("--ignore-symbols requires a comma-separated list");
            options.ignore_symbols = parse_ignore_symbols(*list);
        } else if (is_option("--ignore-symbols-preset", true)) {
            options.ignore_symbols_preset = joined_or_next("--ignore-symbols-preset");
            if (!options.ignore_symbols_preset) {
                return usage_error("--ignore-symbols-preset requires a name (e.g. common)");
            }
        } else if (is_option("--focus", true)) {
            auto list = joined_or_next("--focus");
            if (!list) return usage_error("--focus requires a glob or comma list");
            // The pieces are moved out of the temporary list, hence the non-const reference. Bad
            // globs are found only later, in check_after_walk.
            for (std::string& glob : split_comma_list(*list)) options.focus_globs.push_back(std::move(glob));
        } else if (is_option("--exclude-report", true)) {
            auto list = joined_or_next("--exclude-report");
            if (!list) return usage_error("--exclude-report requires a glob or comma list");
            for (std::string& glob : split_comma_list(*list)) options.exclude_report_globs.push_back(std::move(glob));
        } else if (argument == "-I" || argument == "--ignore") {
            auto path = value();
            if (!path) return usage_error("-I/--ignore requires a path argument");
            // A single entry is enough to keep the Tauri preset from adding its own list of
            // ignored directories.
            options.ignore_paths.push_back(std::move(*path));
        } else if (is_option("--py-root", true)) {
            auto path = joined_or_next("--py-root");
            if (!path) return usage_error("--py-root requires a path");
            options.py_roots.push_back(std::move(*path));
        } else {
            // Unknown flags are reported and skipped. A value meant for one is then read as an
            // ordinary word: in "--foo bar", bar becomes a root and has to exist.
            platform::write_stderr("Ignoring unknown flag " + argument + "\n");
        }
    }
    // Runs once for each successful walk; on an error, the options collected so far are discarded.
    if (auto checked = check_after_walk(options); !checked) return checked.take_error();
    return options;
}

}  // namespace corv::cli
