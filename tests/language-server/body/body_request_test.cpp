// The body request: files read under the slot's root, the line cap, and the
// file filter bounded by "/".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/body/body_request.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::body {
namespace {

using nlohmann::json;

snapshot::FileAnalysis defines(std::string path, std::string name) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.language = "ts";
    file.exports.push_back({.name = std::move(name), .kind = "function", .export_type = "named", .line = 1,
                            .params = {}, .symbol_id = {}});
    return file;
}

class Body : public ::testing::Test {
protected:
    Body() {
        const std::string small = "export function pick() {\n  return 1;\n}\n";
        std::string long_body = "export function long() {\n";
        // One opening line, 248 calls and the closing brace make 250 lines, 50 more than the cap
        // that LineCaps expects.
        for (int line = 0; line < 248; ++line) long_body += "  call();\n";
        long_body += "}\n";
        // The same function in four files whose names overlap: "a.ts" is also the end of "data.ts"
        // and the beginning of "a.tsx", so a plain substring match would keep too many.
        for (const char* path : {"src/a.ts", "lib/data.ts", "src/data.ts", "src/a.tsx"}) {
            root_.write(path, small);
            snapshot_.files.push_back(defines(path, "pick"));
        }
        root_.write("src/long.ts", long_body);
        snapshot_.files.push_back(defines("src/long.ts", "long"));
    }
    // Members a test leaves out are added as null, so each test states only what it is about.
    json run(json params) {
        for (const char* member : {"file", "max_lines", "project"}) {
            if (!params.contains(member)) params[member] = nullptr;
        }
        return run_body_query(snapshot_, root_.path(), params);
    }
    std::vector<std::string> files_of(const json& answer) {
        std::vector<std::string> files;
        for (const json& body : answer["bodies"]) files.push_back(body["file"]);
        return files;
    }

    // Inside namespace corv this finds corv::testing, not GoogleTest's namespace, which is why
    // GoogleTest names here start with "::".
    testing::TempDir root_;
    snapshot::Snapshot snapshot_;
};

TEST_F(Body, FileFilterEndsAtASlash) {
    // Without a filter all four files answer, ordered by path and not in the order the fixture
    // added them.
    EXPECT_EQ(files_of(run({{"symbol", "pick"}})),
              (std::vector<std::string>{"lib/data.ts", "src/a.ts", "src/a.tsx", "src/data.ts"}));
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a.ts", {"src/a.ts"}},
        {"src/a.ts", {"src/a.ts"}},
        {"data.ts", {"lib/data.ts", "src/data.ts"}},
        {"ta.ts", {}},
        {"nowhere.ts", {}},
    };
    // "data.ts" matches after a slash in two folders. "ta.ts" ends the same paths but starts in
    // the middle of a file name, so it keeps nothing.
    for (const auto& [filter, kept] : cases) EXPECT_EQ(files_of(run({{"symbol", "pick"}, {"file", filter}})), kept) << filter;
}

TEST_F(Body, LineCaps) {
    // Copied out by value, because the answer it is taken from is a temporary.
    const json whole = run({{"symbol", "long"}})["bodies"][0];
    EXPECT_EQ(whole["line_cap"], 200);
    EXPECT_EQ(whole["total_lines"], 250);
    EXPECT_TRUE(whole["truncated"].get<bool>());
    const std::string source = whole["source"];
    // 199 newlines separate 200 lines, so the cut text ends without a newline. total_lines still
    // counts the whole body.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 199);
    // A requested maximum of 0 is raised to 1, so the first line still comes back.
    const json one = run({{"symbol", "pick"}, {"file", "src/a.ts"}, {"max_lines", 0}})["bodies"][0];
    EXPECT_EQ(one["line_cap"], 1);
    EXPECT_EQ(one["source"], "export function pick() {");
    EXPECT_EQ(one["language"], "ts");
}

TEST_F(Body, UnknownSymbolIsAnEmptyList) {
    EXPECT_EQ(run({{"symbol", "nothing"}}), json::parse(R"({"bodies":[],"symbol":"nothing"})"));
}

}  // namespace
}  // namespace corv::lsp::body
