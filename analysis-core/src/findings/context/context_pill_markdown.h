// The context pill: the short Markdown briefing `corv context` prints by
// default. A fixed head (title, freshness, TL;DR), five sections each cut to
// its own line budget, a footer, and a 1000-line ceiling over the whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "findings/context/context_pack.h"
#include "findings/context/pack_text_pieces.h"
#include "findings/context/repo_activity.h"

namespace corv::analyzer::findings {

// What became of the memory overlay.
enum class MemoryOverlayStatus { RowsPresent, Unavailable, EngagedEmpty, Disabled };

struct ContextPillInput {
    std::string project_name;
    std::string generated_at;  // RFC 3339, UTC
    std::chrono::nanoseconds elapsed{0};
    const ContextPack& pack;
    const RepoActivity& activity;
    std::uint64_t file_count = 0;
    std::uint64_t import_edge_count = 0;
    MemoryOverlayStatus memory_overlay = MemoryOverlayStatus::Unavailable;
};

inline constexpr std::uint64_t kPillLineCeiling = 1000;

std::string render_context_pill_markdown(const ContextPillInput& input);

CutSection render_where_you_are_markdown(const ContextPack& pack, const RepoActivity& activity);
CutSection render_whats_live_markdown(const ContextPack& pack);
CutSection render_memory_markdown(const ContextPack& pack, MemoryOverlayStatus overlay);
CutSection render_action_markdown(const ContextPack& pack);
CutSection render_authority_index_markdown(const ContextPack& pack);

// The whole document cut to `kPillLineCeiling` lines with the ceiling note.
std::string apply_pill_ceiling(std::string document);

}  // namespace corv::analyzer::findings
