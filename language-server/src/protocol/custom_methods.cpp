/*
 * Supplies the fixed custom-method table as a read-only view, so that code walking it needs no
 * copy and no set-up call.
 */
#include "language-server/src/protocol/custom_methods.h"

#include <array>

namespace corv::lsp::protocol {

std::span<const CustomMethod> custom_methods() {
    using R = RootNeed;
    // Static storage keeps the returned span valid after the function returns. The second column
    // holds the address of a description getter, not its result, so the table can be a
    // compile-time constant while the descriptions are built on first use. Test it for null before
    // calling, as the refresh row has none. The columns are independent: `corvane/astQuery` has a
    // record but a false `advertises_schema`.
    static constexpr std::array methods{
        CustomMethod{kRefreshMethod, nullptr, false, R::none, false, false},
        CustomMethod{"corvane/contextAtlas", context_atlas_params, true, R::required, false, false},
        CustomMethod{"corvane/body", body_params, true, R::none, true, false},
        CustomMethod{"corvane/symbolContext", symbol_context_params, true, R::none, true, false},
        CustomMethod{"corvane/contextPack", context_pack_params, true, R::required, true, false},
        CustomMethod{"corvane/find", find_params, true, R::none, true, true},
        CustomMethod{"corvane/follow", follow_params, true, R::none, true, true},
        CustomMethod{"corvane/health", health_params, true, R::none, true, false},
        CustomMethod{"corvane/impact", impact_params, true, R::none, true, false},
        CustomMethod{"corvane/slice", slice_params, true, R::none, true, true},
        CustomMethod{"corvane/workspaces", workspaces_params, true, R::none, false, false},
        CustomMethod{"corvane/diff", diff_params, true, R::required, true, true},
        CustomMethod{"corvane/semantic", semantic_params, true, R::none, true, true},
        CustomMethod{"corvane/sorrel", sorrel_params, true, R::optional, true, false},
        CustomMethod{"corvane/astQuery", ast_query_params, false, R::none, true, false},
    };
    return methods;
}

}  // namespace corv::lsp::protocol
