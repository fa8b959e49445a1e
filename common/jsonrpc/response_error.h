// The error object of a JSON-RPC response and the codes the servers answer
// with. Messages are the caller's: a server words its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corv::jsonrpc {

// The codes of the JSON-RPC 2.0 specification.
inline constexpr std::int64_t kParseError = -32700;
inline constexpr std::int64_t kInvalidRequest = -32600;
inline constexpr std::int64_t kMethodNotFound = -32601;
inline constexpr std::int64_t kInvalidParams = -32602;
inline constexpr std::int64_t kInternalError = -32603;
// The language server protocol's own.
inline constexpr std::int64_t kServerNotInitialized = -32002;
inline constexpr std::int64_t kRequestCancelled = -32800;
inline constexpr std::int64_t kRequestFailed = -32803;

// {code, message, data when given}; `data` is one JSON value as text.
struct ResponseError {
    std::int64_t code = kInternalError;
    std::string message;
    std::optional<std::string> data;
};

}  // namespace corv::jsonrpc
