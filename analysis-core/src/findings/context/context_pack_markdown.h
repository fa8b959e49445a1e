// The whole context pack as Markdown (`corv context --full --markdown`):
// every slice and every list in pack order, with no caps or budgets.
#pragma once

#include <string>

#include "findings/context/context_pack.h"

namespace corv::analyzer::findings {

std::string render_context_pack_markdown(const ContextPack& pack);

}  // namespace corv::analyzer::findings
