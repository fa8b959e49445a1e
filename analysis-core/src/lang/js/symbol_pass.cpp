/*
 * Turns the binder's symbols into the lists a file record carries: locals that are not exported,
 * lines on which names are used, and exported names the file itself uses. The exports already in
 * the record decide which names count as exported, so they have to be filled in before the pass
 * runs. Offsets become lines through the line index, and sets keyed by name and line keep one
 * entry per pair.
 */
#include "lang/js/symbol_pass.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lang/context_line.h"

namespace corv::analyzer::js {
namespace {

struct NameLineHash {
    std::size_t operator()(const std::pair<std::string_view, std::uint64_t>& key) const {
        return std::hash<std::string_view>{}(key.first) * 31 + std::hash<std::uint64_t>{}(key.second);
    }
};
using NameLineSet = std::unordered_set<std::pair<std::string_view, std::uint64_t>, NameLineHash>;

// The contexts of the lines that records name, each built once: many
// symbols and usages share a line.
class LineContexts {
public:
    LineContexts(std::string_view text, const text::LineIndex& lines) : text_(text), lines_(lines) {}
    // The reference stays good while later lines are added: growing an unordered_map moves no
    // elements.
    const std::string& at(std::uint64_t line) {
        auto [entry, added] = built_.try_emplace(line);
        if (added) entry->second = lang::line_context(text_, lines_, line);
        return entry->second;
    }

private:
    std::string_view text_;
    const text::LineIndex& lines_;
    std::unordered_map<std::uint64_t, std::string> built_;
};

}  // namespace

std::string_view declaration_kind_text(DeclarationKind kind) {
    switch (kind) {
        case DeclarationKind::variable_declarator: return "variable";
        case DeclarationKind::function: return "function";
        case DeclarationKind::class_: return "class";
        case DeclarationKind::import_specifier: return "import";
        case DeclarationKind::enum_: return "enum";
        case DeclarationKind::type_alias: return "type";
        case DeclarationKind::interface: return "interface";
        case DeclarationKind::parameter:
        case DeclarationKind::binding_identifier: return "binding";
        case DeclarationKind::other: return "symbol";
    }
    return "symbol";
}

void collect_semantic_symbols(snapshot::FileAnalysis& record, const SemanticModel& model, std::string_view parsed_text,
                              const text::LineIndex& lines) {
    std::unordered_set<std::string_view> exported;
    for (const snapshot::ExportSymbol& symbol : record.exports) exported.insert(symbol.name);

    std::vector<snapshot::LocalSymbol> locals;
    std::vector<snapshot::SymbolUsage> usages;
    // Both sets hold views into the model's symbol names, which outlive them.
    NameLineSet seen_locals;
    NameLineSet seen_usages;
    LineContexts contexts(parsed_text, lines);
    const auto line_of = [&](std::uint32_t offset) {
        // An offset past the end of the text counts as the end.
        return static_cast<std::uint64_t>(lines.line_of(std::min<std::size_t>(offset, parsed_text.size())));
    };
    for (const SemanticSymbol& symbol : model.symbols) {
        if (symbol.name.empty()) continue;
        const std::string_view kind = declaration_kind_text(symbol.declaration);
        const bool is_exported = exported.contains(symbol.name);
        // Imports are told apart by their kind text, so changing the word returned for
        // import_specifier would let them in among the locals.
        if (!is_exported && kind != "import") {
            const std::uint64_t line = line_of(symbol.declaration_offset);
            if (seen_locals.emplace(symbol.name, line).second) {
                locals.push_back(
                    snapshot::LocalSymbol{symbol.name, std::string(kind), line, contexts.at(line), false});
            }
        }
        if (is_exported && !symbol.references.empty()) record.local_uses.push_back(symbol.name);
        for (const std::uint32_t reference : symbol.references) {
            // The cap counts the usages of all symbols together. Reaching it ends this inner loop
            // only: later symbols still add their locals and local uses.
            if (usages.size() >= max_symbol_usages) break;
            const std::uint64_t line = line_of(reference);
            if (seen_usages.emplace(symbol.name, line).second) {
                usages.push_back(snapshot::SymbolUsage{symbol.name, line, contexts.at(line)});
            }
        }
    }
    // Empty lists are not assigned, so the record's fields keep what they had.
    if (!locals.empty()) record.local_symbols = std::move(locals);
    if (!usages.empty()) record.symbol_usages = std::move(usages);
}

}  // namespace corv::analyzer::js
