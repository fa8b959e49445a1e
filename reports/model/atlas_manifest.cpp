/*
 * Turns a parsed manifest into the report's records, checking the type of what it finds before
 * using it. The lookup helpers answer a null pointer for a missing key or a wrong type, so the two
 * public functions test pointers and need no exception handling. The four required texts are
 * settled first, and the card list is built only for a manifest that has them.
 */
#include "reports/model/atlas_manifest.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corv::reports {

namespace {

// The pointer leads into the JSON value itself, so it holds only while that value lives unchanged.
// A key set to JSON null still gives a non-null pointer, which is why callers check the type as
// well.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const std::string* text_member(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// A plain non-negative integer; a number with a fraction or an exponent, a
// negative one or any other value gives 0.
std::uint64_t line_count(const nlohmann::json* value) {
    if (!value || !value->is_number_integer()) return 0;
    // Tested before the signed read, because a count above the int64 maximum would not fit there.
    // A signed -3 goes on to the next lines and gives 0.
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    const auto signed_value = value->get<std::int64_t>();
    return signed_value < 0 ? 0 : static_cast<std::uint64_t>(signed_value);
}

}  // namespace

std::vector<ContextAtlasCardInfo> read_context_atlas_cards(const nlohmann::json& manifest) {
    std::vector<ContextAtlasCardInfo> cards;
    const nlohmann::json* list = member(manifest, "cards");
    if (!list || !list->is_array()) return cards;
    for (const nlohmann::json& entry : *list) {
        const std::string* id = text_member(entry, "id");
        const std::string* title = text_member(entry, "title");
        const std::string* path = text_member(entry, "path");
        // An entry that is not an object, such as a bare 5, gives three null pointers and is
        // skipped here too. An empty string is still a text and passes.
        if (!id || !title || !path) continue;
        const std::string* why = text_member(entry, "why");
        cards.push_back(ContextAtlasCardInfo{*id, *title, *path, line_count(member(entry, "lines")), why ? *why : ""});
    }
    return cards;
}

std::optional<ContextAtlasInfo> context_atlas_from_manifest(const nlohmann::json& manifest) {
    const std::string* atlas_dir = text_member(manifest, "atlas_dir");
    const std::string* manifest_md = text_member(manifest, "manifest");
    const std::string* manifest_json = text_member(manifest, "manifest_json");
    const std::string* recommended_start = text_member(manifest, "recommended_start");
    if (!atlas_dir || !manifest_md || !manifest_json || !recommended_start) return std::nullopt;
    const std::string* message = text_member(manifest, "message");
    return ContextAtlasInfo{*atlas_dir,         *manifest_md,          *manifest_json,
                            *recommended_start, message ? *message : "", read_context_atlas_cards(manifest)};
}

}  // namespace corv::reports
