/*
 * Sorts files into architectural layers by looking for marker texts in their paths, and reads the
 * user's mapping from layers to directories. Classification is a fixed sequence of tests in which
 * the first hit decides, so the order of the tests matters as much as the marker tables. Parsing
 * splits the spec at commas, checks each entry and stops at the first bad one. Both lower-case
 * their input before comparing, so the table texts must be lower case.
 */
#include "findings/refactor_plan/layer_classifier.h"

#include <array>
#include <span>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

using Markers = std::span<const std::string_view>;

// A directory marker has a slash on both sides, so it matches a whole folder name: "src/ui/a.ts"
// holds "/ui/", "src/gui/a.ts" does not.
constexpr std::array<std::string_view, 6> kTestMarkers = {"/test/", "/tests/", "/__tests__/",
                                                          ".test.", ".spec.",  "_test."};
constexpr std::array<std::string_view, 6> kUiMarkers = {"/components/", "/views/",   "/pages/",
                                                        "/ui/",         "/widgets/", "/screens/"};
// Compared with the end of the path only, unlike the other tables, which match anywhere.
constexpr std::array<std::string_view, 4> kUiExtensions = {".tsx", ".vue", ".svelte", ".astro"};
// Bare substrings of the whole path, folders included, that cancel a UI match.
constexpr std::array<std::string_view, 2> kUiExceptions = {"use", "store"};
constexpr std::array<std::string_view, 6> kAppMarkers = {"/hooks/", "/services/", "/stores/",
                                                         "/state/", "/context/",  "/providers/"};
constexpr std::array<std::string_view, 6> kKernelMarkers = {"/core/",     "/domain/", "/models/",
                                                            "/entities/", "/kernel/", "/business/"};
constexpr std::array<std::string_view, 8> kInfraMarkers = {"/utils/",          "/helpers/",  "/lib/", "/infra/",
                                                           "/infrastructure/", "/adapters/", "/api/", "/clients/"};

bool contains_any(std::string_view text, Markers markers) {
    for (std::string_view marker : markers) {
        if (text.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

bool ends_with_any(std::string_view text, Markers suffixes) {
    for (std::string_view suffix : suffixes) {
        if (text.ends_with(suffix)) return true;
    }
    return false;
}

// "useAuth": "use" and then an upper-case letter, in the name's own case.
bool is_hook_file(std::string_view path) {
    std::optional<std::string_view> stem = paths::file_stem(path);
    // At least four bytes leave one character after "use", and the UTF-8 check comes before
    // decoding. For "user" the next letter is a lower-case "r", so it is no hook.
    if (!stem || stem->size() < 4 || !stem->starts_with("use") || !text::is_valid_utf8(*stem)) return false;
    // "use" is three bytes, so decoding starts at the fourth.
    std::size_t offset = 3;
    return text::is_uppercase(text::decode_next(*stem, offset));
}

struct LayerKey {
    std::string_view key;
    RefactorLayer layer;
};

// Several keys share a layer. They are compared with a lower-cased key, so an entry with a capital
// would never match.
constexpr std::array<LayerKey, 20> kLayerKeys = {{
    {"ui", RefactorLayer::UI},         {"views", RefactorLayer::UI},
    {"pages", RefactorLayer::UI},      {"components", RefactorLayer::UI},
    {"app", RefactorLayer::App},       {"hooks", RefactorLayer::App},
    {"services", RefactorLayer::App},  {"application", RefactorLayer::App},
    {"kernel", RefactorLayer::Kernel}, {"core", RefactorLayer::Kernel},
    {"domain", RefactorLayer::Kernel}, {"models", RefactorLayer::Kernel},
    {"infra", RefactorLayer::Infra},   {"lib", RefactorLayer::Infra},
    {"utils", RefactorLayer::Infra},   {"infrastructure", RefactorLayer::Infra},
    {"test", RefactorLayer::Test},     {"tests", RefactorLayer::Test},
    {"spec", RefactorLayer::Test},     {"specs", RefactorLayer::Test},
}};

std::optional<RefactorLayer> layer_of_key(std::string_view key) {
    const std::string lowered = text::to_lower(key);
    for (const LayerKey& entry : kLayerKeys) {
        if (entry.key == lowered) return entry.layer;
    }
    return std::nullopt;
}

Error layout_error(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

}  // namespace

// For "src/components/useTabs.ts" the folder suggests UI, "use" cancels that, no app folder
// matches, and the capital "T" makes it a hook, so the result is App.
RefactorLayer classify_layer(std::string_view path) {
    const std::string lowered = text::to_lower(path);
    if (contains_any(lowered, kTestMarkers)) return RefactorLayer::Test;
    const bool ui_candidate = contains_any(lowered, kUiMarkers) || ends_with_any(lowered, kUiExtensions);
    if (ui_candidate && !contains_any(lowered, kUiExceptions)) return RefactorLayer::UI;
    // The hook test gets the path as given, since lower-casing would erase the capital it looks
    // for. It also wins over the folder tests below: "src/core/useAuth.ts" is App, not Kernel.
    if (contains_any(lowered, kAppMarkers) || is_hook_file(path)) return RefactorLayer::App;
    if (contains_any(lowered, kKernelMarkers)) return RefactorLayer::Kernel;
    if (contains_any(lowered, kInfraMarkers)) return RefactorLayer::Infra;
    return RefactorLayer::Unknown;
}

Result<TargetLayout> parse_target_layout(std::string_view spec) {
    TargetLayout layout;
    std::size_t start = 0;
    while (start <= spec.size()) {
        // Without another comma the piece runs to the end, and `start` then passes the size, which
        // ends the loop.
        const std::size_t comma = std::min(spec.find(',', start), spec.size());
        const std::string_view piece = text::trim(spec.substr(start, comma - start));
        start = comma + 1;
        // Doubled or trailing commas are tolerated: "ui=a,,app=b," gives two entries.
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            return layout_error("Invalid --target-layout entry '" + std::string(piece) + "': expected KEY=PATH");
        }
        // Only the first "=" separates, so "ui=a=b" maps UI to "a=b".
        const std::string_view key = text::trim(piece.substr(0, equals));
        const std::string_view path = text::trim(piece.substr(equals + 1));
        if (path.empty()) {
            return layout_error("Invalid --target-layout entry '" + std::string(piece) + "': PATH cannot be empty");
        }
        std::optional<RefactorLayer> layer = layer_of_key(key);
        if (!layer) {
            return layout_error("Unknown layer '" + std::string(key) +
                                "' in --target-layout (use ui|app|kernel|infra|tests)");
        }
        if (!paths::stays_below_base(path)) {
            return layout_error("Invalid --target-layout entry '" + std::string(piece) +
                                "': PATH must stay inside the target");
        }
        // The last entry for a layer wins, also across synonyms: "ui=a,views=b" leaves UI at "b".
        layout[*layer] = std::string(path);
    }
    // Reached with nothing stored when the spec is empty or holds only commas and blanks.
    if (layout.empty()) return layout_error("Invalid --target-layout: empty spec");
    return layout;
}

}  // namespace corv::analyzer::findings
