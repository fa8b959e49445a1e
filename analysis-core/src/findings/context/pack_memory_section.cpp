/*
 * Checks the options and the session first, so that the tool is queried only when all three tests
 * pass, then builds the slice from one fetch.
 */
#include "findings/context/pack_memory_section.h"

namespace corv::analyzer::findings {

MemorySection build_pack_memory_section(const ContextOptions& options, const StructuralSlice& structural,
                                        const RuntimeSlice& runtime, SorrelClient* session, const MemoryWindow& window) {
    if (options.no_sorrel) return {MemorySkipReason::DisabledByNoSorrel, {}};
    if (!options.with_sorrel) return {MemorySkipReason::DisabledOptOut, {}};
    if (session == nullptr) return {MemorySkipReason::SorrelUnreachable, {}};
    const std::vector<IntentRecord> intents = fetch_sorrel_intents(*session, window.hours, memory_fetch_limit(window));
    MemorySection section{MemorySkipReason::Ok, build_memory_slice(structural, runtime, intents, window.cap)};
    // Fetched intents that leave the slice empty are reported differently from a fetch that
    // returned none; a slice with entries keeps Ok.
    if (section.slice.entries.empty()) {
        section.reason = intents.empty() ? MemorySkipReason::NamespaceEmpty : MemorySkipReason::NoTokenOverlap;
    }
    return section;
}

}  // namespace corv::analyzer::findings
