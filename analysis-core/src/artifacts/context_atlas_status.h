// Whether the context atlas of a directory has been written, where it lies
// and which cards it holds, read leniently from its manifest.json for an
// agent deciding what to open: a manifest that is missing, unreadable or not
// JSON is reported as missing with the reason, odd members are passed over.
// Nothing is written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/model/context_atlas_records.h"
#include "findings/report_rules.h"

namespace corv::analyzer {

struct ContextAtlasStatus {
    static constexpr std::string_view record_name = "ContextAtlasStatus";
    std::string status;  // "ready" or "missing"
    std::optional<std::string> atlas_dir;
    std::optional<std::string> manifest;
    std::optional<std::string> manifest_json;
    std::optional<std::string> recommended_start;
    std::vector<reports::ContextAtlasCardInfo> cards;
    std::string message;
    std::optional<std::string> next_action;  // "corv auto" unless ready
    bool operator==(const ContextAtlasStatus&) const = default;
};

template <class V>
void describe(V& v, ContextAtlasStatus& r) {
    using reports::rules::required;
    using reports::rules::nullable;
    v("status", r.status, required);
    v("atlas_dir", r.atlas_dir, nullable);
    v("manifest", r.manifest, nullable);
    v("manifest_json", r.manifest_json, nullable);
    v("recommended_start", r.recommended_start, nullable);
    v("cards", r.cards, required);
    v("message", r.message, required);
    v("next_action", r.next_action, nullable);
}

// The status of `<directory>/.corvane/context-atlas/manifest.json`. A
// manifest whose canonical path leaves the directory counts as missing.
ContextAtlasStatus read_context_atlas_status(const std::filesystem::path& directory);

}  // namespace corv::analyzer
