// Merging the action and memory slices of a pack's several targets: append
// per target, then normalise once after the last. A single-target pack is
// never normalised.
#pragma once

#include <string>
#include <vector>

#include "findings/context/context_pack.h"

namespace corv::analyzer::findings {

void append_action_slice(ActionSlice& accumulated, ActionSlice next);
// Every element equal to an earlier one removed; order kept.
void dedup_keep_first(std::vector<std::string>& list);
// Commands and gates de-duplicated in order; likely tests sorted and unique.
void normalize_action_slice(ActionSlice& slice);

void append_memory_slice(MemorySlice& accumulated, MemorySlice next);
// Ranked (relevance, date, timestamp, session, kind, text), neighbours with
// equal session, kind and text dropped, cut to the memory limit, chunks
// rebuilt from the kept entries.
void normalize_memory_slice(MemorySlice& slice);

}  // namespace corv::analyzer::findings
