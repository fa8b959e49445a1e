#include "discover/module_id.h"

#include <array>
#include <utility>

namespace corv::analyzer {

namespace {

struct Ending {
    std::string_view suffix;
    std::string_view family;
};

constexpr std::array<Ending, 12> kEndings = {{
    {".ts", "ts"},
    {".tsx", "ts"},
    {".js", "ts"},
    {".jsx", "ts"},
    {".mjs", "ts"},
    {".cjs", "ts"},
    {".rs", "rs"},
    {".py", "py"},
    {".css", "css"},
    {".svelte", "ts"},
    {".vue", "ts"},
    {".astro", "ts"},
}};

}  // namespace

ModuleId normalize_module_id(std::string_view path) {
    std::string text(path);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (text.size() <= 2) return ModuleId{std::move(text), ""};
    ModuleId module{text, ""};
    for (const Ending& ending : kEndings) {
        if (text.ends_with(ending.suffix)) {
            module.id = text.substr(0, text.size() - ending.suffix.size());
            module.family = std::string(ending.family);
            break;
        }
    }
    constexpr std::string_view kIndex = "/index";
    if (std::string_view(module.id).ends_with(kIndex)) module.id.resize(module.id.size() - kIndex.size());
    return module;
}

std::string reexport_module_key(const snapshot::ReexportEntry& entry) {
    ModuleId module = normalize_module_id(entry.resolved ? *entry.resolved : entry.source);
    return module.id + ":" + module.family;
}

}  // namespace corv::analyzer
