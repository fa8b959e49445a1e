/*
 * Runs a custom request from raw parameters to serialized result, with a registered function doing
 * the method-specific work in the middle. The method's row decides whether a root, a snapshot and
 * a page size are prepared. The slot's read guard lives in `handle`, and the context only points
 * into it. Cancellation is tested at the waits and around the analysis. Analyses sit in an
 * unlocked map, so plugging must be finished before other threads start handling requests.
 */
#include "language-server/src/backend/gateway.h"

#include <algorithm>

#include "language-server/src/backend/project_routing.h"
#include "language-server/src/protocol/param_decoder.h"
#include "language-server/src/protocol/snapshot_identity.h"

namespace corv::lsp::backend {

namespace {

using Error = jsonrpc::ResponseError;

Error error(std::int64_t code, std::string_view message) { return {code, std::string(message), std::nullopt}; }
Error cancelled() { return error(jsonrpc::kRequestCancelled, "Request cancelled"); }

// A query, a path or any other text a request carries is held to this size.
constexpr std::size_t kMaxParameterText = 64 * 1024;

// Descends through arrays and object values, so a long string nested in a list is found as well;
// object keys are not measured. The size counts bytes: 65536 pass, 65537 do not.
bool holds_oversized_text(const nlohmann::json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size() > kMaxParameterText;
    if (value.is_object() || value.is_array()) {
        return std::any_of(value.begin(), value.end(), [](const nlohmann::json& item) { return holds_oversized_text(item); });
    }
    return false;
}

}  // namespace

// Assigning through operator[] means that a second function under the same name replaces the
// first.
void Gateway::plug(std::string_view method, Analysis analysis) { analyses_[std::string(method)] = std::move(analysis); }

Result<std::string, jsonrpc::ResponseError> Gateway::handle(const protocol::CustomMethod& method,
                                                            const jsonrpc::Request& request,
                                                            const concurrency::CancelFlag& cancel) const {
    if (request.params.absent || request.params.null) return error(jsonrpc::kInvalidParams, "Missing params field");
    auto params = protocol::decode_params(method.params(), request.params.json);
    if (!params) return error(jsonrpc::kInvalidParams, params.error().message);
    if (holds_oversized_text(*params)) return error(jsonrpc::kInvalidParams, "parameter too large (limit 64 KiB)");

    std::optional<std::string_view> project;
    // `project` is a view into `params`, which therefore has to stay alive and unchanged through
    // both routing calls. A value that is not a string counts as no project.
    if (const auto field = params->find("project"); field != params->end() && field->is_string()) {
        project = field->get_ref<const std::string&>();
    }

    auto routed = snapshot_for_project(backend_, project, &cancel);
    if (std::holds_alternative<Cancelled>(routed)) return cancelled();
    if (const auto* unknown = std::get_if<UnknownProject>(&routed)) {
        return error(jsonrpc::kInvalidParams, unknown_project_message(*unknown));
    }
    // Shares ownership of the slot for the rest of the call, even if the registry drops it
    // meanwhile. Declared before `held`, it is destroyed after the guard.
    const std::shared_ptr<SnapshotSlot> slot = std::get<0>(std::move(routed));

    std::optional<std::filesystem::path> root;
    if (method.root != protocol::RootNeed::none) {
        auto known = root_for_project(backend_, project, &cancel);
        if (std::holds_alternative<Cancelled>(known)) return cancelled();
        if (const auto* unknown = std::get_if<UnknownProject>(&known)) {
            return error(jsonrpc::kInvalidParams, unknown_project_message(*unknown));
        }
        root = std::get<0>(std::move(known));
        if (!root && method.root == protocol::RootNeed::required) return error(kServerError, kNoRoot);
    }

    std::optional<SnapshotReadGuard> held;
    if (method.reads_snapshot) {
        auto state = read_backend_state(*slot, &cancel);
        if (std::holds_alternative<Cancelled>(state)) return cancelled();
        auto& filled = std::get<0>(state);
        if (!filled) return error(kServerError, kNoSnapshot);
        held.emplace(std::move(*filled));
    }
    RequestContext context{backend_, method, *params, held ? &***held : nullptr, std::move(root), {}, 0, cancel};
    // Captures a local by reference, so an analysis may call this during its run but must not keep
    // it for later.
    context.release_snapshot = [&held] { held.reset(); };

    if (method.pages) {
        // Dereferences the snapshot unchecked, so a row with `pages` set must have
        // `reads_snapshot` set too.
        context.identity = protocol::page_identity(context.snapshot->snapshot->metadata);
        const nlohmann::json& chunk_size = (*params)["chunk_size"];
        if (chunk_size.is_number_unsigned()) {
            context.page_size = chunk_size.get<std::uint64_t>();
        } else {
            auto size = backend_.default_chunk_size.read(&cancel);
            if (!size) return cancelled();
            context.page_size = **size;
        }
    }
    if (cancel.raised()) return cancelled();

    const auto analysis = analyses_.find(method.name);
    if (analysis == analyses_.end()) {
        return error(jsonrpc::kInternalError, std::string(method.name) + " is not available in this build");
    }
    auto answer = analysis->second(context);
    if (!answer) return answer.take_error();
    // An error from the analysis has already been returned, cancelled or not; a finished result is
    // dropped if the flag was raised meanwhile.
    if (cancel.raised()) return cancelled();
    // A value that cannot be written (text that is not UTF-8) is an internal error.
    try {
        return answer->dump();
    } catch (const nlohmann::json::exception& failure) {
        return error(jsonrpc::kInternalError, failure.what());
    }
}

}  // namespace corv::lsp::backend
