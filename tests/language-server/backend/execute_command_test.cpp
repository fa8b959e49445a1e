// `corvane.openAtlasCard`: the check order and texts, and the canonical
// containment test against the workspace's atlas directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "language-server/src/backend/execute_command.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::backend {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

// The directory each case runs in: one card inside the atlas, one file outside it, and a link
// outside that leads to the card. The members build on each other, so dir, root and atlas must
// stay in this order.
struct Workspace {
    TempDir dir;
    // Made canonical because answers carry canonical paths. If the temporary directory itself lay
    // behind a link, the expected texts would otherwise differ from the answers.
    fs::path root = fs::canonical(dir.path()) / "ws";
    fs::path atlas = root / ".corvane" / "context-atlas";
    Workspace() {
        fs::create_directories(atlas / "cards");
        dir.write("ws/.corvane/context-atlas/cards/core.md", "# core\n");
        dir.write("ws/notes.md", "outside\n");
        fs::create_symlink(atlas / "cards" / "core.md", root / "link-to-card.md");
    }
};

struct CommandCase {
    std::string name;
    std::string command;
    // "{root}" and "{atlas}" stand for the workspace's paths.
    std::string arguments;
    std::string message{};  // empty: success with `card`
    std::string card{};
    // Whether the error carries the command as data; false for commands that are not handled at
    // all.
    bool data = true;
    bool with_root = true;
};

// Replaces each mark until none is left, so "{atlas}/cards/core.md" becomes a full path. The loop
// searches from the start every time and ends only because the paths put in do not contain the
// mark themselves.
std::string fill(std::string text, const Workspace& ws) {
    for (const auto& [mark, value] : {std::pair{std::string("{root}"), ws.root.string()},
                                      std::pair{std::string("{atlas}"), ws.atlas.string()}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    }
    return text;
}

class OpenAtlasCard : public ::testing::TestWithParam<CommandCase> {};

TEST_P(OpenAtlasCard, Answers) {
    const CommandCase& c = GetParam();
    Workspace ws;
    // The marks are filled in before parsing, so the paths land inside JSON string literals and
    // must need no escaping there.
    const json params = {{"command", c.command}, {"arguments", json::parse(fill(c.arguments, ws))}};
    auto answer = execute_command(params, c.with_root ? std::optional<fs::path>(ws.root) : std::nullopt);
    if (c.message.empty()) {
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(*answer, (json{{"ok", true}, {"card_path", fill(c.card, ws)}}));
        return;
    }
    ASSERT_FALSE(answer);
    // -32602 is the JSON-RPC code for invalid params; each refusal uses it, even an unknown
    // command.
    EXPECT_EQ(answer.error().code, -32602);
    EXPECT_EQ(answer.error().message, fill(c.message, ws));
    if (c.data) {
        // The data is a string that holds JSON text, not a JSON object.
        EXPECT_EQ(answer.error().data, std::optional<std::string>(R"({"command":"corvane.openAtlasCard"})"));
    } else {
        EXPECT_FALSE(answer.error().data);
    }
}

// Has to stand above kCommands, whose initializer reads it: globals in one source file are
// initialized in the order they are defined.
const std::string kOutside = "refusing to open path outside the workspace atlas directory: ";

// The rows fix the order of the checks. "no_root" also lacks arguments but hears about the root,
// and "missing_even_outside" lies outside the atlas but is reported as not on disk. Containment is
// judged on the resolved path: a link outside that leads to a card is accepted, while
// "{atlas}/../../notes.md" resolves to "{root}/notes.md", and the message shows that form.
const std::vector<CommandCase> kCommands = {
    {.name = "absolute_card", .command = "corvane.openAtlasCard", .arguments = R"([{"card_path":"{atlas}/cards/core.md"}])",
     .card = "{atlas}/cards/core.md"},
    {.name = "relative_card_below_root", .command = "corvane.openAtlasCard",
     .arguments = R"([{"card_path":".corvane/context-atlas/cards/core.md"}])", .card = "{atlas}/cards/core.md"},
    {.name = "through_a_link_outside", .command = "corvane.openAtlasCard",
     .arguments = R"([{"card_path":"{root}/link-to-card.md"}])", .card = "{atlas}/cards/core.md"},
    {.name = "atlas_directory_itself", .command = "corvane.openAtlasCard", .arguments = R"([{"card_path":"{atlas}"}])",
     .card = "{atlas}"},
    {.name = "dot_dot_out_of_the_atlas", .command = "corvane.openAtlasCard",
     .arguments = R"([{"card_path":"{atlas}/../../notes.md"}])", .message = kOutside + "{root}/notes.md"},
    {.name = "missing_even_outside", .command = "corvane.openAtlasCard", .arguments = R"([{"card_path":"/nonexistent/x.md"}])",
     .message = "atlas card not on disk: /nonexistent/x.md — re-run `corv auto`"},
    {.name = "other_command", .command = "corvane.nope", .arguments = "[]",
     .message = "corvane-lsp does not handle executeCommand `corvane.nope`", .data = false},
    {.name = "letter_case_differs", .command = "corvane.openatlascard", .arguments = "[]",
     .message = "corvane-lsp does not handle executeCommand `corvane.openatlascard`", .data = false},
    {.name = "no_root", .command = "corvane.openAtlasCard", .arguments = "[]",
     .message = "corvane.openAtlasCard requires a known workspace root", .with_root = false},
    {.name = "no_arguments", .command = "corvane.openAtlasCard", .arguments = "[]",
     .message = "corvane.openAtlasCard requires one argument object with `card_path`"},
    {.name = "string_argument", .command = "corvane.openAtlasCard", .arguments = R"(["{atlas}/cards/core.md"])",
     .message = "corvane.openAtlasCard arguments missing `card_path` string"},
    {.name = "card_path_not_string", .command = "corvane.openAtlasCard", .arguments = R"([{"card_path":5}])",
     .message = "corvane.openAtlasCard arguments missing `card_path` string"},
};

INSTANTIATE_TEST_SUITE_P(ExecuteCommand, OpenAtlasCard, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return info.param.name; });

// The card exists below the root, so the check for presence passes and only the absent atlas
// directory leads to the refusal. The message then keeps "card.md" as sent, where the table's case
// with ".." shows the resolved path.
TEST(OpenAtlasCardWithoutAtlas, RefusesWithThePathAsSent) {
    TempDir dir;
    dir.write("ws/card.md", "x\n");
    const fs::path root = dir.path() / "ws";
    // The nested braces make an array with one object in it, the same shape as the arguments in
    // the table.
    const json params = {{"command", "corvane.openAtlasCard"}, {"arguments", {{{"card_path", "card.md"}}}}};
    auto answer = execute_command(params, root);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, kOutside + "card.md");
}

}  // namespace
}  // namespace corv::lsp::backend
