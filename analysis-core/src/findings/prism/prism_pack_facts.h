// What the prism score reads of one framing's context pack.
#pragma once

#include "findings/context/context_pack.h"
#include "findings/prism/prism_score.h"

namespace corv::analyzer::findings {

// The pack's touched files, runtime and memory counts, present authority
// labels, gates, likely tests and cache signals (the score applies its
// own limits).
PrismPackFacts prism_pack_facts(const ContextPack& pack);

}  // namespace corv::analyzer::findings
