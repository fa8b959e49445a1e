// The two forms of a trace result: the report lines, and the JSON document
// with its members in declared order.
#include <fmt/format.h>

#include "common/json/writer.h"
#include "findings/handler_trace/handler_trace.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

// An absent text becomes an explicit null, so the member is present in the document either way and
// readers need not test for the key.
void write_optional(json::Writer& out, const std::optional<std::string>& text) {
    if (text)
        out.string(*text);
    else
        out.null();
}

// Serves both the invokes and the other mentions, so the two lists have the same shape; an empty
// list gives an empty array. The keys are written in the order of the struct's fields, and that
// order is part of the output.
void write_mentions(json::Writer& out, const std::vector<FrontendMention>& mentions) {
    out.begin_array();
    for (const FrontendMention& mention : mentions) {
        out.begin_object();
        out.key("file");
        out.string(mention.file);
        out.key("line");
        out.u64(mention.line);
        out.key("context");
        out.string(mention.context);
        out.key("is_invoke");
        out.boolean(mention.is_invoke);
        out.key("snippet");
        write_optional(out, mention.snippet);
        out.end_object();
    }
    out.end_array();
}

// Without a definition the whole value is null instead of an object with empty members. The caller
// has already written the key, so exactly one value must be written on either path.
void write_backend(json::Writer& out, const std::optional<BackendDefinition>& backend) {
    if (!backend) {
        out.null();
        return;
    }
    out.begin_object();
    out.key("file");
    out.string(backend->file);
    out.key("line");
    out.u64(backend->line);
    out.key("function_name");
    out.string(backend->function_name);
    out.key("exposed_name");
    write_optional(out, backend->exposed_name);
    out.key("is_registered");
    out.boolean(backend->is_registered);
    out.end_object();
}

std::string joined_visible(const std::vector<std::string>& texts) {
    std::string joined;
    // The separator depends on whether anything has been joined yet, so "a" and "b" give "a, b"
    // with no comma at either end.
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + visible(text);
    return joined;
}

}  // namespace

std::string trace_result_json(const TraceResult& result) {
    std::string text;
    // The writer puts its output into `text`, so `text` must outlive it and is complete only after
    // the last end_object. The calls below fix the member order.
    json::Writer out(text);
    out.begin_object();
    out.key("handler_name");
    out.string(result.handler_name);
    out.key("search_variations");
    out.begin_array();
    for (const std::string& variation : result.search_variations) out.string(variation);
    out.end_array();
    out.key("backend");
    write_backend(out, result.backend);
    out.key("frontend_invokes");
    write_mentions(out, result.frontend_invokes);
    out.key("frontend_mentions");
    write_mentions(out, result.frontend_mentions);
    out.key("files_searched");
    out.u64(result.files_searched);
    out.key("verdict");
    out.string(result.verdict);
    out.key("suggestion");
    out.string(result.suggestion);
    out.end_object();
    return text + "\n";
}

// Names and paths that come from the query or the analysed files pass through `visible` before
// they are printed. The contexts and the suggestion are fixed wording set by the trace, so they
// are printed directly.
std::string trace_result_text(const TraceResult& result) {
    std::string text = fmt::format("\n=== TRACE: {} ===\n\n", visible(result.handler_name));
    text += "Search variations: " + joined_visible(result.search_variations) + "\n";
    text += fmt::format("Files searched: {}\n\n", result.files_searched);
    text += "BACKEND:\n";
    if (!result.backend) {
        text += "  NOT FOUND in any Rust file\n";
    } else {
        const BackendDefinition& backend = *result.backend;
        text += fmt::format("  Defined: {}:{} (fn {})\n", visible(backend.file), backend.line,
                            visible(backend.function_name));
        // This line appears only for a handler with an exposed name, unlike the registration line,
        // which is printed for every definition found.
        if (backend.exposed_name) text += "  Exposed as: " + visible(*backend.exposed_name) + "\n";
        text += fmt::format("  Registered: {}\n", backend.is_registered ? "YES" : "NO");
    }
    text += fmt::format("\nFRONTEND INVOKES ({}):\n", result.frontend_invokes.size());
    for (const FrontendMention& invoke : result.frontend_invokes) {
        text += fmt::format("  {}:{} ({})\n", visible(invoke.file), invoke.line, invoke.context);
    }
    // An empty invoke list still keeps its heading, with a count of 0 and this line under it,
    // whereas the mentions section below is left out altogether when it has no entries.
    if (result.frontend_invokes.empty()) text += "  NONE - no invoke() calls found\n";
    text += "\n";
    if (!result.frontend_mentions.empty()) {
        text += fmt::format("FRONTEND MENTIONS (non-invoke) ({}):\n", result.frontend_mentions.size());
        for (const FrontendMention& mention : result.frontend_mentions) {
            text += fmt::format("  {}:{} ({}){}\n", visible(mention.file), mention.line, mention.context,
                                mention.snippet ? " - " + visible(*mention.snippet) : std::string());
        }
        text += "\n";
    }
    // The verdict has names and paths formatted into it, so it goes through `visible` as a whole.
    text += "VERDICT: " + visible(result.verdict) + "\nSUGGESTION: " + result.suggestion + "\n\n";
    return text;
}

}  // namespace corv::analyzer::findings
