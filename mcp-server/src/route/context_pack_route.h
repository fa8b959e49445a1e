// GET "/context_pack": one Vevazar Adara card per response, with a signed
// cursor for the next one. The route reads the atlas from disk on every
// request and writes it first (inside a git work tree only) when it is
// missing. Runs on the worker pool: it may scan.
#pragma once

#include <string>
#include <string_view>

namespace corv::mcp {

struct RouteAnswer {
    unsigned status = 200;
    std::string content_type;
    std::string body;
};

// `query`: the request target's query string, undecoded.
RouteAnswer answer_context_pack(std::string_view query);

}  // namespace corv::mcp
