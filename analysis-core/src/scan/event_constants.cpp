/*
 * Runs in two phases: build_tables first indexes the constants of the given records, then each
 * emit and listen goes through rewrite, which asks lookup for a value. The index holds pointers
 * into the records, so the vector must not grow or move and no event_consts map may change while
 * the pass runs. Only a reference's name and kind are written and its raw_name stays, so a second
 * run finds the same values and reports no change.
 */
#include "scan/event_constants.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace corv::analyzer {

namespace {

using ConstantMap = std::map<std::string, std::string>;

// An identifier, or an enum's member written `Enum.MEMBER`.
bool is_identifier_text(const std::string& text) {
    // Counts dots so that "Enum.MEMBER" passes, while "a.b.c" (two dots), ".x" and "x." do not.
    std::size_t dots = 0;
    for (char c : text) {
        dots += c == '.';
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
                  c == '.';
        if (!ok) return false;
    }
    return dots <= 1 && !text.starts_with('.') && !text.ends_with('.');
}

struct ConstantTables {
    std::unordered_map<std::string, const ConstantMap*> by_file;
    // Keyed by the full constant name, such as "Enum.MEMBER", and holding copies of the values.
    std::unordered_map<std::string, std::string> unique;
};

ConstantTables build_tables(const std::vector<snapshot::FileAnalysis>& files) {
    ConstantTables tables;
    for (const snapshot::FileAnalysis& file : files) {
        if (!file.event_consts.empty()) tables.by_file.insert_or_assign(file.path, &file.event_consts);
    }
    std::unordered_map<std::string, std::size_t> definitions;
    std::unordered_map<std::string, std::string> last_value;
    // Walks by_file and not the records, so a path that occurs twice counts as one definition. The
    // map's order is arbitrary, but last_value is read only for names counted once, where order
    // cannot matter.
    for (const auto& [path, constants] : tables.by_file) {
        for (const auto& [name, value] : *constants) {
            ++definitions[name];
            last_value[name] = value;
        }
    }
    for (const auto& [name, count] : definitions) {
        // Two files defining the same name leave it out even when their values are equal.
        if (count == 1) tables.unique.emplace(name, last_value[name]);
    }
    return tables;
}

std::optional<std::string> lookup(const ConstantTables& tables, const snapshot::FileAnalysis& file,
                                  const std::string& identifier) {
    auto own = file.event_consts.find(identifier);
    if (own != file.event_consts.end()) return own->second;
    // `Enum.MEMBER` is imported as `Enum`.
    const std::size_t dot = identifier.find('.');
    // "Events.SAVE" splits at 6 into "Events" and ".SAVE"; without a dot, substr(0, npos) keeps
    // the whole text and member stays empty.
    const std::string imported = identifier.substr(0, dot);
    const std::string member = dot == std::string::npos ? std::string() : identifier.substr(dot);
    for (const snapshot::ImportEntry& entry : file.imports) {
        if (!entry.resolved_path || entry.symbols.empty()) continue;
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            // With `Events` imported as `E`, "E.SAVE" matches on the alias but is looked up in the
            // target file as "Events.SAVE".
            const std::string& local = symbol.alias ? *symbol.alias : symbol.name;
            if (local != imported) continue;
            auto target = tables.by_file.find(*entry.resolved_path);
            // A miss moves on to the next symbol, and in the end to the unique table.
            if (target == tables.by_file.end()) continue;
            auto constant = target->second->find(symbol.name + member);
            if (constant != target->second->end()) return constant->second;
        }
    }
    auto unique = tables.unique.find(identifier);
    if (unique != tables.unique.end()) return unique->second;
    return std::nullopt;
}

// Whether the reference changed.
bool rewrite(const ConstantTables& tables, const snapshot::FileAnalysis& file, snapshot::EventRef& reference) {
    if (!reference.raw_name || !is_identifier_text(*reference.raw_name)) return false;
    std::optional<std::string> value = lookup(tables, file, *reference.raw_name);
    if (!value) return false;
    // The copy lets the return value tell a real change from writing the same name and kind again.
    const snapshot::EventRef before = reference;
    reference.name = std::move(*value);
    if (reference.kind.starts_with("emit_ident")) {
        reference.kind = "emit_const";
    } else if (reference.kind.starts_with("listen_ident")) {
        reference.kind = "listen_const";
    }
    return reference != before;
}

}  // namespace

std::vector<std::size_t> resolve_event_name_constants(std::vector<snapshot::FileAnalysis>& files) {
    // The tables point into the records' constant maps, which this pass
    // never changes; only event references are rewritten.
    ConstantTables tables = build_tables(files);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        snapshot::FileAnalysis& file = files[i];
        bool rewritten = false;
        // `|=` always calls rewrite; a short-circuiting `||` would stop rewriting after the first
        // change.
        for (snapshot::EventRef& reference : file.event_emits) rewritten |= rewrite(tables, file, reference);
        for (snapshot::EventRef& reference : file.event_listens) rewritten |= rewrite(tables, file, reference);
        if (rewritten) changed.push_back(i);
    }
    return changed;
}

}  // namespace corv::analyzer
