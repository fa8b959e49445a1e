// The report's summary of the project's context atlas: where it lies and
// which of its cards to read. A section carries it from the analysis side;
// the report file writer may replace it with one read from the atlas's
// manifest (atlas_manifest.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"

namespace corv::reports {

struct ContextAtlasCardInfo {
    static constexpr std::string_view record_name = "ContextAtlasCardInfo";
    std::string id;
    std::string title;
    std::string path;
    std::uint64_t lines = 0;
    std::string why;
    bool operator==(const ContextAtlasCardInfo&) const = default;
};
template <class V>
void describe(V& v, ContextAtlasCardInfo& r) {
    v("id", r.id, rules::required);
    v("title", r.title, rules::required);
    v("path", r.path, rules::required);
    v("lines", r.lines, rules::required);
    v("why", r.why, rules::required);
}

struct ContextAtlasInfo {
    static constexpr std::string_view record_name = "ContextAtlasInfo";
    std::string atlas_dir;
    std::string manifest;
    std::string manifest_json;
    std::string recommended_start;
    std::string message;
    std::vector<ContextAtlasCardInfo> cards;  // in the atlas's order
    bool operator==(const ContextAtlasInfo&) const = default;
};
template <class V>
void describe(V& v, ContextAtlasInfo& r) {
    v("atlas_dir", r.atlas_dir, rules::required);
    v("manifest", r.manifest, rules::required);
    v("manifest_json", r.manifest_json, rules::required);
    v("recommended_start", r.recommended_start, rules::required);
    v("message", r.message, rules::required);
    v("cards", r.cards, rules::defaulted);
}

}  // namespace corv::reports
