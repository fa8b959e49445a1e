// The committed repository the project tools are tried on: a dead export
// (a.ts `unused`), the cycle b.ts <-> c.ts, main.ts importing b, the twin
// `dup` in twin1.ts and twin2.ts, a ts-ignore in src/sup.ts, an eslint
// directive in tests/t.ts that `.semgrepignore` excludes (9 files, 17
// lines, 4 edges). Also helpers to call a tool and read its answer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/mcp-server/mcp_child.h"
#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/fixture_repo.h"

namespace corv::mcp::testing {

inline const std::vector<corv::testing::FixtureFile>& project_fixture_files() {
    static const std::vector<corv::testing::FixtureFile> files{
        {"package.json", "{\"name\": \"fixture\"}\n"},
        {".semgrepignore", "tests/\n"},
        {"src/a.ts", "export const used = 1;\nexport const unused = 2;\n"},
        {"src/b.ts", "import { used } from './a';\nimport { c } from './c';\nexport const b = used + c;\n"},
        {"src/c.ts", "import { b } from './b';\nexport const c = 1;\nconsole.log(b);\n"},
        {"src/main.ts", "import { b } from './b';\nconsole.log(b);\n"},
        {"src/twin1.ts", "export function dup() { return 1; }\n"},
        {"src/twin2.ts", "export function dup() { return 1; }\n"},
        {"src/sup.ts", "// @ts-ignore\nconst s: number = 'x';\n"},
        {"tests/t.ts", "// eslint-disable-next-line no-console\nconsole.log(1);\n"},
    };
    return files;
}

inline std::filesystem::path make_project_fixture(const std::filesystem::path& base, const std::string& name = "repo") {
    const std::filesystem::path repo = base / name;
    corv::testing::write_fixture_files(repo, project_fixture_files());
    corv::testing::git_init_and_commit(repo);
    return std::filesystem::canonical(repo);
}

// Calls `tool` with `arguments` and gives the text of its answer, or, for
// `call_failure`, of the failure it must end in.
inline std::string call_text(McpChild& server, const std::string& tool, const nlohmann::json& arguments,
                             bool is_error = false) {
    static int id = 100;
    ++id;
    return tool_text(server.call(tool_call_line(id, tool, arguments.dump()), id), is_error);
}

inline std::string call_failure(McpChild& server, const std::string& tool, const nlohmann::json& arguments) {
    return call_text(server, tool, arguments, true);
}

inline nlohmann::json call_json(McpChild& server, const std::string& tool, const nlohmann::json& arguments) {
    return nlohmann::json::parse(call_text(server, tool, arguments));
}

// The whole answer of a call, for protocol errors.
inline nlohmann::json call_answer(McpChild& server, const std::string& tool, const std::string& arguments) {
    static int id = 10000;
    ++id;
    return server.call(tool_call_line(id, tool, arguments), id);
}

// The member names of a JSON object, in its (byte) order.
inline std::vector<std::string> keys_of(const nlohmann::json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The stand-in for the outside context tool.
inline std::string fake_sorrel_path() { return std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py"; }

// A server started with `--root` on `repo`, initialised.
struct ProjectServer {
    explicit ProjectServer(const std::filesystem::path& repo,
                           std::vector<std::pair<std::string, std::string>> env = {})
        : child({"--root", repo.string()}, std::move(env)) {
        child.call(initialize_line(0), 0);
    }
    McpChild child;
};

}  // namespace corv::mcp::testing
