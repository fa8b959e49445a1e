// The context atlas: six Markdown cards digesting one context pack, a
// Markdown reading guide, a JSON manifest and a JSON receipt, written into
// .corvane/context-atlas/ under a repository root. The HTML report and the
// servers read manifest.json back, so its layout is fixed here: the two
// records' descriptions are manifest.json's writer and its strict reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "findings/context/context_pack.h"
#include "findings/report_rules.h"

namespace corv::analyzer {

struct ContextAtlasCard {
    static constexpr std::string_view record_name = "ContextAtlasCard";
    std::string id;
    std::string title;
    std::string path;  // relative to the atlas directory
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    std::string why;
    std::string saves_you_from;
};

struct ContextAtlasManifest {
    static constexpr std::string_view record_name = "ContextAtlasManifest";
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

// Every member is written and every member is required.
template <class V>
void describe(V& v, ContextAtlasCard& r) {
    using reports::rules::required;
    v("id", r.id, required);
    v("title", r.title, required);
    v("path", r.path, required);
    v("lines", r.lines, required);
    v("bytes", r.bytes, required);
    v("why", r.why, required);
    v("saves_you_from", r.saves_you_from, required);
}

template <class V>
void describe(V& v, ContextAtlasManifest& r) {
    using reports::rules::required;
    v("protocol", r.protocol, required);
    v("status", r.status, required);
    v("project", r.project, required);
    v("snapshot", r.snapshot, required);
    v("generated_at", r.generated_at, required);
    v("atlas_dir", r.atlas_dir, required);
    v("manifest", r.manifest, required);
    v("manifest_json", r.manifest_json, required);
    v("recommended_start", r.recommended_start, required);
    v("cards", r.cards, required);
    v("message", r.message, required);
}

// Writes the whole atlas: the cards, then manifest.md, manifest.json and
// receipt.json, each replaced atomically (not flushed to disk); a failing
// file stops the writing. `.corvane` and the atlas directory
// must be real directories (a link is refused). A missing .corvane/.gitignore
// is created listing only the generated files.
Result<ContextAtlasManifest> write_context_atlas(const std::filesystem::path& root, const findings::ContextPack& pack);

// The file name of the card with the id ("core", "structural", "runtime",
// ...); empty for an unknown id.
std::string_view atlas_card_file(std::string_view id);

// The current UTC time as RFC 3339; "1970-01-01T00:00:00Z" when it cannot
// be written.
std::string atlas_generated_at();

std::string render_atlas_card_markdown(const findings::ContextPack& pack, std::string_view title,
                                       std::string_view introduction, std::string_view not_covered,
                                       const nlohmann::json& payload);
std::string atlas_readme_markdown(const ContextAtlasManifest& manifest);

}  // namespace corv::analyzer
