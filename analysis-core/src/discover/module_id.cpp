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

std::string_view normalize_module_id_into(std::string_view path, std::string& id) {
    id.assign(path);
    // Backslashes are rare: they are looked for at memchr's speed first.
    if (path.find('\\') != std::string_view::npos) {
        for (char& c : id) {
            if (c == '\\') c = '/';
        }
    }
    if (id.size() <= 2) return {};
    // Every ending is a dot and a name without one: a text ends with one only
    // where its last dot starts it, so that dot is found once instead of
    // every ending being compared with the text's end.
    std::string_view family;
    const std::size_t dot = std::string_view(id).rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view extension = std::string_view(id).substr(dot);
        for (const Ending& ending : kEndings) {
            if (extension == ending.suffix) {
                id.resize(dot);
                family = ending.family;
                break;
            }
        }
    }
    constexpr std::string_view kIndex = "/index";
    if (std::string_view(id).ends_with(kIndex)) id.resize(id.size() - kIndex.size());
    return family;
}

ModuleId normalize_module_id(std::string_view path) {
    ModuleId module;
    module.family = normalize_module_id_into(path, module.id);
    return module;
}

std::string reexport_module_key(const snapshot::ReexportEntry& entry) {
    ModuleId module = normalize_module_id(entry.resolved ? *entry.resolved : entry.source);
    return module.id + ":" + module.family;
}

}  // namespace corv::analyzer
