// The memory slice: which of the outside tool's recent intents enter a pack
// and in which order. Intents are ranked by how many terms of the pack's own
// structural and runtime slices their summaries mention, by recency when
// none does, labelled by what they record (failure, operator decision, agent
// note) and listed once per summary and source chunk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/intent_record.h"

namespace corv::analyzer::findings {

// Settings read from the environment on every call (an unsigned decimal
// with an optional "+"; anything else or 0 means the default).
std::uint64_t context_memory_limit();        // CORV_CONTEXT_MEMORY_LIMIT, 50
std::uint64_t context_memory_hours();        // CORV_CONTEXT_MEMORY_HOURS, 168
std::uint64_t context_memory_fetch_limit();  // CORV_CONTEXT_MEMORY_RAW_LIMIT, derived

// How far back the tool is asked and how many entries a slice keeps.
struct MemoryWindow {
    std::uint64_t hours = 0;
    std::uint64_t cap = 0;
};
// Both from the environment, as above.
MemoryWindow context_memory_window();
// CORV_CONTEXT_MEMORY_RAW_LIMIT, else the larger of twice the cap and half
// the hours (within 50 to 1000).
std::uint64_t memory_fetch_limit(const MemoryWindow& window);

// A positive unsigned decimal with an optional single leading "+".
std::optional<std::uint64_t> parse_positive_setting(std::string_view text);

using TermSet = std::unordered_set<std::string>;
void add_path_terms(TermSet& terms, std::string_view path);
void add_text_terms(TermSet& terms, std::string_view text);
TermSet pack_terms(const StructuralSlice& structural, const RuntimeSlice& runtime);
// Distinct terms found in the lower-cased summary; 1 for an empty set.
std::uint32_t count_term_hits(std::string_view summary, const TermSet& terms);

enum class IntentOutcome { Failure, Operator, Agent, Other };
IntentOutcome classify_intent_outcome(const IntentRecord& intent);

// The slice from intents already fetched (in the tool's order), at most
// `cap` entries (CORV_CONTEXT_MEMORY_LIMIT when not given).
MemorySlice build_memory_slice(const StructuralSlice& structural, const RuntimeSlice& runtime,
                               const std::vector<IntentRecord>& intents);
MemorySlice build_memory_slice(const StructuralSlice& structural, const RuntimeSlice& runtime,
                               const std::vector<IntentRecord>& intents, std::uint64_t cap);

}  // namespace corv::analyzer::findings
