// What a tool body ends with: its text and whether that text tells of a
// failure (a refused project, a file not in the snapshot, an unknown mode or
// scope, a failed analysis). The call result carries the flag as `isError`,
// so an agent can tell a failure from an answer without reading the text.
#pragma once

#include <string>
#include <utility>

namespace corv::mcp {

struct ToolAnswer {
    std::string text;
    bool is_error = false;

    // A plain text is an answer: every success path returns one.
    ToolAnswer(std::string answer) : text(std::move(answer)) {}  // NOLINT(google-explicit-constructor)
    ToolAnswer(const char* answer) : text(answer) {}             // NOLINT(google-explicit-constructor)

    static ToolAnswer failure(std::string message) {
        ToolAnswer answer(std::move(message));
        answer.is_error = true;
        return answer;
    }
};

}  // namespace corv::mcp
