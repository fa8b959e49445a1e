#include "artifacts/opaque_passthrough.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/module_id.h"

namespace corv::analyzer {

namespace {

std::string join_key(std::string_view path) {
    ModuleId module = normalize_module_id(path);
    return module.id + ":" + module.family;
}

// (join key, imported name) with "\n" between: no module key holds a line feed.
class ImportedNames {
public:
    void add(const std::string& key, std::string_view name) { pairs_.insert(pair(key, name)); }
    bool contains(const std::string& key, std::string_view name) const { return pairs_.contains(pair(key, name)); }

private:
    static std::string pair(const std::string& key, std::string_view name) {
        std::string joined = key;
        joined += '\n';
        joined += name;
        return joined;
    }
    std::unordered_set<std::string> pairs_;
};

ImportedNames imported_names(const std::vector<snapshot::FileAnalysis>& files) {
    ImportedNames names;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& import : file.imports) {
            if (import.symbols.empty()) continue;
            const std::string key = join_key(import.resolved_path ? *import.resolved_path : import.source);
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                names.add(key, symbol.is_default ? std::string_view("default") : std::string_view(symbol.name));
                if (symbol.name == "*") names.add(key, "*");
            }
        }
        for (const snapshot::ReexportEntry& reexport : file.reexports) {
            const std::string key = join_key(reexport.resolved ? *reexport.resolved : reexport.source);
            if (std::holds_alternative<snapshot::reexport_kind::Star>(reexport.kind)) {
                names.add(key, "*");
                continue;
            }
            for (const auto& [name, exported] : std::get<snapshot::reexport_kind::Named>(reexport.kind).value) {
                names.add(key, name);
            }
        }
    }
    return names;
}

bool starts_upper_case(std::string_view name) {
    if (name.empty()) return false;
    std::size_t offset = 0;
    return text::is_uppercase(text::decode_next(name, offset));
}

bool is_type_like(const snapshot::ExportSymbol& symbol, std::string_view path) {
    constexpr std::string_view type_kinds[] = {"interface", "class", "type", "enum"};
    if (std::find(std::begin(type_kinds), std::end(type_kinds), symbol.kind) != std::end(type_kinds)) return true;
    return path.ends_with(".rs") && starts_upper_case(symbol.name);
}

// Types that carry no data of their own: nothing to name.
bool is_marker_type(std::string_view name) {
    return name == "Never" || name == "Infallible" || name == "PhantomData" || name == "PhantomPinned";
}

}  // namespace

std::vector<OpaquePassthrough> find_opaque_passthrough_types(const std::vector<snapshot::FileAnalysis>& files) {
    const ImportedNames imported = imported_names(files);
    std::vector<OpaquePassthrough> findings;
    for (const snapshot::FileAnalysis& file : files) {
        const std::string key = join_key(file.path);
        if (imported.contains(key, "*")) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (!is_type_like(symbol, file.path) || is_marker_type(symbol.name) || symbol.name.starts_with('_')) continue;
            if (imported.contains(key, symbol.name)) continue;
            std::vector<snapshot::SignatureUse> uses;
            for (const snapshot::SignatureUse& use : file.signature_uses) {
                if (use.type_name == symbol.name && imported.contains(key, use.function)) uses.push_back(use);
            }
            if (uses.empty()) continue;
            findings.push_back({.line = symbol.line, .name = symbol.name, .file = file.path,
                                .signature_uses = std::move(uses)});
        }
    }
    return findings;
}

}  // namespace corv::analyzer
