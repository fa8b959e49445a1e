/*
 * Turns matched `use` trees, public re-exports and `mod` declarations into entries of the file's
 * analysis record. Each pass only appends, so the order of calls decides the order of the entries
 * but not their content. A grouped import is split into one entry per module, while a grouped
 * re-export stays a single entry with a list of name pairs. Paths are recorded as text and imports
 * are marked as unresolved.
 */
#include "lang/rust/imports.h"

#include <algorithm>
#include <iterator>

#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "lang/rust/helpers.h"
#include "lang/rust/patterns.h"

namespace corv::lang::rust {

namespace {

// The group helpers search for the braces without checking the result, so this test has to pass
// before either is called.
bool is_group(std::string_view body) {
    return body.find('{') != std::string_view::npos && body.find('}') != std::string_view::npos;
}

// The inside of a use tree's first brace group: after the first "{",
// trailing "}" removed, trimmed.
std::string_view group_text(std::string_view body) {
    std::string_view inside = body.substr(body.find('{') + 1);
    while (inside.ends_with('}')) inside.remove_suffix(1);
    return text::trim(inside);
}

snapshot::ExportSymbol reexport_symbol(std::string name) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = "reexport";
    symbol.export_type = "named";
    return symbol;
}

// A grouped use, one entry per module the group reaches into: the outer
// path keeps the items named directly in it (`crate::{a::A, B}` gives
// `crate` with B and `crate::a` with A), so that each entry names the
// module its items come from. Entries without items are left out.
void add_group_imports(std::string_view body, snapshot::ImportEntry outer, snapshot::FileAnalysis& record) {
    std::string_view prefix = text::trim(body.substr(0, body.find('{')));
    while (prefix.ends_with("::")) prefix.remove_suffix(2);
    outer.source = std::string(prefix);
    std::vector<snapshot::ImportEntry> inner;
    // Runs from the first opening to the last closing brace, so nested groups reach the expansion
    // complete.
    for (UsePath& item : expand_use_group(body.substr(body.find('{') + 1, body.rfind('}') - body.find('{') - 1))) {
        // The last separator divides module and item: `c::d::E` goes to module `c::d` as E, while
        // a path without one belongs to the outer entry.
        const std::size_t cut = item.path.rfind("::");
        snapshot::ImportSymbol symbol;
        symbol.name = cut == std::string::npos ? item.path : item.path.substr(cut + 2);
        // Set only when the bound name differs, so a present alias means a real rename.
        if (item.alias != symbol.name) symbol.alias = std::move(item.alias);
        if (cut == std::string::npos) {
            outer.symbols.push_back(std::move(symbol));
            continue;
        }
        std::string source = prefix.empty() ? item.path.substr(0, cut) : outer.source + "::" + item.path.substr(0, cut);
        // Modules are merged in the order they first appear: `x::{a::A, b::B, a::C}` gives `x::a`
        // with A and C, then `x::b` with B.
        auto same = std::find_if(inner.begin(), inner.end(),
                                 [&](const snapshot::ImportEntry& entry) { return entry.source == source; });
        if (same == inner.end()) {
            // The copy takes over the line, raw path and flags of the statement. Its symbols are
            // cleared below because the outer entry may already hold some. The returned iterator
            // replaces the old one, which the insertion can invalidate.
            same = inner.insert(inner.end(), outer);
            same->source = std::move(source);
            same->symbols.clear();
        }
        same->symbols.push_back(std::move(symbol));
    }
    // Moved only after the loop, since every new inner entry is copied from it.
    if (!outer.symbols.empty()) record.imports.push_back(std::move(outer));
    record.imports.insert(record.imports.end(), std::make_move_iterator(inner.begin()),
                          std::make_move_iterator(inner.end()));
}

}  // namespace

void add_use_imports(std::string_view filtered, const text::LineIndex& lines, snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : use_pattern().captures_all(filtered)) {
        std::string_view body = text::trim(match.str(1));
        if (body.empty()) continue;
        snapshot::ImportEntry entry;
        entry.line = lines.line_of(match.whole().start);
        // All three fields start with the full body. Later steps narrow `source` alone, so the
        // other two keep the path as written.
        entry.source = std::string(body);
        entry.source_raw = std::string(body);
        entry.raw_path = std::string(body);
        entry.kind = snapshot::ImportKind::Static;
        entry.resolution = snapshot::ImportResolution::Unknown;
        entry.is_bare = !(body.starts_with('.') || body.starts_with('/'));
        entry.is_crate_relative = body.starts_with("crate::");
        entry.is_super_relative = body.starts_with("super::");
        entry.is_self_relative = body.starts_with("self::");
        if (is_group(body)) {
            add_group_imports(body, std::move(entry), record);
            continue;
        }
        std::string_view last = text::trim(last_segment(body));
        // For `a::b::*` the source becomes `a::b` with the symbol `*`. A plain `a::b::C` keeps its
        // full path as the source and lists C. A path ending in `self` is recorded without
        // symbols.
        if (last == "*") {
            entry.symbols.push_back(snapshot::ImportSymbol{"*", std::nullopt, false});
            if (std::size_t at = body.rfind("::"); at != std::string_view::npos) {
                entry.source = std::string(body.substr(0, at));
            }
        } else if (last != "self") {
            entry.symbols.push_back(snapshot::ImportSymbol{std::string(last), std::nullopt, false});
        }
        record.imports.push_back(std::move(entry));
    }
}

void add_pub_use_reexports(std::string_view source, snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : pub_use_pattern().captures_all(source)) {
        std::string_view body = text::trim(match.str(1));
        if (body.empty()) continue;
        snapshot::ReexportEntry entry;
        entry.source = std::string(body);
        snapshot::reexport_kind::Named named;
        if (is_group(body)) {
            // This split does not keep the path inside the group: `{A, b::B as C}` gives the pairs
            // A/A and B/C, both under the statement's whole body as source.
            for (UseItem& item : split_use_group(group_text(body))) {
                named.value.emplace_back(std::move(item.name), std::move(item.alias));
            }
        } else if (body.ends_with("::*")) {
            // A glob names no items, so it adds a re-export entry but no export symbols; its
            // source keeps the `::*`.
            entry.kind = snapshot::reexport_kind::Star{};
            record.reexports.push_back(std::move(entry));
            continue;
        } else if (std::size_t as = body.find(" as "); as != std::string_view::npos) {
            std::string_view left = text::trim(body.substr(0, as));
            // `a::B as C` is stored with source `a::B` and the pair B/C, so the rename does not
            // become part of the path.
            entry.source = std::string(left);
            named.value.emplace_back(std::string(last_segment(left)), std::string(text::trim(body.substr(as + 4))));
        } else {
            std::string name(text::trim(last_segment(body)));
            named.value.emplace_back(name, name);
        }
        // The second name of the pair is what other modules see, so `B as C` exports C. This has
        // to run before the list is moved into the entry.
        for (const auto& [name, exported] : named.value) record.exports.push_back(reexport_symbol(exported));
        entry.kind = std::move(named);
        record.reexports.push_back(std::move(entry));
    }
}

void add_mod_declarations(std::string_view filtered, snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : mod_decl_pattern().captures_all(filtered)) {
        std::string name(match.str(2));
        const std::optional<regex::Captures> path = mod_path_attribute_pattern().captures(match.str(1));
        snapshot::ImportEntry entry;
        // `mod foo;` gives `mod::foo`. With a path attribute of `x/y.rs` the source is
        // `mod::path:x/y.rs`, and the module's name remains in the symbol alone.
        entry.source = path ? "mod::path:" + std::string(path->str(1)) : "mod::" + name;
        entry.source_raw = entry.source;
        entry.raw_path = entry.source;
        entry.kind = snapshot::ImportKind::Static;
        entry.resolution = snapshot::ImportResolution::Unknown;
        entry.is_bare = true;
        entry.is_mod_declaration = true;
        // The name is moved here, after the source text has been built from it.
        entry.symbols.push_back(snapshot::ImportSymbol{std::move(name), std::nullopt, false});
        record.imports.push_back(std::move(entry));
    }
}

}  // namespace corv::lang::rust
