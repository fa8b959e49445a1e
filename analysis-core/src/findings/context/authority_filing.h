// Filing a finished pack's claims in its authority index: every runtime,
// risk, action and memory entry under a key derived from its content, in
// that order, each under its own label. The structural slice is not filed.
#pragma once

#include "findings/context/context_pack.h"

namespace corv::analyzer::findings {

void index_runtime_authority(const RuntimeSlice& runtime, AuthorityIndex& index);
void index_risk_action_authority(const RiskSlice& risk, const ActionSlice& action, AuthorityIndex& index);
void index_memory_authority(const MemorySlice& memory, AuthorityIndex& index);

// All three, once, after the slices are final.
void file_pack_authority(ContextPack& pack);

}  // namespace corv::analyzer::findings
