// The small routines of the Rust analyser: use groups (split and expanded), parameters, type
// names, local-use collectors, command wire names, event targets, handler
// paths and the configured command-macro pattern.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lang/rust/helpers.h"

namespace corv::lang::rust {
namespace {

TEST(SplitUseGroup, RenamesSelfAndNestedGroups) {
    std::vector<UseItem> items = split_use_group("self, fs::File as F, io::{Read, Write}, super::*");
    std::vector<std::pair<std::string, std::string>> got;
    for (const UseItem& item : items) got.emplace_back(item.name, item.alias);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"File", "F"}, {"{Read", "{Read"}, {"Write}", "Write}"}, {"*", "*"}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(split_use_group("a::, ,").empty());
}

TEST(ExpandUseGroup, NestedGroupsGiveWholePaths) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a::A, b::{B, C}", "a::A=A;b::B=B;b::C=C;"},
        {"\n    a::A,\n    b::B as Bee,\n", "a::A=A;b::B=Bee;"},
        {"self, Thing, x::{self, y::{Z as W}}", "Thing=Thing;x=x;x::y::Z=W;"},
        {"a :: b\n  :: C, , d::*", "a::b::C=C;d::*=*;"},
        {"", ""},
    };
    for (const auto& [group, expected] : cases) {
        std::string got;
        for (const UsePath& item : expand_use_group(group)) got += item.path + "=" + item.alias + ";";
        EXPECT_EQ(got, expected) << group;
    }
}

struct ParamCase {
    std::string piece;
    std::optional<std::string> name;
    std::optional<std::string> type;
};

TEST(ParseRustParam, Table) {
    const ParamCase cases[] = {
        {"mut count: usize", "count", "usize"},
        {"&mut self", std::nullopt, std::nullopt},
        {"self: Box<Self>", std::nullopt, std::nullopt},
        {"(a, b): (i32, i32)", "(a, b)", "(i32, i32)"},
        {"x", "x", std::nullopt},
        {"y: ", "y", ""},
        {"  ", std::nullopt, std::nullopt},
    };
    for (const ParamCase& c : cases) {
        std::optional<snapshot::ParamInfo> param = parse_rust_param(c.piece);
        ASSERT_EQ(param.has_value(), c.name.has_value()) << c.piece;
        if (!param) continue;
        EXPECT_EQ(param->name, *c.name) << c.piece;
        EXPECT_EQ(param->type_annotation, c.type) << c.piece;
        EXPECT_FALSE(param->has_default);
    }
}

TEST(RustTypeNames, PathsStayWholeWrappersDrop) {
    EXPECT_EQ(rust_type_names("Result<Vec<Item>, std::io::Error>"), (std::vector<std::string>{"Item", "std::io::Error"}));
    EXPECT_TRUE(rust_type_names("&'a str").empty());
    EXPECT_EQ(rust_type_names("a: Item, b: Item"), (std::vector<std::string>{"Item"}));
}

TEST(Collectors, TypeIdentifiersAndCapitalised) {
    NameList uses;
    collect_type_identifiers("Arc<Mutex<AppState>>, Config", uses);
    push_if_capitalised("lower", uses);
    push_if_capitalised("Config", uses);
    EXPECT_EQ(uses.names(), (std::vector<std::string>{"AppState", "Config"}));
    EXPECT_FALSE(is_not_std_wrapper("HashMap"));
    EXPECT_TRUE(is_not_std_wrapper("HashSet"));
}

// `rename` renames the command; `rename_all` only its arguments.
TEST(CommandWireName, Table) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {R"((rename_all = "camelCase"))", "get_user_info", "get_user_info"},
        {R"((rename_all = "snake_case"))", "loadJSONData", "loadJSONData"},
        {"(rename = 'fetch')", "anything", "fetch"},
        {R"((rename_all = "camelCase", rename = "x"))", "a_b", "x"},
        {"", "save", "save"},
    };
    for (const auto& [arguments, name, expected] : cases) {
        EXPECT_EQ(command_wire_name(arguments, name), expected) << arguments << " " << name;
    }
    EXPECT_TRUE(command_root_is_crate(R"((root = "crate"))"));
    EXPECT_FALSE(command_root_is_crate(R"((root = "super"))"));
    EXPECT_FALSE(command_root_is_crate(""));
}

struct EventCase {
    std::string target;
    std::optional<std::string> name;
    std::string kind;
    std::string raw_name;
};

TEST(ResolveEventTarget, Table) {
    const std::map<std::string, std::string> consts = {{"EVENT_READY", "ready"}};
    const EventCase cases[] = {
        {"\"user:login\"", "user:login", "literal", "user:login"},
        {"'x'", "x", "literal", "x"},
        {R"(&format!("job:{}:{:?}", id, s))", "job:*:*", "dynamic", "job:{}:{:?}"},
        {"format!(PREFIX, id)", "dynamic-event:*", "dynamic", "format!(PREFIX, id)"},
        // A format string without its closing quote at the very end.
        {"format!(\"open", "dynamic-event:*", "dynamic", "format!(\"open"},
        {"EVENT_READY", "ready", "const", "EVENT_READY"},
        {"EVENT_KIND", "EVENT_KIND", "ident", "EVENT_KIND"},
        {"progress_event", "progress_event", "ident", "progress_event"},
        {"event_name", "event_name", "ident", "event_name"},
        {"event", std::nullopt, "", ""},
        {"payload", std::nullopt, "", ""},
        {"Ok", std::nullopt, "", ""},
        {"Self", std::nullopt, "", ""},
        {"MyEvent", std::nullopt, "", ""},
        {"events::READY", std::nullopt, "", ""},
    };
    for (const EventCase& c : cases) {
        std::optional<EventTarget> target = resolve_event_target(consts, c.target);
        ASSERT_EQ(target.has_value(), c.name.has_value()) << c.target;
        if (!target) continue;
        EXPECT_EQ(target->name, *c.name) << c.target;
        EXPECT_EQ(target->kind, c.kind) << c.target;
        EXPECT_EQ(target->raw_name, c.raw_name) << c.target;
        EXPECT_EQ(target->is_dynamic, c.kind == "dynamic") << c.target;
    }
    EXPECT_EQ(resolve_event_target({}, "EVENT_READY")->kind, "ident");
}

TEST(LastPathSegment, Table) {
    EXPECT_EQ(last_path_segment("commands::greet"), "greet");
    EXPECT_EQ(last_path_segment("foo::<T>"), "T>");
    EXPECT_EQ(last_path_segment("a::"), "a");
    EXPECT_EQ(last_path_segment(""), "");
}

TEST(CustomCommandMacroRegex, MatchesConfiguredNames) {
    EXPECT_EQ(custom_command_macro_regex({}), nullptr);
    auto pattern = custom_command_macro_regex({"my_command"});
    ASSERT_NE(pattern, nullptr);
    auto match = pattern->captures("#[my_command]\nfn a(x: u8) {}");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->str(2), "a");
    match = pattern->captures("#[crate::my_command(rename_all = \"snake_case\")]\npub fn b() {}");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->str(1), "(rename_all = \"snake_case\")");
    EXPECT_EQ(match->str(2), "b");
    // Names are taken literally: "d" stays a letter, "." a dot.
    auto dotted = custom_command_macro_regex({"cmd.d"});
    ASSERT_NE(dotted, nullptr);
    EXPECT_TRUE(dotted->is_match("#[cmd.d]\nfn a() {}"));
    EXPECT_FALSE(dotted->is_match("#[cmdxd]\nfn a() {}"));
    EXPECT_FALSE(dotted->is_match("#[cmd.7]\nfn a() {}"));
}

TEST(RustFunctionContexts, LinesOfNames) {
    std::vector<FunctionStart> starts = rust_function_contexts("fn a() {}\n\npub async\nfn b() {}\nextern \"C\" fn c();");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].line, 1u);
    EXPECT_EQ(starts[1].name, "b");
    EXPECT_EQ(starts[1].line, 4u);
    EXPECT_EQ(starts[2].line, 5u);
}

}  // namespace
}  // namespace corv::lang::rust
