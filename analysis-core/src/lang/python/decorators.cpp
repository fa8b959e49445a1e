/*
 * Gathers what decorator lines say in a DecoratorState and passes it on at the next declaration.
 * read_decorator_line adds to the state; a function line empties it into routes, fixtures,
 * registered symbols and used names, while a class line takes just the registering name. Both
 * hand-overs look for the declaration's export at the back of record.exports, so they must run
 * after that line has been read and before another export is added. The entry-point functions read
 * the whole text or the collected routes, so add_route_entry_points needs the routes to be
 * complete.
 */
#include "lang/python/decorators.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

// Matched as substrings of the lower-cased statement, so a marker has to be written in lower case
// here. Entries without `@` match behind any object name: `.command` finds `@cli.command()`.
constexpr std::string_view kFrameworkMarkers[] = {
    "@pytest.fixture", "@fixture",      "@pytest.mark",   "@pytest.parametrize", ".command",     "@click.",
    "@app.command",    "@typer.",       "@app.get",       "@app.post",           "@app.put",     "@app.delete",
    "@app.patch",      "@router.get",   "@router.post",   "@router.put",         "@router.delete", "@router.patch",
    "@api_router.",    "@app.route",    "@blueprint.route", ".route(",           "@celery.task", "@app.task",
    "@shared_task",    "@admin.register", "@receiver",    "@login_required",     "@permission_required", "@cron",
    "@func",           "@rumps.",       ".timer(",        "@on_event",           "@event_handler", "@callback",
    "@hook",           "@register"};

struct RouteRule {
    std::string_view marker;
    std::string_view method;
};

// FastAPI routes, tested in this order before the Flask markers.
constexpr RouteRule kFastApiRoutes[] = {
    {"@app.get", "GET"},           {"@app.post", "POST"},           {"@app.put", "PUT"},
    {"@app.delete", "DELETE"},     {"@app.patch", "PATCH"},         {"@router.get", "GET"},
    {"@router.post", "POST"},      {"@router.put", "PUT"},          {"@router.delete", "DELETE"},
    {"@router.patch", "PATCH"},    {"@api_router.get", "GET"},      {"@api_router.post", "POST"},
    {"@api_router.put", "PUT"},    {"@api_router.delete", "DELETE"}, {"@api_router.patch", "PATCH"},
};

// `.route(` catches objects with other names, such as `@users.route("/list")`.
constexpr std::string_view kFlaskRouteMarkers[] = {"@app.route", "@blueprint.route", ".route("};

// `assignments` holds the spellings with and without a space after `=`; `texts` are the entry
// points added when either one stands on a line.
struct ApplicationRule {
    std::array<std::string_view, 2> assignments;
    std::array<std::string_view, 2> texts;
};

constexpr ApplicationRule kApplicationRules[] = {
    {{"= FastAPI(", "=FastAPI("}, {"fastapi_app", "asgi_target"}},
    {{"= Starlette(", "=Starlette("}, {"starlette_app", "asgi_target"}},
    {{"= Flask(", "=Flask("}, {"flask_app", "wsgi_target"}},
};

// The linear search keeps the order of first insertion.
void add_unless_present(std::vector<std::string>& list, std::string_view text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

// "GET,POST" from `methods=[...]`, else "route".
std::string flask_method(std::string_view statement) {
    const std::size_t methods = statement.find("methods");
    if (methods == std::string_view::npos) return "route";
    // Searching from `methods` onwards keeps a bracket earlier in the statement, for instance in
    // the path, from being taken for the list.
    const std::size_t open = statement.find('[', methods);
    if (open == std::string_view::npos) return "route";
    const std::size_t close = statement.find(']', open);
    if (close == std::string_view::npos) return "route";
    std::string joined;
    // For `methods=['GET', 'post']` the slice is `'GET', 'post'`, which comes back as GET and POST
    // and is joined to "GET,POST".
    for (const std::string& method : route_methods_from_list(statement.substr(open + 1, close - open - 1))) {
        if (!joined.empty()) joined += ',';
        joined += method;
    }
    return joined.empty() ? "route" : joined;
}

// Ends at the next quote of the same kind as the opening one, so `"/it's"` gives `/it's`. An empty
// literal gives an empty path, whereas a missing or unclosed one gives nothing.
std::optional<std::string> first_quoted(std::string_view statement) {
    const std::size_t open = statement.find_first_of("'\"");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = statement.find(statement[open], open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(statement.substr(open + 1, close - open - 1));
}

// Markers are looked up in `lowered`, but path and methods are read from `statement`, which keeps
// its case: `@app.get("/Items")` gives fastapi, GET and `/Items`. The first matching row wins.
// `name` stays unset until hand_over_to_function knows the function.
std::optional<snapshot::RouteInfo> route_of(std::string_view statement, std::string_view lowered, std::uint64_t line) {
    for (const RouteRule& rule : kFastApiRoutes) {
        if (text::contains(lowered, rule.marker)) {
            return snapshot::RouteInfo{.framework = "fastapi", .method = std::string(rule.method),
                                       .path = first_quoted(statement), .name = std::nullopt, .line = line};
        }
    }
    if (text::contains_any(lowered, kFlaskRouteMarkers)) {
        return snapshot::RouteInfo{.framework = "flask", .method = flask_method(statement),
                                   .path = first_quoted(statement), .name = std::nullopt, .line = line};
    }
    return std::nullopt;
}

// Can return text.size(), so callers check the bound before they index.
std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_python_space(text[at])) ++at;
    return at;
}

// Decorators that describe or wrap a function in place: the function is
// still called by name, so they register nothing (last dotted part).
constexpr std::string_view kWrappingDecorators[] = {
    "property", "cached_property", "setter",   "getter", "deleter", "abstractmethod",
    "staticmethod", "classmethod", "overload", "wraps",  "lru_cache", "cache"};

// The name of a decorator that hands its function to someone else: one
// written as an attribute (`@bp.before_app_request`) or a call
// (`@receiver(...)`, `@app.get(...)`). A bare name (`@dataclass`) is not.
std::string_view registering_decorator(std::string_view statement) {
    // Starts at 1 to pass the `@`; space between it and the name is accepted.
    const std::size_t start = skip_space(statement, 1);
    std::size_t end = start;
    while (end < statement.size() && (is_identifier_char(statement[end]) || statement[end] == '.')) ++end;
    const std::string_view name = statement.substr(start, end - start);
    if (name.empty() || !is_identifier_start(name.front())) return {};
    const std::size_t after = skip_space(statement, end);
    const bool call = after < statement.size() && statement[after] == '(';
    if (!call && name.find('.') == std::string_view::npos) return {};
    // Comparing just the last part excludes `@functools.wraps(f)` and `@size.setter` along with
    // the undotted forms.
    const std::size_t dot = name.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    if (text::is_one_of(last, kWrappingDecorators)) return {};
    return name;
}

// Records the export that the declaration on `line` just added as
// registered, when a registering decorator is pending.
void record_registration(const DecoratorState& state, std::uint64_t line, snapshot::FileAnalysis& record) {
    // A nested or underscore declaration adds no export, so the last one carries another line, or
    // none, and nothing is registered.
    if (state.registering.empty() || record.exports.empty() || record.exports.back().line != line) return;
    record.registered_symbols.push_back(
        snapshot::RegisteredSymbol{.name = record.exports.back().name, .line = line, .decorator = state.registering});
}

// Response models and `Depends(...)` targets named in the arguments.
void record_argument_names(std::string_view statement, UsedNames& uses) {
    for (std::size_t i = 0; i < statement.size(); ++i) {
        // compare() clips the length at the end of the statement, so near the end it simply finds
        // no match. `i` moves on by one character even after a hit, so a later `Depends(` in the
        // same arguments is found as well.
        const bool model = statement.compare(i, 15, "response_model=") == 0 ||
                           statement.compare(i, 15, "response_class=") == 0;
        const bool depends = statement.compare(i, 8, "Depends(") == 0;
        if (!model && !depends) continue;
        // 15 is the length of both model keywords, 8 that of `Depends(`.
        std::size_t at = skip_space(statement, i + (model ? 15 : 8));
        if (at >= statement.size() || !is_identifier_start(statement[at])) continue;
        const std::size_t end = identifier_end(statement, at);
        // A single name, as in `Depends(get_db)` or `response_model=Item`, is handed over
        // directly. With `response_model=List[Item]` the walk below starts at the bracket, so
        // `Item` is handed over and `List` is not.
        if (!model || end >= statement.size() || statement[end] != '[') {
            record_name(uses, statement.substr(at, end - at), WordList::builtin_names);
            continue;
        }
        // The walk begins on the opening `[`, so its matching `]` brings the depth back to 0 and
        // ends it: `Dict[str, List[Item]]` hands over `str`, `List` and `Item`. Without a matching
        // bracket it runs to the end of the statement.
        int depth = 0;
        for (at = end; at < statement.size();) {
            const char c = statement[at];
            if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (--depth == 0) break;
            } else if (is_identifier_start(c)) {
                const std::size_t name_end = identifier_end(statement, at);
                record_name(uses, statement.substr(at, name_end - at), WordList::builtin_names);
                // Jumps past the name so its tail is not read as a second name; `continue` skips
                // the step below, so a bracket right after the name still changes the depth.
                at = name_end;
                continue;
            }
            ++at;
        }
    }
}

}  // namespace

void read_decorator_line(std::string_view statement, std::uint64_t line, DecoratorState& state, UsedNames& uses) {
    // Tested on the statement as written, unlike the framework markers, which need the lower-cased
    // copy.
    if (text::contains_any(statement, {"clicked", "rumps."})) state.desktop_menu = true;
    const std::string lowered = text::to_lower(statement);
    if (text::contains_any(lowered, kFrameworkMarkers)) state.framework = true;
    // Several route decorators above one function each add a route, and all of them wait for its
    // name.
    if (auto route = route_of(statement, lowered, line)) state.pending_routes.push_back(std::move(*route));
    if (text::contains(statement, "pytest.fixture")) state.fixture = true;
    if (text::contains(statement, "(")) record_argument_names(statement, uses);
    // Filled only while empty, so the topmost registering decorator of a stack is the one kept.
    if (state.registering.empty()) state.registering = std::string(registering_decorator(statement));
}

void hand_over_to_function(std::string_view name, std::uint64_t line, DecoratorState& state,
                           snapshot::FileAnalysis& record, UsedNames& uses) {
    // Has to come before the reset at the end, which clears the registering name.
    record_registration(state, line, record);
    if (state.framework || state.desktop_menu) uses.append(name);
    // Tested apart from `framework` because a plain statement in between clears that mark but
    // leaves `fixture` set.
    if (state.fixture) uses.append(name);
    for (snapshot::RouteInfo& route : state.pending_routes) {
        if (!route.name) route.name = std::string(name);
        record.routes.push_back(std::move(route));
    }
    if (state.fixture) record.pytest_fixtures.emplace_back(name);
    // Without the reset, the next function would inherit these marks and the moved-from routes.
    state = DecoratorState{};
}

void hand_over_to_class(std::uint64_t line, DecoratorState& state, snapshot::FileAnalysis& record) {
    record_registration(state, line, record);
    // If the name stayed, read_decorator_line would keep it and ignore the registering decorator
    // of the next declaration.
    state.registering.clear();
}

// `desktop_menu` and `fixture` stay set; the registering name goes together with the routes.
void end_decorators_at_statement(DecoratorState& state) {
    state.pending_routes.clear();
    state.framework = false;
    state.registering.clear();
}

void add_script_entry_points(std::string_view text, std::string_view path, snapshot::FileAnalysis& record,
                             UsedNames& uses) {
    if (path.ends_with("__main__.py")) record.entry_points.emplace_back("__main__");
    // Two separate searches make the quote style of the guard irrelevant. They cover the whole
    // text, so the two parts need not share a line.
    if (text::contains(text, "if __name__") && text::contains(text, "__main__")) {
        add_unless_present(record.entry_points, "script");
        // The call has to appear literally, without arguments.
        if (text::contains(text, "main()")) uses.add("main");
    }
}

void add_route_entry_points(snapshot::FileAnalysis& record) {
    std::vector<std::string_view> seen;
    for (const snapshot::RouteInfo& route : record.routes) {
        // Later routes of a framework already handled add nothing.
        if (std::find(seen.begin(), seen.end(), route.framework) != seen.end()) continue;
        seen.push_back(route.framework);
        // A flask route gives `flask_app` and `wsgi_target`, the same texts that kApplicationRules
        // uses, so a file with both a route and an application object lists each once.
        add_unless_present(record.entry_points, route.framework + "_app");
        if (text::is_one_of(route.framework, {"fastapi", "starlette", "litestar"})) {
            add_unless_present(record.entry_points, "asgi_target");
        } else if (route.framework == "flask") {
            add_unless_present(record.entry_points, "wsgi_target");
        }
    }
}

void add_application_entry_points(std::string_view text, snapshot::FileAnalysis& record) {
    // One search over the whole text spares files without such a call the walk over their lines.
    if (!text::contains_any(text, {"FastAPI(", "Starlette(", "Flask("})) return;
    std::vector<std::string_view> found;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Only lines that start in the first column count: `    app = Flask(name)` gets shorter
        // when trimmed and is skipped, so an application built inside a function adds no entry
        // point.
        if (line.empty() || line.front() == '#' || text::trim_start(line).size() != line.size()) continue;
        for (const ApplicationRule& rule : kApplicationRules) {
            if (!text::contains_any(line, rule.assignments)) continue;
            found.insert(found.end(), rule.texts.begin(), rule.texts.end());
            // A line counts for one framework, the first row that matches.
            break;
        }
    }
    for (std::string_view entry : found) add_unless_present(record.entry_points, entry);
}

}  // namespace corv::lang::python
