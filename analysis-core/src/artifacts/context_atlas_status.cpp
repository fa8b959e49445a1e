/*
 * Reduces the manifest on disk to a status record, with every failure folded into a "missing"
 * status instead of an error result. The path is resolved and checked to lie inside the directory
 * before the file is read, the text is checked for syntax before it is parsed, and members are
 * then picked out one at a time.
 */
#include "artifacts/context_atlas_status.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "artifacts/atlas_file_read.h"
#include "common/json/tokenizer.h"
#include "reports/model/atlas_manifest.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNextAction = "corv auto";
constexpr std::string_view kReadyMessage = "Atlas ready — open the cards in the recommended reading order.";
constexpr std::string_view kNotMaterializedMessage = "Atlas not materialized. Run `corv auto` (or any `corv context` command) to write cards under `<repo>/.corvane/context-atlas/`.";

ContextAtlasStatus missing_status(std::string message) {
    return ContextAtlasStatus{"missing", {}, {}, {}, {}, {}, std::move(message), std::string(kNextAction)};
}

ContextAtlasStatus unparsed_status(std::string_view reason) {
    return missing_status("Atlas manifest exists but could not be parsed: " + std::string(reason) +
                          " . Re-run `corv auto` to refresh.");
}

// An absent member and one that is not a string both give nullopt, so a manifest with "atlas_dir":
// 5 still yields its other members.
std::optional<std::string> text_member(const nlohmann::json& manifest, std::string_view key) {
    const auto found = manifest.find(key);
    if (found == manifest.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// The parser's message with its position, as the record readers word it;
// none for well-formed JSON.
std::optional<std::string> json_syntax_error(std::string_view text) {
    json::Tokenizer tokenizer(text);
    if (tokenizer.skip_value() && tokenizer.finish()) return std::nullopt;
    return json::render_read_error(tokenizer.take_error());
}

}  // namespace

ContextAtlasStatus read_context_atlas_status(const fs::path& directory) {
    const fs::path path = atlas_directory_of(directory) / "manifest.json";
    Result<fs::path> canonical = canonical_path(path);
    // NotFound is let through here because the next check answers it with the plain "not
    // materialized" message; other failures carry their reason.
    if (!canonical && canonical.error().kind != ErrorKind::NotFound) {
        return unparsed_status("read error: " + render_display(canonical.error()));
    }
    Result<fs::path> canonical_directory = canonical_path(directory);
    // Testing canonical first guards the dereference after it. If the directory itself cannot be
    // resolved, its path as given is compared instead.
    if (!canonical || !lies_within(canonical_directory ? *canonical_directory : directory, *canonical)) {
        return missing_status(std::string(kNotMaterializedMessage));
    }
    Result<std::string> text = read_atlas_file(*canonical);
    if (!text) return unparsed_status("read error: " + render_display(text.error()));
    // The parse below runs without exceptions and would give no reason, so the syntax error with
    // its position is obtained here first.
    if (std::optional<std::string> syntax = json_syntax_error(*text)) return unparsed_status("json error: " + *syntax);

    ContextAtlasStatus status{"ready", {}, {}, {}, {}, {}, std::string(kReadyMessage), std::nullopt};
    const nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // Well-formed JSON that is not an object, such as [], still counts as ready, with no cards and
    // the default message.
    if (!manifest.is_object()) return status;
    status.atlas_dir = text_member(manifest, "atlas_dir");
    status.manifest = text_member(manifest, "manifest");
    status.manifest_json = text_member(manifest, "manifest_json");
    status.recommended_start = text_member(manifest, "recommended_start");
    status.cards = reports::read_context_atlas_cards(manifest);
    if (std::optional<std::string> message = text_member(manifest, "message")) status.message = std::move(*message);
    return status;
}

}  // namespace corv::analyzer
