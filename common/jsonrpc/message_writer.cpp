/*
 * Each writer appends to one string: a shared opening left without its closing brace, members that
 * bring their own leading comma, and the brace last. The method name and error message are escaped
 * on the way in; text that is already JSON is not checked.
 */
#include "common/jsonrpc/message_writer.h"

#include "common/json/writer.h"

namespace corv::jsonrpc {

namespace {

constexpr std::string_view kEnvelopeStart = "{\"jsonrpc\":\"2.0\"";

void append_id(std::string& out, const std::optional<Id>& id) {
    out += ",\"id\":";
    // The id's JSON text is used, not its decoded form, so a peer that sent 1.0 gets 1.0 back and
    // a string keeps its quotes and escapes.
    out += id ? std::string_view(id->json) : std::string_view("null");
}

void append_method(std::string& out, std::string_view method, std::optional<std::string_view> params_json) {
    out += ",\"method\":";
    json::escape_string(out, method);
    // Without params the member is left out altogether; a view that is present but empty would
    // write the key with no value after it.
    if (params_json) {
        out += ",\"params\":";
        out += *params_json;
    }
}

}  // namespace

std::string write_result_response(const Id& id, std::string_view result_json) {
    std::string out(kEnvelopeStart);
    append_id(out, id);
    out += ",\"result\":";
    out += result_json;
    out += '}';
    return out;
}

std::string write_error_response(const std::optional<Id>& id, const ResponseError& error) {
    std::string out(kEnvelopeStart);
    append_id(out, id);
    out += ",\"error\":{\"code\":";
    out += std::to_string(error.code);
    out += ",\"message\":";
    json::escape_string(out, error.message);
    if (error.data) {
        out += ",\"data\":";
        out += *error.data;
    }
    out += "}}";
    return out;
}

std::string write_request(const Id& id, std::string_view method, std::optional<std::string_view> params_json) {
    std::string out(kEnvelopeStart);
    append_id(out, id);
    append_method(out, method, params_json);
    out += '}';
    return out;
}

std::string write_notification(std::string_view method, std::optional<std::string_view> params_json) {
    std::string out(kEnvelopeStart);
    append_method(out, method, params_json);
    out += '}';
    return out;
}

}  // namespace corv::jsonrpc
