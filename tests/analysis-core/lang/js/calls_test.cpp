// Call expressions: Tauri command calls and event emits and listens.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang/js/analyze_js_file.h"
#include "lang/js/call_visitor.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using snapshot::FileAnalysis;

// Each test gets its own root and filters. The text is analysed under the name `app.ts`, as the
// cases use type arguments and an enum, which are TypeScript syntax; the file itself is not
// written.
class JsCalls : public ::testing::Test {
protected:
    // One name per list is enough to show each rule. The first two lists stop calls by the name of
    // the called function: `document.execCommand('copy')` and `executeCommand('x')` give no row.
    // The third works on the argument, so `invoke('npm')` is dropped although `invoke` itself is
    // accepted. `registerCommand` is in none of these lists and is refused all the same.
    JsCalls() {
        filters_.dom_exclusions = {"execCommand"};
        filters_.non_invoke_exclusions = {"executeCommand"};
        filters_.invalid_command_names = {"npm"};
    }

    FileAnalysis analyze(const std::string& text) {
        return analyze_js_file(text, (root_.path() / "app.ts").string(), root_.path(), resolver_context_, nullptr,
                               "app.ts", filters_);
    }

    // "name|plugin|generic|line" per command call.
    std::vector<std::string> commands(const std::string& text) {
        std::vector<std::string> rows;
        for (const auto& c : analyze(text).command_calls) {
            // A dash marks a missing plugin or type. The name is printed as it is and may itself
            // contain the separator: `plugin:dialog||-|-|1` is the name `plugin:dialog|` followed
            // by two dashes and the line.
            rows.push_back(c.name + "|" + c.plugin_name.value_or("-") + "|" + c.generic_type.value_or("-") + "|" +
                           std::to_string(c.line));
        }
        return rows;
    }

    corv::testing::TempDir root_;
    ResolverContext resolver_context_;
    js::CommandNameFilters filters_;
};

// `name` is what the event resolved to and `raw_name` what the source had. With `const EVT =
// 'ready'`, `listen(EVT, cb)` gives the name `ready` and the raw name `EVT`; a template has `*` in
// the name where the raw name has `${...}`.
std::string event_row(const snapshot::EventRef& e) {
    return e.kind + "|" + e.name + "|" + e.raw_name.value_or("-") + "|" + e.payload.value_or("-") + "|" +
           (e.is_dynamic ? "dyn" : "static") + "|" + std::to_string(e.line);
}

TEST_F(JsCalls, CommandCallForms) {
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    };
    // A type argument keeps its name if it is a plain or dotted reference; other forms such as
    // `string[]` and `number` become `Type`. The plugin form is split only when both sides of the
    // bar have text, otherwise the whole string stays the name. Dotted names depend on the
    // function called: `runCommand('build.all')` gives nothing, while `invoke('a.b')` is kept. The
    // name has to be a literal, so variables and templates with substitutions give no row, and a
    // function reached by a computed key, as in `obj['invoke']`, is not matched.
    const Case cases[] = {
        {"invoke('save_user', { userId: 1 });", {"save_user|-|-|1"}},
        {"invoke<UserDto>('get_user');", {"get_user|-|UserDto|1"}},
        {"invoke<string[]>('list');", {"list|-|Type|1"}},
        {"const n = await invoke<number>('count');", {"count|-|Type|1"}},
        {"await api.invoke<T>('typed');", {"typed|-|T|1"}},
        {"invoke<api.Dto>('q');", {"q|-|api.Dto|1"}},
        {"invoke('plugin:dialog|open');", {"open|dialog|-|1"}},
        {"invoke('plugin:|open');", {"plugin:|open|-|-|1"}},
        {"invoke('plugin:dialog|');", {"plugin:dialog||-|-|1"}},
        {"tauri.core.safeInvoke('x');", {"x|-|-|1"}},
        {"runCommand('build.all');", {}},
        {"runCommand('build_all');", {"build_all|-|-|1"}},
        {"invoke('a.b');", {"a.b|-|-|1"}},
        {"document.execCommand('copy');", {}},
        {"executeCommand('x');", {}},
        {"registerCommand('x');", {}},
        {"invoke('npm');", {}},
        {"invoke(cmdName);", {}},
        {"invoke(`get_${x}`);", {}},
        {"invoke(`plain`);", {"plain|-|-|1"}},
        {"api?.invoke('optional');", {"optional|-|-|1"}},
        {"obj['invoke']('x');", {}},
        {"\n\ninvoke('third');", {"third|-|-|3"}},
        // No command has these names.
        {"setCommandSearch('');", {}},
        {"invoke('  ');", {}},
        {"invoke('?');", {}},
        {"invoke('open settings');", {}},
        {"setCommandLabel('Save file');", {}},
        // A plugin helper takes the plugin's kind, not a command.
        {"invoke_plugin('translate', 'deepl');", {}},
        {"invokePlugin('tts');", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(commands(c.text), c.rows) << c.text;
}

// The command's name is recorded twice, as a command call and as a string literal; the object's
// key and number add no literal of their own.
TEST_F(JsCalls, CommandLiteralIsAlsoAStringLiteral) {
    const FileAnalysis record = analyze("invoke('save_user', { userId: 1 });");
    ASSERT_EQ(record.string_literals.size(), 1u);
    EXPECT_EQ(record.string_literals[0].value, "save_user");
}

TEST_F(JsCalls, EventForms) {
    struct Case {
        const char* text;
        std::vector<std::string> emits;
        std::vector<std::string> listens;
    };
    // Constants are looked up in source order: `EVT` declared before the call gives `listen_const`
    // with its value, declared after it gives `listen_ident` with the bare name. Enum members
    // resolve the same way. For general names such as `on` and `subscribe`, an identifier counts
    // only if it looks like a constant: `bus.on(SAVED, cb)` is kept and `bus.on(name, cb)`
    // dropped, whereas an emit accepts a lower-case `x`. An object passed as second argument shows
    // up as the word `payload`, not as its text.
    const Case cases[] = {
        {"emit('refresh');", {"emit_literal|refresh|refresh|-|static|1"}, {}},
        {"appWindow.emit('progress', { pct });", {"emit_literal|progress|progress|payload|static|1"}, {}},
        {"emit(`user:${id}:updated`);", {"emit_dynamic|user:*:updated|user:${...}:updated|-|dyn|1"}, {}},
        {"emit(`plain`);", {"emit_literal|plain|plain|-|static|1"}, {}},
        {"this.$emit('close');", {"emit_literal|close|close|-|static|1"}, {}},
        {"reEmit(x);", {"emit_ident|x|x|-|static|1"}, {}},
        {"const EVT = 'ready';\nlisten(EVT, cb);", {}, {"listen_const|ready|EVT|-|static|2"}},
        {"listen(EVT, cb);\nconst EVT = 'ready';", {}, {"listen_ident|EVT|EVT|-|static|1"}},
        {"listen(events.READY, cb);", {}, {"listen_ident|events.READY|events.READY|-|static|1"}},
        {"enum TauriEvent { DROP = 'tauri://drag-drop' }\nlisten(TauriEvent.DROP, cb);", {},
         {"listen_const|tauri://drag-drop|TauriEvent.DROP|-|static|2"}},
        {"bus.on('saved', cb);", {}, {"listen_literal|saved|saved|-|static|1"}},
        {"window.addEventListener('resize', cb);", {}, {"listen_literal|resize|resize|-|static|1"}},
        {"emitter.addListener('x', cb);", {}, {"listen_literal|x|x|-|static|1"}},
        {"once('first', cb);", {}, {"listen_literal|first|first|-|static|1"}},
        {"this.$on('opened', cb);\nthis.$once('shut', cb);", {},
         {"listen_literal|opened|opened|-|static|1", "listen_literal|shut|shut|-|static|2"}},
        {"store.subscribe('changed', cb);\napi.onEvent('ping', cb);", {},
         {"listen_literal|changed|changed|-|static|1", "listen_literal|ping|ping|-|static|2"}},
        {"bus.on(SAVED, cb);", {}, {"listen_ident|SAVED|SAVED|-|static|1"}},
        {"store.subscribe(observer);\nel.on(handler);\nbus.on(name, cb);", {}, {}},
        {"unlisten('x');", {}, {"listen_literal|x|x|-|static|1"}},
        {"listenOnce('y', cb);", {}, {"listen_literal|y|y|-|static|1"}},
        {"emitTo('main', 'x');", {}, {}},
        {"emit();", {}, {}},
        {"obj['emit']('x');", {}, {}},
        {"getBus().emit('x');", {"emit_literal|x|x|-|static|1"}, {}},
        {"a?.emit('z');", {"emit_literal|z|z|-|static|1"}, {}},
    };
    for (const Case& c : cases) {
        const FileAnalysis record = analyze(c.text);
        // Emits and listens are compared apart and against empty lists too, so a call that lands
        // on the wrong side fails the case.
        std::vector<std::string> emits, listens;
        for (const auto& e : record.event_emits) emits.push_back(event_row(e));
        for (const auto& e : record.event_listens) listens.push_back(event_row(e));
        EXPECT_EQ(emits, c.emits) << c.text;
        EXPECT_EQ(listens, c.listens) << c.text;
    }
}

// The checks for commands and events do not exclude each other. The name `invokeEmit` satisfies
// both, so one call gives two records.
TEST_F(JsCalls, ACallCanBeACommandAndAnEvent) {
    const FileAnalysis record = analyze("invokeEmit('both');");
    EXPECT_EQ(record.command_calls.size(), 1u);
    EXPECT_EQ(record.event_emits.size(), 1u);
}

// Arguments are visited before the call around them is recorded. Code that reads `command_calls`
// by position therefore sees `inner` first, although `outer` starts earlier in the text.
TEST_F(JsCalls, NestedCallsAreRecordedBeforeTheOuterCall) {
    const FileAnalysis record = analyze("invoke('outer', await invoke('inner'));\n");
    ASSERT_EQ(record.command_calls.size(), 2u);
    EXPECT_EQ(record.command_calls[0].name, "inner");
    EXPECT_EQ(record.command_calls[1].name, "outer");
}

// Keys with a capital are reported only for a snake-case command, so the same `userId` passed to
// `saveUser` gives no row. Quoted keys count, and the test for capitals goes beyond ASCII, as
// `Ünï` shows. The line is that of the key, not of the call: the call starts on 1, `userId` is on
// 2 and `Ünï` on 4.
TEST_F(JsCalls, PayloadKeysWithCapitals) {
    const FileAnalysis record = analyze(
        "invoke('save_user', {\n  userId: 1,\n  name,\n  'Ünï': 2,\n  plain_key: 3,\n});\n"
        "invoke('saveUser', { userId: 1 });\n");
    std::vector<std::string> rows;
    for (const auto& c : record.command_payload_casing) {
        rows.push_back(c.command + "|" + c.key + "|" + c.path + "|" + std::to_string(c.line));
    }
    // The rows hold the full path given to the analyser, not the relative `app.ts`.
    const std::string path = (root_.path() / "app.ts").string();
    EXPECT_EQ(rows, (std::vector<std::string>{"save_user|userId|" + path + "|2", "save_user|Ünï|" + path + "|4"}));
}

TEST(JsSplitPluginCommand, Forms) {
    EXPECT_EQ(js::split_plugin_command("plugin:fs|read"), std::make_pair(std::string("read"), std::optional<std::string>("fs")));
    // The first bar ends the plugin's name, and later bars stay part of the command.
    EXPECT_EQ(js::split_plugin_command("plugin:a|b|c"), std::make_pair(std::string("b|c"), std::optional<std::string>("a")));
    EXPECT_EQ(js::split_plugin_command("read"), std::make_pair(std::string("read"), std::optional<std::string>()));
}

}  // namespace
}  // namespace corv::analyzer
