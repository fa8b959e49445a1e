/*
 * Checks an open-card command and answers with the card's canonical path, or with an
 * invalid-params error. The checks go from the request's shape to the disk: command name,
 * workspace root, first argument, existence, then containment in the atlas directory. Later steps
 * rely on the earlier ones, and the first failure returns at once.
 */
#include "language-server/src/backend/execute_command.h"

#include <string>

#include "common/paths/paths.h"

namespace corv::lsp::backend {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOpenAtlasCard = "corvane.openAtlasCard";

// Attaches the command name as JSON text in the error's data; an unrecognized command gets an
// error without data.
jsonrpc::ResponseError refusal(std::string message) {
    return {jsonrpc::kInvalidParams, std::move(message), nlohmann::json{{"command", kOpenAtlasCard}}.dump()};
}

std::optional<fs::path> canonical_or_none(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace

Result<nlohmann::json, jsonrpc::ResponseError> execute_command(const nlohmann::json& params,
                                                               const std::optional<fs::path>& root) {
    // value() throws on anything but an object, hence the test. A missing or non-string command
    // ends as an empty name, which the comparison below refuses.
    const nlohmann::json command = params.is_object() ? params.value("command", nlohmann::json()) : nlohmann::json();
    const std::string name = command.is_string() ? command.get<std::string>() : std::string();
    if (name != kOpenAtlasCard) {
        return jsonrpc::ResponseError{jsonrpc::kInvalidParams,
                                      "corvane-lsp does not handle executeCommand `" + name + "`", std::nullopt};
    }
    if (!root) return refusal("corvane.openAtlasCard requires a known workspace root");
    const nlohmann::json arguments = params.value("arguments", nlohmann::json::array());
    if (!arguments.is_array() || arguments.empty()) {
        return refusal("corvane.openAtlasCard requires one argument object with `card_path`");
    }
    const nlohmann::json& argument = arguments.front();
    // contains() has to come before the const operator[], which is undefined for an absent key.
    if (!argument.is_object() || !argument.contains("card_path") || !argument["card_path"].is_string()) {
        return refusal("corvane.openAtlasCard arguments missing `card_path` string");
    }
    const std::string card_path = argument["card_path"].get<std::string>();
    const fs::path card = *root / fs::path(card_path);  // an absolute card_path stays as it is

    std::error_code error;
    const fs::file_status status = fs::status(card, error);
    if (error || !fs::exists(status)) return refusal("atlas card not on disk: " + card_path + " — re-run `corv auto`");
    const std::string outside = "refusing to open path outside the workspace atlas directory: ";
    // Both sides are resolved so that symlinks and `..` do not distort the comparison:
    // `.corvane/context-atlas/../../x.md` under /w becomes /w/x.md and is refused.
    const auto atlas = canonical_or_none(*root / ".corvane" / "context-atlas");
    if (!atlas) return refusal(outside + card_path);
    const auto resolved = canonical_or_none(card);
    if (!resolved) return refusal(outside + card_path);
    if (!paths::starts_with(resolved->string(), atlas->string())) return refusal(outside + resolved->string());
    nlohmann::json answer = {{"ok", true}, {"card_path", resolved->string()}};
    return answer;
}

}  // namespace corv::lsp::backend
