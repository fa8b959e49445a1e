// Helpers for tests that talk to corvane-mcp over stdio: request lines, and
// the answers read back by id.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/text/split.h"
#include "common/text/unicode.h"

namespace corv::mcp::testing {

inline std::string request_line(int id, const std::string& method, const std::string& params_json = "") {
    std::string line = R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method + "\"";
    if (!params_json.empty()) line += R"(,"params":)" + params_json;
    return line + "}\n";
}

inline std::string initialize_line(int id = 0) {
    return request_line(id, "initialize",
                        R"({"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"test","version":"1"}})");
}

inline std::string tool_call_line(int id, const std::string& tool, const std::string& arguments_json) {
    std::string params = R"({"name":")" + tool + "\"";
    if (!arguments_json.empty()) params += R"(,"arguments":)" + arguments_json;
    return request_line(id, "tools/call", params + "}");
}

// Every stdout line must be one JSON-RPC message.
inline std::vector<nlohmann::json> answers_of(const std::string& stdout_text) {
    std::vector<nlohmann::json> answers;
    for (const auto line : text::split_lines(stdout_text)) {
        if (line.empty()) continue;
        auto value = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << "not JSON on stdout: " << line;
        if (value.is_discarded()) continue;
        EXPECT_EQ(value.value("jsonrpc", ""), "2.0") << line;
        answers.push_back(std::move(value));
    }
    return answers;
}

inline nlohmann::json answer_with_id(const std::vector<nlohmann::json>& answers, const nlohmann::json& id) {
    for (const auto& answer : answers) {
        if (answer.contains("id") && answer["id"] == id) return answer;
    }
    ADD_FAILURE() << "no answer with id " << id.dump();
    return nullptr;
}

// The text of a tool call's answer (`isError` false) or, for
// `failure_text`, of a failed call (`isError` true).
inline std::string tool_text(const nlohmann::json& answer, bool is_error = false) {
    if (!answer.contains("result")) return "(no result: " + answer.dump() + ")";
    EXPECT_EQ(answer["result"]["isError"], is_error) << answer.dump();
    return answer["result"]["content"][0]["text"].get<std::string>();
}

inline std::string failure_text(const nlohmann::json& answer) { return tool_text(answer, true); }

}  // namespace corv::mcp::testing
