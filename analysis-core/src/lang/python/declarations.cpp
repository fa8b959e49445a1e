/*
 * Turns class and function lines into local symbols and, for those at indentation 0 without a
 * leading underscore, into exports. The line readers push into a list of locals the caller owns,
 * with the exported flag still false. add_all_exports then fills in `__all__` names the record
 * lacks, and store_local_symbols sets the flags by name and moves the list into the record. The
 * flags reflect the exports present at that moment, so store_local_symbols has to run after
 * whatever adds exports.
 */
#include "lang/python/declarations.h"

#include <string>
#include <unordered_set>

#include "common/text/unicode.h"
#include "lang/context_line.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

snapshot::ExportSymbol export_symbol(std::string_view name, std::string_view kind, std::optional<std::uint64_t> line,
                                     std::vector<snapshot::ParamInfo> params = {}) {
    return snapshot::ExportSymbol{.name = std::string(name), .kind = std::string(kind), .export_type = "named",
                                  .line = line, .params = std::move(params), .symbol_id = {}};
}

void add_local(std::string_view name, std::string_view kind, const DeclarationPlace& place,
               std::vector<snapshot::LocalSymbol>& locals) {
    locals.push_back(snapshot::LocalSymbol{.name = std::string(name), .kind = std::string(kind), .line = place.line,
                                           .context = lang::bounded_context(place.physical_line),
                                           .is_exported = false});
}

std::string_view strip_prefix_repeatedly(std::string_view text, std::string_view prefix) {
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

void record_bases(std::string_view bases, UsedNames& uses) {
    std::size_t start = 0;
    // `<=` lets the piece after the last comma be read; `start` then becomes size + 1 and ends the
    // loop. Empty `bases` gives one empty piece, which is skipped.
    while (start <= bases.size()) {
        std::size_t comma = bases.find(',', start);
        if (comma == std::string_view::npos) comma = bases.size();
        std::string_view base = text::trim(bases.substr(start, comma - start));
        start = comma + 1;
        base = text::trim(strip_prefix_repeatedly(strip_prefix_repeatedly(base, "self."), "cls."));
        if (base.empty()) continue;
        const std::size_t dot = base.rfind('.');
        const std::string_view short_name = dot == std::string_view::npos ? base : base.substr(dot + 1);
        // A dotted base is recorded in full and by its last part: `self.models.Base` loses `self.`
        // and yields `models.Base`, then `Base`. A plain `Base` yields one use.
        if (base != short_name) uses.append(base);
        uses.append(short_name);
    }
}

}  // namespace

void read_class_line(std::string_view statement, const DeclarationPlace& place,
                     std::vector<snapshot::LocalSymbol>& locals, snapshot::FileAnalysis& record, UsedNames& uses) {
    // 6 is the length of "class ", a prefix the caller guarantees.
    std::string_view header = statement.substr(6);
    header = header.substr(0, header.find(':'));
    std::string_view name = text::trim(header);
    std::string_view bases;
    if (const std::size_t open = header.find('('); open != std::string_view::npos) {
        name = text::trim(header.substr(0, open));
        bases = header.substr(open + 1);
        while (bases.ends_with(')')) bases.remove_suffix(1);
        bases = text::trim(bases);
    }
    if (is_identifier(name)) {
        add_local(name, "class", place, locals);
        if (place.indentation == 0 && !name.starts_with('_')) record.exports.push_back(export_symbol(name, "class", place.line));
    }
    // Runs even when the name was rejected above, and for nested and underscore classes too.
    record_bases(bases, uses);
}

std::optional<std::string_view> read_function_line(std::string_view statement, const DeclarationPlace& place,
                                                   std::vector<snapshot::LocalSymbol>& locals,
                                                   snapshot::FileAnalysis& record) {
    // Lengths of "async def " and "def ".
    std::string_view rest = statement.substr(statement.starts_with("async def ") ? 10 : 4);
    std::string_view name = rest;
    std::string_view params;
    if (const std::size_t open = rest.find('('); open != std::string_view::npos) {
        name = rest.substr(0, open);
        params = rest.substr(open + 1);
        params = params.substr(0, params.find(')'));
    }
    name = text::trim(name);
    while (name.ends_with(':')) name.remove_suffix(1);
    if (!is_identifier(name)) return std::nullopt;
    add_local(name, "function", place, locals);
    if (place.indentation == 0 && !name.starts_with('_')) {
        // The export's kind is "def", while the local symbol of the same function has kind
        // "function".
        record.exports.push_back(export_symbol(name, "def", place.line, split_python_params(params)));
    }
    // The view points into `statement` and must not outlive that text.
    return name;
}

void add_all_exports(std::string_view text, snapshot::FileAnalysis& record) {
    std::unordered_set<std::string> exported;
    // Seeded with the exports already found, so a class also listed in `__all__` keeps its one
    // export with a line number.
    for (const snapshot::ExportSymbol& symbol : record.exports) exported.insert(symbol.name);
    for (std::string& name : read_python_all_names(text)) {
        // A name listed twice is exported once.
        if (exported.insert(name).second) record.exports.push_back(export_symbol(name, "__all__", std::nullopt));
    }
}

void store_local_symbols(std::vector<snapshot::LocalSymbol> locals, snapshot::FileAnalysis& record) {
    // The set holds views into record.exports, so that vector must not change while the set is in
    // use.
    std::unordered_set<std::string_view> exported;
    for (const snapshot::ExportSymbol& symbol : record.exports) exported.insert(symbol.name);
    for (snapshot::LocalSymbol& symbol : locals) symbol.is_exported = exported.contains(symbol.name);
    record.local_symbols = std::move(locals);
}

}  // namespace corv::lang::python
