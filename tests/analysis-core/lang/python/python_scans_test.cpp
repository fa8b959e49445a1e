// The Python analyser after the line pass: decorators, routes, fixtures and
// entry points; the name-use scans and symbol usages; dynamic imports, exec
// templates and sys.modules injections; race indicators and log messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/analysis-core/lang/python/python_fixture.h"

namespace corv::lang::python {
namespace {

using testing::PythonFixture;
using Names = std::vector<std::string>;

// Each call builds its own PythonFixture, so nothing held in the fixture carries from one text to
// the next. The path matters to the result: `pkg/__main__.py` adds an entry point that the default
// `mod.py` does not.
snapshot::FileAnalysis analyse(const std::string& text, const std::string& path = "mod.py") {
    PythonFixture fixture;
    return fixture.analyse(path, text);
}

// Joins the routes in record order, so a comparison also pins their order. A missing path or name
// prints as "-", as in "fastapi GET - a 1;", and a record without routes gives the empty string.
std::string routes_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::RouteInfo& route : record.routes) {
        out += route.framework + " " + route.method + " " + route.path.value_or("-") + " " + route.name.value_or("-") +
               " " + std::to_string(route.line) + ";";
    }
    return out;
}

// `name` becomes the gtest case suffix, so it must be unique in its suite and hold only letters,
// digits and underscores. `routes` is in the form `routes_of` prints, and `entry_points` is
// compared in order.
struct RouteCase {
    std::string name;
    std::string text;
    std::string routes;
    Names entry_points;
};

class PythonRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PythonRoutes, FromDecorators) {
    snapshot::FileAnalysis record = analyse(GetParam().text);
    EXPECT_EQ(routes_of(record), GetParam().routes);
    EXPECT_EQ(record.entry_points, GetParam().entry_points);
}

// The line in a route is the decorator's, not that of the `def`: "stacked" gives 1 and 2 for the
// same function. Methods are upper-cased and joined, so `['GET', 'post']` gives "GET,POST", while
// a Flask route without `methods` reports "route". In "statement_between" the assignment parts the
// decorator from its function, which drops both the route and the entry points.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonRoutes,
    ::testing::Values(
        RouteCase{"fastapi_get", "@app.get('/items/{id}')\ndef read_item(id):\n    return id\n",
                  "fastapi GET /items/{id} read_item 1;", {"fastapi_app", "asgi_target"}},
        RouteCase{"flask_methods",
                  "@bp.route('/x', methods=['GET', 'post'])\ndef x():\n    pass\n@app.route(\"/\")\ndef home():\n    pass\n",
                  "flask GET,POST /x x 1;flask route / home 4;", {"flask_app", "wsgi_target"}},
        RouteCase{"upper_case_decorator", "@APP.GET(\"/a\")\ndef a():\n    pass\n", "fastapi GET /a a 1;",
                  {"fastapi_app", "asgi_target"}},
        RouteCase{"path_absent", "@router.get(path)\ndef a():\n    pass\n", "fastapi GET - a 1;",
                  {"fastapi_app", "asgi_target"}},
        RouteCase{"stacked", "@app.get('/a')\n@app.post('/b')\nasync def both():\n    pass\n",
                  "fastapi GET /a both 1;fastapi POST /b both 2;", {"fastapi_app", "asgi_target"}},
        RouteCase{"statement_between", "@app.get('/a')\nx = 1\ndef a():\n    pass\n", "", {}},
        RouteCase{"app_object", "app = FastAPI()\n    other = Flask(__name__)\n", "", {"fastapi_app", "asgi_target"}},
        RouteCase{"script", "def main():\n    pass\nif __name__ == '__main__':\n    main()\n", "", {"script"}}),
    [](const auto& info) { return info.param.name; });

TEST(PythonDecorators, FixturesMarksAndArgumentNames) {
    snapshot::FileAnalysis record = analyse(
        "@pytest.fixture\ndef db():\n    pass\n"
        "@fixture\ndef other():\n    pass\n"
        "@admin.register(Book)\nclass BookAdmin:\n    def first(self):\n        pass\n"
        "@app.post(\"/u\", response_model=Page[UserOut], dependencies=[Depends(get_db)])\ndef create():\n    pass\n");
    // The bare `@fixture` form is not recorded here. Its function `other` still counts as used,
    // which the loop below checks.
    EXPECT_EQ(record.pytest_fixtures, Names{"db"});
    // `local_uses` is a list that can repeat a name: a pytest fixture lands in it twice. Code that
    // counts its entries can't take them as distinct.
    EXPECT_EQ(std::count(record.local_uses.begin(), record.local_uses.end(), "db"), 2);
    // Decorated functions count as used although nothing in the text calls them, and so does
    // `first`, a method of a decorated class. `UserOut` and `get_db` come from inside the
    // decorator's arguments, one within `Page[...]`, the other within `Depends(...)`.
    for (const char* used : {"other", "first", "UserOut", "get_db", "create"}) {
        EXPECT_NE(std::find(record.local_uses.begin(), record.local_uses.end(), used), record.local_uses.end()) << used;
    }
}

TEST(PythonDecorators, MainModuleAndScriptMarkers) {
    snapshot::FileAnalysis record = analyse("if __name__ == '__main__':\n    main()\n", "pkg/__main__.py");
    // The order is fixed: the marker from the file name comes before the one from the `__name__`
    // guard.
    EXPECT_EQ(record.entry_points, (Names{"__main__", "script"}));
    EXPECT_NE(std::find(record.local_uses.begin(), record.local_uses.end(), "main"), record.local_uses.end());
}

// Compares whole names, so `on_click` is not found through an entry such as `self.on_click`.
bool uses(const snapshot::FileAnalysis& record, const std::string& name) {
    return std::find(record.local_uses.begin(), record.local_uses.end(), name) != record.local_uses.end();
}

// `not_used` lists names that a looser scan might pick up; an empty list checks nothing. Names
// recorded beyond those in `used` don't fail a case.
struct UseCase {
    std::string name;
    std::string text;
    Names used;
    Names not_used;
};

class PythonNameUses : public ::testing::TestWithParam<UseCase> {};

TEST_P(PythonNameUses, RecordsNames) {
    snapshot::FileAnalysis record = analyse(GetParam().text);
    for (const std::string& name : GetParam().used) EXPECT_TRUE(uses(record, name)) << name;
    for (const std::string& name : GetParam().not_used) EXPECT_FALSE(uses(record, name)) << name;
    // Sorting a copy puts equal names side by side, so `adjacent_find` reaching the end proves
    // there are none. This holds for the texts in this table, not for every record, since a pytest
    // fixture is listed twice.
    Names sorted = record.local_uses;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no duplicates here";
}

// Which part of a dotted name counts depends on the place: `self.on_click` gives `on_click`,
// `handlers.done` gives `handlers`, and `raise errors.NotFound` gives `NotFound`.
// "return_after_colon" expects the keyword `return` itself among the names, because it is the
// first word after a colon. "returned_is_not_return" guards the word boundary: a plain prefix
// match would cut `returned` to `ed` and `raised` to `d`.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonNameUses,
    ::testing::Values(
        UseCase{"callback_self", "button = Button(callback=self.on_click)\n", {"on_click", "Button"}, {"self"}},
        UseCase{"callback_dotted", "callback=handlers.done\n", {"handlers"}, {"done"}},
        UseCase{"call_and_bracket", "x = compute(y)\nprint(x)\n", {"compute", "y", "x"}, {"print"}},
        UseCase{"annotations", "def f(a: Path, b: \"Config\") -> Result[Item]:\n    pass\n",
                {"Path", "Result", "Item", "Config"}, {"str"}},
        UseCase{"dict_value", "d = {\"key\": value}\n", {"value"}, {}},
        UseCase{"return_after_colon", "def f():\n    return handler\n", {"return", "handler"}, {}},
        UseCase{"raise_isinstance", "raise errors.NotFound(\"x\")\nok = isinstance(obj, Widget)\n",
                {"NotFound", "Widget"}, {}},
        UseCase{"isinstance_tuple", "isinstance(obj, (A, B))\n", {"A", "B"}, {}},
        UseCase{"factories", "cast(MyType, value)\nDepends(get_db)\n", {"MyType", "get_db"}, {}},
        UseCase{"returned_is_not_return", "returned = 1\nraised = 2\n", {}, {"ed", "d"}},
        UseCase{"declared_names_are_not_calls",
                "def never_used(x):\n    pass\nasync def fetch():\n    pass\nclass Model(Base):\n    pass\n",
                {"Base"},
                {"never_used", "fetch", "Model"}},
        UseCase{"calls_beside_declarations", "@retry(backoff)\ndef job():\n    pass\ndef view():\n    return helper(on_done)\n",
                {"retry", "backoff", "helper", "on_done"},
                {"view"}}),
    [](const auto& info) { return info.param.name; });

TEST(PythonSymbolUsages, OncePerLineAndCapped) {
    std::string text;
    // 2000 lines go past the cap of 1500, and each mentions `helper` twice to exercise the
    // once-per-line rule.
    for (int i = 0; i < 2000; ++i) text += "x = helper(helper)\n";
    snapshot::FileAnalysis record = analyse(text);
    EXPECT_EQ(record.local_uses, Names{"helper"});
    ASSERT_EQ(record.symbol_usages.size(), 1500u);
    EXPECT_EQ(record.symbol_usages[1].line, 2u);
    EXPECT_EQ(record.symbol_usages[1].context, "x = helper(helper)");
}

TEST(PythonDynamic, ImportsTemplatesAndInjections) {
    snapshot::FileAnalysis record = analyse(
        "importlib.import_module('plugins.' + name)\n"
        "m = __import__(mod_name, fromlist=[x])\n"
        "importlib.import_module(\n    name, package=__package__)\n"
        "exec('def get_%s(self): return self._%s' % (f, f))\n"
        "exec(code)\neval(\"1 + 2\")\n"
        "exec(src); eval(f\"{a}\")\n"
        "compile('class {}Model(Base): pass'.format(n), '<gen>', 'exec')\n"
        "sys.modules['compat.json'] = json\nsys.modules[__name__] = _Proxy()\n");
    EXPECT_EQ(record.dynamic_imports, (Names{"'plugins.' + name", "name", "mod_name"}));
    // Each form reads the rest of its line, so "exec(src)" sees the f-string after it.
    ASSERT_EQ(record.dynamic_exec_templates.size(), 4u);
    EXPECT_EQ(record.dynamic_exec_templates[0].call_type, "exec");
    // The prefix is the text between `def ` and the placeholder, so `def get_%s` gives `get_`.
    EXPECT_EQ(record.dynamic_exec_templates[0].generated_prefixes, Names{"get_"});
    EXPECT_EQ(record.dynamic_exec_templates[0].line, 5u);
    EXPECT_EQ(record.dynamic_exec_templates[1].call_type, "exec");
    EXPECT_EQ(record.dynamic_exec_templates[2].call_type, "eval");
    EXPECT_EQ(record.dynamic_exec_templates[2].line, 8u);
    EXPECT_EQ(record.dynamic_exec_templates[3].call_type, "compile");
    // In `class {}Model` the placeholder directly follows the keyword, so no prefix is left, but
    // the template is still recorded.
    EXPECT_TRUE(record.dynamic_exec_templates[3].generated_prefixes.empty());
    ASSERT_EQ(record.sys_modules_injections.size(), 2u);
    EXPECT_EQ(record.sys_modules_injections[0].module_name, "compat.json");
    EXPECT_EQ(record.sys_modules_injections[0].value, "json");
    // An unquoted key is kept as its source text, whereas a quoted one loses its quotes. The value
    // likewise drops its call brackets, so `_Proxy()` becomes `_Proxy`.
    EXPECT_EQ(record.sys_modules_injections[1].module_name, "__name__");
    EXPECT_EQ(record.sys_modules_injections[1].value, "_Proxy");
}

TEST(PythonDynamic, LongTemplatesAreCut) {
    // The literal has 302 characters with its placeholder at the very end, beyond the cut at 100.
    // It is recorded all the same, so the placeholder must be looked for in the full text before
    // shortening.
    snapshot::FileAnalysis record = analyse("exec('" + std::string(300, 'x') + "{}')\n");
    ASSERT_EQ(record.dynamic_exec_templates.size(), 1u);
    EXPECT_EQ(record.dynamic_exec_templates[0].template_text.size(), 100u);
}

// Prints "line type pattern risk;" per indicator in record order, and the empty string when there
// are none.
std::string races_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::PyRaceIndicator& race : record.py_race_indicators) {
        out += std::to_string(race.line) + " " + race.concurrency_type + " " + race.pattern + " " + race.risk + ";";
    }
    return out;
}

struct RaceCase {
    std::string name;
    std::string text;
    std::string races;
};

class PythonRaces : public ::testing::TestWithParam<RaceCase> {};

TEST_P(PythonRaces, Indicators) { EXPECT_EQ(races_of(analyse(GetParam().text)), GetParam().races); }

// A lock or a deque silences the thread warning wherever it stands, even on a line after the
// thread starts. Matching goes by name once the module is imported: `obj.wait()` counts as an
// asyncio wait whatever `obj` is. Without the import, `Thread(...)` and `Pool(4)` report nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonRaces,
    ::testing::Values(
        RaceCase{"thread_without_lock", "import threading\nt = threading.Thread(target=work)\n",
                 "2 threading Thread warning;"},
        RaceCase{"lock_anywhere", "import threading\nt = threading.Thread(target=work)\nlock = threading.Lock()\n", ""},
        RaceCase{"deque", "import threading\nt = threading.Thread(target=work)\nq = deque()\n", ""},
        RaceCase{"thread_without_import", "t = Thread(target=f)\n", ""},
        RaceCase{"gather", "import asyncio\nawait asyncio.gather(a(), b())\n", "2 asyncio gather info;"},
        RaceCase{"wait_after_import", "from asyncio import wait\nawait obj.wait()\n", "2 asyncio wait info;"},
        RaceCase{"pool", "from concurrent.futures import ProcessPoolExecutor\nwith ProcessPoolExecutor() as ex:\n",
                 "2 multiprocessing Pool info;"},
        RaceCase{"pool_without_import", "p = Pool(4)\n", ""}),
    [](const auto& info) { return info.param.name; });

std::string logs_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::LogMessage& log : record.log_messages) {
        // The level's numeric value indexes `log_level_names`, so that table must keep the order
        // of the enum.
        out += std::string(snapshot::log_level_names[static_cast<std::size_t>(log.level)]) + " " + log.macro_or_fn +
               " [" + log.format_string + "] " + std::to_string(log.line) + " " + log.function_context.value_or("-") +
               ";";
    }
    return out;
}

struct LogCase {
    std::string name;
    std::string text;
    std::string logs;
};

class PythonLogs : public ::testing::TestWithParam<LogCase> {};

TEST_P(PythonLogs, Messages) { EXPECT_EQ(logs_of(analyse(GetParam().text)), GetParam().logs); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PythonLogs,
    ::testing::Values(
        LogCase{"in_function", "import logging\ndef run():\n    logging.info(\"start %s\", x)\n",
                "info logging.info [start %s] 3 run;"},
        LogCase{"log_is_not_matched", "log = logging.getLogger(__name__)\nlog.warning('x')\n", ""},
        LogCase{"bound_logger", "logger = logging.getLogger(__name__)\nlogger.exception('boom')\n",
                "error logger.exception [boom] 2 -;"},
        LogCase{"unbound_self_logger", "self.logger.error(\"x\")\n", ""},
        LogCase{"next_string_later", "logging.debug(msg)\nx = 1\nname = \"abc\"\n", "debug logging.debug [abc] 1 -;"},
        LogCase{"after_function", "def f():\n    pass\nlogging.warn('late')\n", "warn logging.warn [late] 3 f;"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::lang::python
