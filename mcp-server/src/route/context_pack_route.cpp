#include "mcp-server/src/route/context_pack_route.h"

namespace corv::mcp {

RouteAnswer answer_context_pack(std::string_view) {
    return RouteAnswer{500, "text/plain; charset=utf-8", "the context-pack route is not available in this build"};
}

}  // namespace corv::mcp
