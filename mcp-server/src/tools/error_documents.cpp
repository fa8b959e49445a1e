#include "mcp-server/src/tools/error_documents.h"

namespace corv::mcp {

Result<std::string> write_json(const nlohmann::json& document, int indent) {
    try {
        return document.dump(indent);
    } catch (const nlohmann::json::exception& error) {
        return Error::custom(ErrorKind::InvalidData, error.what());
    }
}

std::string message_error_json(std::string_view message) {
    return nlohmann::json{{"error", std::string(message)}}.dump(-1, ' ', false,
                                                                nlohmann::json::error_handler_t::replace);
}

std::string json_text_or_error(const nlohmann::json& document, int indent) {
    Result<std::string> text = write_json(document, indent);
    return text ? std::move(text.value()) : message_error_json(text.error().message);
}

}  // namespace corv::mcp
