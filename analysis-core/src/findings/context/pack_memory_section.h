// The memory section of a pack request: why memory is empty when it is,
// and otherwise the slice of the intents fetched from the outside tool for
// one window and cap (given, so that a caller with its own values never
// touches the environment).
#pragma once

#include <array>
#include <string_view>

#include "findings/context/context_pack.h"
#include "findings/context/memory_slice.h"
#include "findings/context/sorrel_client.h"

namespace corv::analyzer::findings {

enum class MemorySkipReason { Ok, DisabledByNoSorrel, DisabledOptOut, SorrelUnreachable, NoTokenOverlap, NamespaceEmpty };
inline constexpr std::array<std::string_view, 6> memory_skip_reason_names{
    "Ok", "DisabledByNoSorrel", "DisabledOptOut", "SorrelUnreachable", "NoTokenOverlap", "NamespaceEmpty"};
constexpr std::string_view memory_skip_reason_name(MemorySkipReason reason) {
    return memory_skip_reason_names[static_cast<std::size_t>(reason)];
}

struct MemorySection {
    MemorySkipReason reason = MemorySkipReason::NamespaceEmpty;
    MemorySlice slice;
};

// `session` null: the tool could not be reached. The tool is asked only
// when the options want memory and a session exists.
MemorySection build_pack_memory_section(const ContextOptions& options, const StructuralSlice& structural,
                                        const RuntimeSlice& runtime, SorrelClient* session, const MemoryWindow& window);

}  // namespace corv::analyzer::findings
