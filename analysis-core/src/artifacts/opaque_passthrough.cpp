#include "artifacts/opaque_passthrough.h"

#include <algorithm>
#include <unordered_set>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/module_id.h"

namespace corv::analyzer {
namespace {

constexpr std::string_view kNamelessTypes[] = {"Never", "Infallible", "PhantomData", "PhantomPinned"};

std::string join_key(std::string_view path) {
    const ModuleId id = normalize_module_id(path);
    return id.id + ":" + id.family;
}

// "<join key>\n<name>": a newline never occurs in a module key.
std::string pair_key(std::string_view key, std::string_view name) {
    std::string pair(key);
    pair += '\n';
    pair += name;
    return pair;
}

bool starts_upper(std::string_view name) {
    std::size_t offset = 0;
    return !name.empty() && text::is_uppercase(text::decode_next(name, offset));
}

bool is_type_like(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    if (symbol.kind == "interface" || symbol.kind == "class" || symbol.kind == "type" || symbol.kind == "enum") {
        return true;
    }
    return file.path.ends_with(".rs") && starts_upper(symbol.name);
}

std::unordered_set<std::string> imported_pairs(const std::vector<snapshot::FileAnalysis>& files) {
    std::unordered_set<std::string> pairs;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& entry : file.imports) {
            if (entry.symbols.empty()) continue;
            const std::string key = join_key(entry.resolved_path.value_or(entry.source));
            for (const snapshot::ImportSymbol& symbol : entry.symbols) {
                pairs.insert(pair_key(key, symbol.is_default ? std::string_view("default") : symbol.name));
                if (symbol.name == "*") pairs.insert(pair_key(key, "*"));
            }
        }
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            const std::string key = join_key(entry.resolved.value_or(entry.source));
            if (const auto* named = std::get_if<snapshot::reexport_kind::Named>(&entry.kind)) {
                for (const auto& [name, alias] : named->value) pairs.insert(pair_key(key, name));
            } else {
                pairs.insert(pair_key(key, "*"));
            }
        }
    }
    return pairs;
}

}  // namespace

std::vector<OpaquePassthrough> find_opaque_passthrough_types(const std::vector<snapshot::FileAnalysis>& files) {
    const std::unordered_set<std::string> pairs = imported_pairs(files);
    std::vector<OpaquePassthrough> found;
    for (const snapshot::FileAnalysis& file : files) {
        const std::string key = join_key(file.path);
        if (pairs.contains(pair_key(key, "*"))) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (!is_type_like(file, symbol) || symbol.name.starts_with('_')) continue;
            if (std::find(std::begin(kNamelessTypes), std::end(kNamelessTypes), symbol.name) != std::end(kNamelessTypes)) {
                continue;
            }
            if (pairs.contains(pair_key(key, symbol.name))) continue;
            OpaquePassthrough item{.line = symbol.line, .name = symbol.name, .file = file.path};
            for (const snapshot::SignatureUse& use : file.signature_uses) {
                if (use.type_name == symbol.name && pairs.contains(pair_key(key, use.function))) {
                    item.signature_uses.push_back(use);
                }
            }
            if (!item.signature_uses.empty()) found.push_back(std::move(item));
        }
    }
    return found;
}

}  // namespace corv::analyzer
