/*
 * Finds exported types that callers receive through imported functions without importing the type
 * itself. A first pass over the files turns every named import and re-export into a pair of module
 * number and name; a second pass checks each file's exports and signature uses against those
 * pairs. Both passes must share one JoinKeys, since its numbers mean nothing outside the object
 * that gave them. The pairs and the path table hold views into the records, so `files` must stay
 * unchanged throughout.
 */
#include "artifacts/opaque_passthrough.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/module_key.h"

namespace corv::analyzer {
namespace {

constexpr std::string_view kNamelessTypes[] = {"Never", "Infallible", "PhantomData", "PhantomPinned"};

// The join key ("<module id>:<family>") of each path as a number: paths
// repeat, most of them once per import of their file, so each one's key is
// worked out once, and equal keys get one number.
class JoinKeys {
public:
    // A new key takes the table's size before insertion as its number: the first gets 0, the next
    // new one 1. A second path with a known key inserts nothing and gets the existing number, so
    // no number is skipped or shared by two keys.
    std::uint32_t of(std::string_view path) {
        const auto known = by_path_.find(path);
        if (known != by_path_.end()) return known->second;
        const auto key = by_key_.try_emplace(findings::module_key(path), static_cast<std::uint32_t>(by_key_.size())).first;
        by_path_.emplace(path, key->second);
        return key->second;
    }

private:
    std::unordered_map<std::string_view, std::uint32_t> by_path_;  // views into the records
    std::unordered_map<std::string, std::uint32_t> by_key_;
};

// A name imported from a module: the module's key number and the name.
using KeyedName = std::pair<std::uint32_t, std::string_view>;

struct KeyedNameHash {
    std::size_t operator()(const KeyedName& pair) const {
        return std::hash<std::string_view>{}(pair.second) * 31 + pair.first;
    }
};

using KeyedNames = std::unordered_set<KeyedName, KeyedNameHash>;

// An import that was not resolved is keyed by its source text as written.
std::string_view target_of(const std::optional<std::string>& resolved, const std::string& source) {
    return resolved ? std::string_view(*resolved) : std::string_view(source);
}

bool starts_upper(std::string_view name) {
    std::size_t offset = 0;
    return !name.empty() && text::is_uppercase(text::decode_next(name, offset));
}

// Rust exports are also judged by their first letter, whatever their kind says; the letter is
// decoded as a full code point, so capitals outside ASCII count too.
bool is_type_like(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    if (symbol.kind == "interface" || symbol.kind == "class" || symbol.kind == "type" || symbol.kind == "enum") {
        return true;
    }
    return file.path.ends_with(".rs") && starts_upper(symbol.name);
}

KeyedNames imported_pairs(const std::vector<snapshot::FileAnalysis>& files, JoinKeys& keys) {
    KeyedNames pairs;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& entry : file.imports) {
            if (entry.symbols.empty()) continue;
            const std::uint32_t key = keys.of(target_of(entry.resolved_path, entry.source));
            for (const snapshot::ImportSymbol& symbol : entry.symbols) {
                // A default import is recorded as `default`, because the local name is the
                // importer's choice and says nothing about the module's exports.
                pairs.emplace(key, symbol.is_default ? std::string_view("default") : std::string_view(symbol.name));
                if (symbol.name == "*") pairs.emplace(key, "*");
            }
        }
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            const std::uint32_t key = keys.of(target_of(entry.resolved, entry.source));
            if (const auto* named = std::get_if<snapshot::reexport_kind::Named>(&entry.kind)) {
                // The name before the alias is the one the source module exports, so that is the
                // one recorded; the alias would never match there.
                for (const auto& [name, alias] : named->value) pairs.emplace(key, name);
            } else {
                pairs.emplace(key, "*");
            }
        }
    }
    return pairs;
}

}  // namespace

std::vector<OpaquePassthrough> find_opaque_passthrough_types(const std::vector<snapshot::FileAnalysis>& files) {
    JoinKeys keys;
    const KeyedNames pairs = imported_pairs(files, keys);
    std::vector<OpaquePassthrough> found;
    for (const snapshot::FileAnalysis& file : files) {
        const std::uint32_t key = keys.of(file.path);
        // A star import or star re-export may reach every export of the module, so none of the
        // file's types can be called unnamed.
        if (pairs.contains({key, "*"})) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (!is_type_like(file, symbol) || symbol.name.starts_with('_')) continue;
            if (std::find(std::begin(kNamelessTypes), std::end(kNamelessTypes), symbol.name) != std::end(kNamelessTypes)) {
                continue;
            }
            if (pairs.contains({key, symbol.name})) continue;
            OpaquePassthrough item{.line = symbol.line, .name = symbol.name, .file = file.path};
            for (const snapshot::SignatureUse& use : file.signature_uses) {
                // Say a module exports `Opts` and `run`, whose signature uses `Opts`, and another
                // file imports only `run`. The pair for `Opts` is absent and the one for `run`
                // present, so `Opts` is reported with that use. Were `run` not imported either,
                // the list would stay empty and the type would be left out.
                if (use.type_name == symbol.name && pairs.contains({key, use.function})) {
                    item.signature_uses.push_back(use);
                }
            }
            if (!item.signature_uses.empty()) found.push_back(std::move(item));
        }
    }
    return found;
}

}  // namespace corv::analyzer
