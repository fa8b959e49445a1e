/*
 * Finds decorated handlers, main guards and environment reads in Python sources by running
 * patterns over masked text, and marks the exports they make reachable. The text work of a file
 * happens in `prepare`, on any thread, and fills only that file's PythonTextFacts. `use` then
 * moves the results into the shared facts on the calling thread, in file order. Only when the walk
 * is complete are the dispatch edges matched with exports, since that step reads the edges the
 * walk has added.
 */
#include "passes/semantic/python_semantics.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "common/paths/paths.h"
#include "common/regex/regex.h"
#include "common/text/lines.h"
#include "common/text/unicode.h"
#include "lang/python/string_masking.h"
#include "passes/semantic/prepared_inputs.h"

namespace corv::analyzer::semantic {

namespace {

using lang::python::mask_python_source;
using regex::Regex;
using snapshot::DispatchKind;

// Takes the indent and all that follows the `@`, arguments included: `  @app.get("/x")` gives two
// spaces and `app.get("/x")`.
const Regex& decorator_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^(?P<indent>\s*)@(?P<expr>.+)$)re", "valid decorator regex");
}
// Matches plain and async functions, whose name must be followed by `(`. A class line does not
// match, so class decorators lead to no edge.
const Regex& def_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^(?P<indent>\s*)(?:async\s+)?def\s+(?P<name>[A-Za-z_][A-Za-z0-9_]*)\s*\()re",
                                "valid def regex");
}
// Searched over the whole text at once, which is why it needs (?m) for `^` to match at each line
// start.
const Regex& main_guard_pattern() {
    return CORV_STATIC_REGEX_AS(R"re((?m)^\s*if\s+__name__\s*==\s*['"]__main__['"]\s*:)re", "valid dunder main regex");
}

// One way of reading an environment variable: its pattern and how a match
// becomes an occurrence.
enum class DefaultFrom { group_two, none };
// `pattern` is a function, so the table can be built without touching a regex; one is asked for
// only when a line holds its needle.
struct EnvRead {
    const Regex& (*pattern)();
    std::string_view needle;  // text every match contains
    std::string_view access_kind;
    DefaultFrom default_from;
};

// Shared by the table and collect_env_reads, which recognises these entries by it and judges
// `required` in another way.
constexpr std::string_view kFieldEnv = "pydantic_field_env";

// Each form of access has a double-quoted and a single-quoted entry, so the quotes around a name
// must match. Group 1 is the variable, in upper case, digits and underscores; group 2, where there
// is one, is the default with its leading comma. Entries that share a needle stand side by side,
// which lets collect_env_reads search for it once.
const std::array<EnvRead, 8> kEnvReads = {{
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(os\.getenv\(\s*"([A-Z_][A-Z0-9_]*)"\s*(,[^)]*)?\))re",
                                     "valid os.getenv regex (double-quoted)");
     },
     "os.getenv(", "os.getenv", DefaultFrom::group_two},
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(os\.getenv\(\s*'([A-Z_][A-Z0-9_]*)'\s*(,[^)]*)?\))re",
                                     "valid os.getenv regex (single-quoted)");
     },
     "os.getenv(", "os.getenv", DefaultFrom::group_two},
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(os\.environ\.get\(\s*"([A-Z_][A-Z0-9_]*)"\s*(,[^)]*)?\))re",
                                     "valid os.environ.get regex (double-quoted)");
     },
     "os.environ.get(", "os.environ.get", DefaultFrom::group_two},
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(os\.environ\.get\(\s*'([A-Z_][A-Z0-9_]*)'\s*(,[^)]*)?\))re",
                                     "valid os.environ.get regex (single-quoted)");
     },
     "os.environ.get(", "os.environ.get", DefaultFrom::group_two},
    {[]() -> const Regex& {
         // A subscript has no place for a default, so such a read stays required.
         return CORV_STATIC_REGEX_AS(R"re(os\.environ\[\s*"([A-Z_][A-Z0-9_]*)"\s*\])re",
                                     "valid os.environ[] regex (double-quoted)");
     },
     "os.environ[", "os.environ[]", DefaultFrom::none},
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(os\.environ\[\s*'([A-Z_][A-Z0-9_]*)'\s*\])re",
                                     "valid os.environ[] regex (single-quoted)");
     },
     "os.environ[", "os.environ[]", DefaultFrom::none},
    {[]() -> const Regex& {
         // The lazy run before `env` lets other arguments come first, as in `Field(None,
         // env="PORT")`.
         return CORV_STATIC_REGEX_AS(R"re(Field\([^)]*?env\s*=\s*"([A-Z_][A-Z0-9_]*)"[^)]*\))re",
                                     "valid pydantic Field env= regex (double-quoted)");
     },
     "Field(", kFieldEnv, DefaultFrom::none},
    {[]() -> const Regex& {
         return CORV_STATIC_REGEX_AS(R"re(Field\([^)]*?env\s*=\s*'([A-Z_][A-Z0-9_]*)'[^)]*\))re",
                                     "valid pydantic Field env= regex (single-quoted)");
     },
     "Field(", kFieldEnv, DefaultFrom::none},
}};

// Decorator prefixes of web routes; "api_router." needs no word boundary.
constexpr std::array<std::string_view, 17> kRoutePrefixes = {
    "app.get",     "app.post",       "app.put",          "app.delete",  "app.patch",     "app.head",
    "app.options", "router.get",     "router.post",      "router.put",  "router.delete", "router.patch",
    "router.head", "router.options", "router.websocket", "api_router.", "app.websocket"};

// A prefix that ends at a word boundary: `app.get` fits `app.get("/x")`, where `(` follows, but
// not `app.getter`.
bool word_prefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    if (text.size() == prefix.size()) return true;
    const char next = text[prefix.size()];
    return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') ||
             next == '_');
}

// Has no boundary test, unlike any_word_prefix, so `validator` also fits `validators`.
bool any_prefix(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}

bool any_word_prefix(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
        if (word_prefix(text, prefix)) return true;
    }
    return false;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Either the file name or a directory is enough: `test_api.py` and `tests/helpers.py` both count.
// Only the exports whose own names look like tests are then marked reached.
bool is_test_file(std::string_view path) {
    const std::string_view name = paths::file_name(path).value_or("");
    if (name.size() >= 5 && ((name.starts_with("test_") && name.ends_with(".py")) || name.ends_with("_test.py"))) {
        return true;
    }
    for (const paths::Component& component : paths::components(path)) {
        if (component.kind == paths::ComponentKind::normal && (component.text == "test" || component.text == "tests")) {
            return true;
        }
    }
    return false;
}

// Takes the comma off the captured group: `, "8080"` becomes `"8080"`, with the quotes kept as
// written in the source.
std::string default_text(std::string_view group) {
    std::string_view text = text::trim(group);
    while (text.starts_with(',')) text.remove_prefix(1);
    return std::string(text::trim(text));
}

struct PendingDecorator {
    std::string indent;
    std::uint32_t line;
    std::string expression;
};

void collect_decorated_defs(const std::string& path, std::string_view masked,
                            std::vector<snapshot::DispatchEdge>& edges) {
    std::vector<PendingDecorator> pending;
    text::for_each_line(masked, [&](std::string_view line, std::size_t line_number) {
        // With no decorator pending, only a decorator line counts.
        if (pending.empty() && line.find('@') == std::string_view::npos) return;
        const auto number = static_cast<std::uint32_t>(line_number);
        // Blank lines return before the clear below, so a gap between decorator and function does
        // not part them.
        if (text::trim(line).empty()) return;
        // The substring tests only skip lines the patterns cannot match.
        const std::string_view code = text::trim_start(line);
        std::optional<regex::Captures> decorator;
        if (code.starts_with('@')) decorator = decorator_pattern().captures(line);
        if (decorator) {
            pending.push_back(
                {std::string(decorator->str("indent")), number, std::string(text::trim(decorator->str("expr")))});
            // Returns without clearing, which is how stacked decorators pile up.
            return;
        }
        // A def with no decorator above it gives nothing.
        std::optional<regex::Captures> def;
        if (!pending.empty() && contains(code, "def")) def = def_pattern().captures(line);
        if (def) {
            const std::string_view indent = def->str("indent");
            for (const PendingDecorator& decorator : pending) {
                // Indents are compared as text, so a decorator belongs to the function only when
                // both are indented with the same characters.
                if (decorator.indent != indent) continue;
                // A decorator without a kind, such as `staticmethod`, gives no edge and does not
                // disturb the others.
                if (std::optional<DispatchKind> kind = classify_decorator(decorator.expression)) {
                    edges.push_back(
                        snapshot::DispatchEdge{path, decorator.line, *kind, std::string(def->str("name")), path});
                }
            }
        }
        // Reached by each non-blank line that is no decorator, the function itself included, so
        // decorators do not carry over to a later function.
        pending.clear();
    });
}

// A variable read found in a file, merged into the facts in file order.
struct FoundEnvRead {
    std::string name;
    snapshot::EnvContractOccurrence occurrence;
};

// What a Python file's text gives, worked out on any thread.
struct PythonTextFacts {
    std::vector<snapshot::DispatchEdge> dispatch_edges;
    bool has_main_guard = false;
    std::vector<FoundEnvRead> env_reads;
};

// Finds are added in line order, and within one line in the order of the table, not by column.
void collect_env_reads(const std::string& path, std::string_view masked, std::vector<FoundEnvRead>& found) {
    // Most files read no variable: the lines are looked at only for the
    // patterns whose text the file holds at all.
    std::array<bool, kEnvReads.size()> in_file{};
    for (std::size_t i = 0; i < kEnvReads.size(); ++i) {
        const bool as_before = i > 0 && kEnvReads[i - 1].needle == kEnvReads[i].needle;
        // A neighbour with the same needle reuses the answer, so the eight entries cost four
        // searches of the text.
        in_file[i] = as_before ? in_file[i - 1] : contains(masked, kEnvReads[i].needle);
    }
    if (std::find(in_file.begin(), in_file.end(), true) == in_file.end()) return;
    text::for_each_line(masked, [&](std::string_view line, std::size_t line_number) {
        const auto number = static_cast<std::uint32_t>(line_number);
        for (std::size_t i = 0; i < kEnvReads.size(); ++i) {
            const EnvRead& read = kEnvReads[i];
            if (!in_file[i] || !contains(line, read.needle)) continue;  // the pattern cannot match
            for (const regex::Captures& match : read.pattern().captures_all(line)) {
                // A read starts out as required and without default; the cases below can only
                // relax that.
                snapshot::EnvContractOccurrence occurrence{path, number, std::string(read.access_kind), std::nullopt,
                                                           true};
                // `os.getenv("PORT", "8080")` gives the default `"8080"` and is not required;
                // `os.getenv("PORT")` leaves group 2 unset and stays required.
                if (read.default_from == DefaultFrom::group_two && match.get(2)) {
                    occurrence.default_value = default_text(match.str(2));
                    occurrence.required = false;
                } else if (read.access_kind == kFieldEnv) {
                    // Here the default is another argument of the call and may stand on either
                    // side of `env`, so the line is searched for it: `Field(default=1,
                    // env="PORT")` is not required, `Field(..., env="PORT")` is. The default's
                    // text is not recorded.
                    occurrence.required = !contains(line, "default=") && !contains(line, "default_factory=");
                }
                found.push_back({std::string(match.str(1)), std::move(occurrence)});
            }
        }
    });
}

}  // namespace

// The first test that fits decides, so the order counts: `hook.command()` is a CliCommand through
// `.command(`, although the last test would make it a FunctionPointer. Case is ignored.
std::optional<DispatchKind> classify_decorator(std::string_view expression) {
    // A named string, because the view `e` used by all the tests points into it.
    const std::string lowered = text::to_lower(text::trim(expression));
    const std::string_view e = lowered;
    for (std::string_view prefix : kRoutePrefixes) {
        // `api_router.` ends in a dot, so the letter after it in `api_router.get` would fail the
        // boundary test of word_prefix.
        if (prefix == "api_router." ? e.starts_with(prefix) : word_prefix(e, prefix)) return DispatchKind::HttpRoute;
    }
    if (any_word_prefix(e, {"app.on_event", "app.middleware", "app.exception_handler"}))
        return DispatchKind::EventHandler;
    // The search for `.route(` accepts whatever name the object has, as in `bp.route("/x")`.
    if (any_prefix(e, {"app.route", "blueprint.route"}) || contains(e, ".route(")) return DispatchKind::HttpRoute;
    if (any_prefix(e, {"click.command", "click.group", "typer.", "app.command"}) || contains(e, ".command(") ||
        contains(e, ".callback(")) {
        return DispatchKind::CliCommand;
    }
    // The brackets in `cron(` and `func(` matter: without them `functools.wraps(f)` would count as
    // a task.
    if (any_prefix(e, {"celery.task", "app.task", "shared_task", "cron(", "func("})) return DispatchKind::TaskTarget;
    // `fixture` is taken only alone or with arguments, so a helper named `fixture_factory` gets no
    // kind.
    if (any_prefix(e, {"pytest.fixture", "fixture("}) || e == "fixture" ||
        any_prefix(e,
                   {"pytest.mark", "pytest.parametrize", "validator", "root_validator", "field_validator",
                    "model_validator", "computed_field", "admin.register", "receiver", "login_required",
                    "permission_required", "staff_member_required", "user_passes_test", "on_event", "event_handler"})) {
        return DispatchKind::EventHandler;
    }
    // The loosest prefixes come last, so that they catch only what the more specific tests left
    // over: `register_tag` ends up here.
    if (any_prefix(e, {"callback", "hook", "register"})) return DispatchKind::FunctionPointer;
    return std::nullopt;
}

Result<void> run_python_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts) {
    const auto is_python = [](const snapshot::FileAnalysis& file) {
        return file.language == "python" || file.language == "py";
    };
    // Runs on several threads at once, so it works only on its arguments and on a result of its
    // own.
    const auto prepare = [](const snapshot::FileAnalysis& file, std::string_view text) {
        const std::string masked = mask_python_source(text);
        PythonTextFacts found;
        collect_decorated_defs(file.path, masked, found.dispatch_edges);
        // Every guard names "__main__": the pattern searches only the few files that do.
        found.has_main_guard = contains(masked, "__main__") && main_guard_pattern().is_match(masked);
        collect_env_reads(file.path, masked, found.env_reads);
        return found;
    };
    const auto use = [&](const snapshot::FileAnalysis& file, PreparedInput<PythonTextFacts> prepared) -> Result<void> {
        // Needs the file's record but not its text, so it comes before the checks: the exports of
        // an absent file are still tagged.
        tag_exports_from_registry(facts, input.registry, LanguageKind::python, file);
        // Returning the error ends the walk, so no later file adds anything.
        if (!prepared) return prepared.take_error();
        if (!*prepared) return success();
        PythonTextFacts& found = **prepared;

        std::move(found.dispatch_edges.begin(), found.dispatch_edges.end(), std::back_inserter(facts.dispatch_edges));

        if (is_test_file(file.path)) {
            for (const snapshot::ExportSymbol& symbol : file.exports) {
                // Kind and name must agree: in a test file the function `test_load` and the class
                // `TestLoad` are marked, a helper `load` is not.
                if ((symbol.kind == "class" && symbol.name.starts_with("Test")) ||
                    (symbol.kind == "function" && symbol.name.starts_with("test_"))) {
                    reach_keeping_reason(
                        facts, symbol_key(file.path, symbol.name),
                        snapshot::reach_reason::IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint});
                }
            }
        }
        if (found.has_main_guard) {
            for (const snapshot::ExportSymbol& symbol : file.exports) {
                // The guard shows that the file is run as a script; which function it calls is not
                // looked at, so only an export named `main` is marked.
                if (symbol.name == "main") {
                    reach_keeping_reason(
                        facts, symbol_key(file.path, symbol.name),
                        snapshot::reach_reason::IdiomRuntimeRole{snapshot::RuntimeRole::PrimaryEntrypoint});
                }
            }
        }
        // Merged in file order, so the order of the occurrences does not depend on which thread
        // finished first.
        for (FoundEnvRead& read : found.env_reads) {
            merge_env_read(facts, read.name, file.path, std::move(read.occurrence));
        }
        return success();
    };
    if (Result<void> walked =
            for_each_prepared_input<PythonTextFacts>(input.files, input.roots, is_python, prepare, use);
        !walked) {
        // Leaves before the handler step, so after a failed walk no export is marked through its
        // edges.
        return walked;
    }

    // Handlers: an edge of a decorator kind reaches the export of that name
    // in the Python file the edge comes from.
    std::unordered_map<std::string_view, std::vector<const snapshot::FileAnalysis*>> python_by_path;
    // The keys view the paths in input.files, which must stay unchanged while the map is used. If
    // a path is recorded twice, both records are kept and searched.
    for (const snapshot::FileAnalysis& file : input.files) {
        if (is_python(file)) python_by_path[file.path].push_back(&file);
    }
    // The loop walks a copy, because mark_reached is handed `facts`, the owner of this list, on
    // the way.
    const std::vector<snapshot::DispatchEdge> edges = facts.dispatch_edges;
    for (const snapshot::DispatchEdge& edge : edges) {
        switch (edge.dispatch_kind) {
            case DispatchKind::FunctionPointer:
            case DispatchKind::HttpRoute:
            case DispatchKind::CliCommand:
            case DispatchKind::EventHandler:
            case DispatchKind::TaskTarget:
                break;
            default:
                // Moves on to the next edge, while the `break` above leaves only the switch. Edges
                // of other kinds, such as the RecipeShellCall of a Makefile, stop here.
                continue;
        }
        const auto files = python_by_path.find(edge.from_file);
        // An edge whose source file is not among the Python files has no export to look for.
        if (files == python_by_path.end()) continue;
        for (const snapshot::FileAnalysis* file : files->second) {
            for (const snapshot::ExportSymbol& symbol : file->exports) {
                if (symbol.name != edge.handler_symbol) continue;
                // For an HttpRoute edge from `app.py` that names `show`, the export `show` of
                // `app.py` is marked, with the file and the kind as the reason.
                mark_reached(facts, symbol_key(file->path, symbol.name),
                             snapshot::reach_reason::DispatchHandler{edge.from_file, edge.dispatch_kind});
                // Ends the search in this record only; another record of the same path is still
                // looked through.
                break;
            }
        }
    }
    // Comes last, when the tags and edges of this pass are all in `facts`.
    reach_by_runtime_roles(facts);
    return success();
}

}  // namespace corv::analyzer::semantic
