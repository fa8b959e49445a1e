#include "discover/module_id.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace corv::analyzer {

namespace {

// An extension's name (the bytes after its dot) of up to eight bytes as one
// number, its first byte lowest: with the size, one compare tells two names
// apart.
constexpr std::uint64_t packed_name(std::string_view name) {
    std::uint64_t packed = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        packed |= std::uint64_t{static_cast<unsigned char>(name[at])} << (8 * at);
    }
    return packed;
}

struct Ending {
    constexpr Ending(std::string_view name, std::string_view family)
        : name(name), family(family), packed(packed_name(name)) {}
    std::string_view name;  // after the dot
    std::string_view family;
    std::uint64_t packed;
};

constexpr std::array<Ending, 14> kEndings = {{
    {"ts", "ts"},
    {"tsx", "ts"},
    {"js", "ts"},
    {"jsx", "ts"},
    {"mjs", "ts"},
    {"cjs", "ts"},
    {"mts", "ts"},
    {"cts", "ts"},
    {"rs", "rs"},
    {"py", "py"},
    {"css", "css"},
    {"svelte", "ts"},
    {"vue", "ts"},
    {"astro", "ts"},
}};

// A name longer than a number holds is no ending's.
constexpr std::size_t kPackedBytes = sizeof(std::uint64_t);
static_assert(std::all_of(kEndings.begin(), kEndings.end(),
                          [](const Ending& ending) { return ending.name.size() <= kPackedBytes; }));

}  // namespace

ModuleIdInPlace normalize_module_id_in_place(char* id, std::size_t size) {
    const std::string_view path(id, size);
    // Backslashes are rare: they are looked for at memchr's speed first.
    if (path.find('\\') != std::string_view::npos) std::replace(id, id + size, '\\', '/');
    if (size <= 2) return {size, {}};
    // Every ending is a dot and a name without one: a text ends with one only
    // where its last dot starts it, so that dot is found once and the name
    // after it compared as one number with each ending's.
    std::string_view family;
    const std::size_t dot = path.rfind('.');
    const std::string_view name = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (dot != std::string_view::npos && name.size() <= kPackedBytes) {
        const std::uint64_t packed = packed_name(name);
        for (const Ending& ending : kEndings) {
            if (ending.packed == packed && ending.name.size() == name.size()) {
                size = dot;
                family = ending.family;
                break;
            }
        }
    }
    constexpr std::string_view kIndex = "/index";
    if (path.substr(0, size).ends_with(kIndex)) size -= kIndex.size();
    return {size, family};
}

ModuleId normalize_module_id(std::string_view path) {
    ModuleId module;
    module.id.assign(path);
    const ModuleIdInPlace made = normalize_module_id_in_place(module.id.data(), module.id.size());
    module.id.resize(made.size);
    module.family = made.family;
    return module;
}

std::string reexport_module_key(const snapshot::ReexportEntry& entry) {
    ModuleId module = normalize_module_id(entry.resolved ? *entry.resolved : entry.source);
    return module.id + ":" + module.family;
}

}  // namespace corv::analyzer
