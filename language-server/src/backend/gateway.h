// The one road of every custom request: decode the parameters, route to a
// snapshot slot, check the workspace root, hold the slot's read access,
// name the snapshot, resolve the page size, run the analysis, map its
// answer. What each step does for a method is its row of
// protocol/custom_methods.h; the first failing step answers.
//
// The analysis is the plug-in point: a request issue registers its
// function under its method name with `plug`. A method without one answers
// -32603 "corvane/<method> is not available in this build" after the
// other steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/message.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/protocol/custom_methods.h"

namespace corv::lsp::backend {

// What the gateway hands an analysis; the slot's read access is held while
// it runs.
struct RequestContext {
    // For what a request reads besides its slot (the root found late, caches).
    const Backend& backend;
    const protocol::CustomMethod& method;
    // Every field of the method's parameter record (defaults filled in).
    const nlohmann::json& params;
    // Set for methods that read a snapshot: the routed slot's content.
    const LoadedSnapshot* snapshot = nullptr;
    // Set for methods that need a root, when one is known: the routed
    // sub-workspace's root, else the workspace root.
    std::optional<std::filesystem::path> root;
    // Set for paging methods.
    std::string identity;
    std::uint64_t page_size = 0;
    const concurrency::CancelFlag& cancel;
    // Ends the slot's read access early, for an analysis whose slow part
    // reads no snapshot; `snapshot` must not be read afterwards.
    std::function<void()> release_snapshot{};
};

// The result value, or the error to answer.
using Analysis = std::function<Result<nlohmann::json, jsonrpc::ResponseError>(const RequestContext&)>;

inline constexpr std::string_view kNoSnapshot = "corvane snapshot not loaded yet — try again after `initialized`";
inline constexpr std::string_view kNoRoot = "corvane-lsp has no workspace root yet — wait for `initialized`";
inline constexpr std::int64_t kServerError = -32001;

class Gateway {
public:
    explicit Gateway(Backend& backend) : backend_(backend) {}

    void plug(std::string_view method, Analysis analysis);

    // The result as JSON text, or the error.
    Result<std::string, jsonrpc::ResponseError> handle(const protocol::CustomMethod& method,
                                                       const jsonrpc::Request& request,
                                                       const concurrency::CancelFlag& cancel) const;

private:
    Backend& backend_;
    std::map<std::string, Analysis, std::less<>> analyses_;
};

}  // namespace corv::lsp::backend
