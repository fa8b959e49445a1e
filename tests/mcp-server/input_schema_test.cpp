/*
 * Compares the JSON schema generated for each tool's parameter record with a stored golden text,
 * then checks the tool list built for clients. The golden comparison is by text, so member order
 * and indentation count as well as content. The default project depends on where the test runs, so
 * it is filled into the golden text before comparing. The catalogue test looks tools up by
 * position, which makes the order of the list part of what is checked.
 */
#include "mcp-server/src/catalogue/input_schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mcp-server/src/catalogue/tool_catalogue.h"

namespace corv::mcp {
namespace {

// The golden files write the default project as this placeholder.
constexpr std::string_view project_placeholder = "/DEFAULT_PROJECT";

// Gives the expected schema text for a record title. A file that can't be opened yields an empty
// string, which no dumped schema equals, so a missing golden file shows up as a failed comparison.
std::string golden_schema(std::string_view title) {
    std::ifstream file(std::string(CORV_TEST_SOURCE_DIR) + "/tests/mcp-server/golden/" + std::string(title) + ".json");
    std::stringstream text;
    text << file.rdbuf();
    std::string golden = text.str();
    // `dump` writes no line feed at the end, while a text file usually has one; a single one is
    // dropped.
    if (!golden.empty() && golden.back() == '\n') golden.pop_back();
    // `dump` on a string adds the quotes and escapes what JSON requires. The placeholder is
    // therefore searched with its quotes, and a path holding a backslash comes out just as it does
    // in the schema.
    const std::string project = nlohmann::json(default_project()).dump();
    const std::string quoted_placeholder = "\"" + std::string(project_placeholder) + "\"";
    for (std::size_t at; (at = golden.find(quoted_placeholder)) != std::string::npos;) {
        golden.replace(at, quoted_placeholder.size(), project);
    }
    return golden;
}

// `R::title` both selects the golden file and labels a failure, so a record's title and its file
// name must change together.
template <class R>
void expect_golden() {
    EXPECT_EQ(input_schema<R>().dump(2), golden_schema(R::title)) << R::title;
}

TEST(InputSchema, EveryRecordMatchesItsGoldenFile) {
    expect_golden<ContextParams>();
    expect_golden<ForAiParams>();
    expect_golden<SliceParams>();
    expect_golden<FindParams>();
    expect_golden<ImpactParams>();
    expect_golden<TreeParams>();
    expect_golden<FocusParams>();
    expect_golden<FollowParams>();
    expect_golden<SuppressionsParams>();
    expect_golden<PrismParams>();
}

TEST(InputSchema, CatalogueShape) {
    const nlohmann::json& tools = tools_list_result()["tools"];
    ASSERT_EQ(tools.size(), 10u);
    for (const auto& tool : tools) {
        const auto& schema = tool["inputSchema"];
        const std::string name = tool["name"];
        EXPECT_EQ(schema.contains("$defs"), name == "context") << name;
        // These four tools have at least one parameter without a default; for the others
        // `required` must be left out altogether, not written as an empty list.
        const bool has_required = name == "slice" || name == "impact" || name == "find" || name == "focus";
        EXPECT_EQ(schema.contains("required"), has_required) << name;
        EXPECT_EQ(schema["properties"]["project"]["default"], default_project()) << name;
    }
    // The indexes 1, 9 and 4 are positions in the list, so adding or moving a tool means changing
    // them here. The size is in bytes, not characters.
    const auto find_mode = tools[1]["inputSchema"]["properties"]["mode"]["description"].get<std::string>();
    EXPECT_EQ(find_mode.size(), 93u);
    EXPECT_EQ(tools[9]["description"],
              "Get directory structure with LOC (lines of code) counts. Helps understand project layout and find large "
              "files/directories.");
    EXPECT_EQ(tools[4]["description"],
              "What breaks if you change or delete this file? Shows direct and transitive consumers. USE THIS BEFORE "
              "deleting or major refactor.");
}

}  // namespace
}  // namespace corv::mcp
