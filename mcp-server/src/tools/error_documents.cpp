/*
 * Turns JSON into text with two treatments of invalid UTF-8: write_json returns the exception as
 * an InvalidData error, while message_error_json substitutes the bad bytes, so a failure text can
 * still be written.
 */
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

}  // namespace corv::mcp
