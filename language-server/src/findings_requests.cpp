/*
 * Registers one handler per request name; each takes what it needs from the request context, runs
 * its query and turns a failure into a JSON-RPC error where the query does not already return one.
 * Only the semantic and AST handlers use the shared state, which they hold by reference.
 */
#include "language-server/src/findings_requests.h"

#include <string>
#include <utility>

#include "language-server/src/ast_query/ast_query.h"
#include "language-server/src/body/body_request.h"
#include "language-server/src/follow/follow_query.h"
#include "language-server/src/impact/impact_request.h"
#include "language-server/src/sorrel/sorrel_memory.h"
#include "platform/process.h"

namespace corv::lsp {

namespace {

using nlohmann::json;
using backend::RequestContext;
using Answer = Result<json, jsonrpc::ResponseError>;

jsonrpc::ResponseError invalid(std::string message, std::optional<std::string> data = std::nullopt) {
    return {jsonrpc::kInvalidParams, std::move(message), std::move(data)};
}

}  // namespace

void plug_findings_requests(backend::Gateway& gateway, FindingsRequestState& state) {
    gateway.plug("corvane/follow", [](const RequestContext& context) -> Answer {
        auto answer = follow::run_follow_query(*context.snapshot->snapshot, context.snapshot->root, context.params,
                                               context.page_size, context.identity);
        // The only failure a follow query reports is a cursor that does not decode, so the message
        // can say so outright.
        if (!answer) return invalid("corvane/follow cursor decode failed: " + answer.error().message);
        return std::move(*answer);
    });
    gateway.plug("corvane/impact", [](const RequestContext& context) -> Answer {
        return impact::run_impact_query(*context.snapshot->snapshot, context.params);
    });
    gateway.plug("corvane/body", [](const RequestContext& context) -> Answer {
        return body::run_body_query(*context.snapshot->snapshot, context.snapshot->root, context.params);
    });
    gateway.plug("corvane/semantic", [&state](const RequestContext& context) -> Answer {
        return semantic::run_semantic_query(context.snapshot->snapshot, context.params, context.page_size,
                                            context.identity, state.semantic_facts, context.cancel);
    });
    gateway.plug("corvane/astQuery", [&state](const RequestContext& context) -> Answer {
        const ast_query::AstQueryInputs inputs{context.snapshot->snapshot->files, context.snapshot->root,
                                               context.backend.documents.live_ast, state.query_library, context.cancel};
        auto answer = ast_query::run_ast_query(inputs, context.params);
        if (answer) return std::move(*answer);
        // Asked only after a failure, so a finished answer is still returned when the cancel comes
        // late. It precedes the error description so that a cancelled run is not reported as
        // invalid parameters.
        if (context.cancel.raised()) return jsonrpc::ResponseError{jsonrpc::kRequestCancelled, "Request cancelled", std::nullopt};
        ast_query::ErrorAnswer error = ast_query::describe_ast_query_error(answer.error());
        // The error's data field holds text, so the structured details are serialized into it.
        return invalid(std::move(error.message), error.data.dump());
    });
    gateway.plug("corvane/sorrel", [](const RequestContext& context) -> Answer {
        // Must be computed before the release below, because it reads the snapshot; the answer
        // afterwards works from this result and the parameters alone.
        const sorrel::SorrelNeighbourhood neighbourhood =
            sorrel::sorrel_neighbourhood(*context.snapshot->snapshot, context.params, context.root);
        // From here on the handler must not touch the snapshot again.
        context.release_snapshot();
        // A cancelled request ends the tool's process group at once.
        const platform::StopWhen stop([&cancel = context.cancel] { return cancel.raised(); });
        return sorrel::answer_sorrel_query(neighbourhood, context.params);
    });
}

}  // namespace corv::lsp
