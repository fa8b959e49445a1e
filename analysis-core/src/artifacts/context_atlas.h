// The context atlas: six Markdown cards digesting one context pack, a
// Markdown reading guide, a JSON manifest and a JSON receipt, written into
// .corvane/context-atlas/ under a repository root. The HTML report and the
// servers read manifest.json back, so its layout is fixed here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/context/context_pack.h"

namespace corv::analyzer {

struct ContextAtlasCard {
    std::string id;
    std::string title;
    std::string path;  // relative to the atlas directory
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    std::string why;
    std::string saves_you_from;
};

struct ContextAtlasManifest {
    std::string protocol;
    std::string status;
    std::string project;
    std::string snapshot;
    std::string generated_at;
    std::string atlas_dir;
    std::string manifest;
    std::string manifest_json;
    std::string recommended_start;
    std::vector<ContextAtlasCard> cards;
    std::string message;
};

// Writes the whole atlas: the cards, then manifest.md, manifest.json and
// receipt.json, each replaced atomically (not flushed to disk); a failing
// file stops the writing. `.corvane` and the atlas directory
// must be real directories (a link is refused). A missing .corvane/.gitignore
// is created listing only the generated files.
Result<ContextAtlasManifest> write_context_atlas(const std::filesystem::path& root, const findings::ContextPack& pack);

// The current UTC time as RFC 3339; "1970-01-01T00:00:00Z" when it cannot
// be written.
std::string atlas_generated_at();

std::string render_atlas_card_markdown(const findings::ContextPack& pack, std::string_view title,
                                       std::string_view introduction, std::string_view not_covered,
                                       const nlohmann::json& payload);
std::string atlas_readme_markdown(const ContextAtlasManifest& manifest);

}  // namespace corv::analyzer
