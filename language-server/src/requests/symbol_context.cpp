/*
 * Settles which snapshot file the request means, then which declaration, and with it the symbol
 * name that the body lookup and the occurrence scan both work on. Without a declaration the
 * caller's hint serves as the name; without either, those two steps are skipped. The parent
 * context comes from the open document instead and does not depend on the rest. Line bases differ
 * along the way: the request counts from 0, the snapshot's declarations and usages from 1.
 */
#include "language-server/src/requests/symbol_context.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/symbol_bodies/symbol_body.h"
#include "language-server/src/documents/live_declarations.h"
#include "language-server/src/protocol/page_cursor.h"
#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::requests {

namespace {

using snapshot_state::paths_match;

constexpr std::uint64_t kDefaultBodyMaxLines = 80;
constexpr std::uint64_t kDefaultOccurrenceLimit = 50;
// Declarations record a line but no columns, so a range runs from character 0 to this largest
// 32-bit value. The language server protocol reads a character past the end of a line as the
// line's end.
constexpr std::uint64_t kWholeLine = std::numeric_limits<std::uint32_t>::max();

// An explicit 0 is treated like an absent value, so a caller cannot ask for an empty body or an
// empty page this way.
std::uint64_t or_default(std::optional<std::uint64_t> value, std::uint64_t fallback) {
    return value && *value != 0 ? *value : fallback;
}

// The snapshot file a caller's path names: the one whose path is that path
// (taken below the snapshot's root when it is absolute), else the only one
// it names as a suffix; none when several share the suffix, so "util.ts"
// is never answered from "lib/util.ts" beside a root-level "util.ts".
const snapshot::FileAnalysis* file_named(const snapshot::Snapshot& snapshot, const std::filesystem::path& root,
                                         std::string_view path) {
    std::string wanted(paths::query_target_stem(path));
    if (path.starts_with('/')) {
        const std::string absolute = paths::normalize(path);
        const std::string base = paths::normalize(paths::from_native(root));
        // An absolute path outside the root keeps its full form from above and is matched as it
        // stands.
        if (const auto below = paths::strip_prefix(absolute, base)) wanted = std::string(paths::query_target_stem(*below));
    }
    const snapshot::FileAnalysis* by_suffix = nullptr;
    bool several = false;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        // An exact match wins even after several suffix matches, which is why ambiguity is judged
        // only once the loop has ended.
        if (paths::query_target_stem(file.path) == wanted) return &file;
        if (!paths_match(file.path, wanted)) continue;
        // Must run before `by_suffix` is overwritten: the first suffix match leaves `several`
        // false, the second finds `by_suffix` already set and turns it true.
        several = several || by_suffix != nullptr;
        by_suffix = &file;
    }
    return several ? nullptr : by_suffix;
}

// Whether a recorded path is the file a request named (resolved as above when
// the snapshot has it, else by suffix).
bool is_named_file(std::string_view recorded, const snapshot::FileAnalysis* named, std::string_view requested) {
    if (named != nullptr) return paths::query_target_stem(recorded) == paths::query_target_stem(named->path);
    return paths_match(recorded, requested);
}

// The three lists in their order, each entry as a declaration.
template <class Visit>
const DeclarationMatch* walk_declarations(const snapshot::FileAnalysis& file, DeclarationMatch& scratch, Visit keep) {
    // One `scratch` is refilled for each entry, and the returned pointer refers to it, so the
    // match holds only until the next walk with the same object. Null means `keep` accepted
    // nothing.
    for (const auto& entry : file.exports) {
        scratch = {entry.line, entry.name, entry.kind, std::nullopt, true};
        if (keep(scratch)) return &scratch;
    }
    for (const auto& entry : file.impl_methods) {
        // A method counts as exported only when its visibility is `Public`; the other alternatives
        // count as internal.
        scratch = {entry.line, entry.name, "method", std::nullopt,
                   std::holds_alternative<snapshot::impl_visibility::Public>(entry.visibility)};
        if (keep(scratch)) return &scratch;
    }
    for (const auto& entry : file.local_symbols) {
        scratch = {entry.line, entry.name, entry.kind, std::nullopt, entry.is_exported};
        if (keep(scratch)) return &scratch;
    }
    return nullptr;
}

// Through the import that brings `name` into `file`.
std::optional<DeclarationMatch> follow_import(const snapshot::Snapshot& snapshot, const std::filesystem::path& root,
                                              const snapshot::FileAnalysis& file, std::string_view name) {
    for (const snapshot::ImportEntry& entry : file.imports) {
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            // The name is matched as the importing file sees it but looked up under its original
            // name. For `foo` imported as `bar`, a request for `bar` matches here and the search
            // below is for `foo`.
            if (symbol.alias.value_or(symbol.name) != name) continue;
            // The first import that binds the name decides. If it has no resolved path, or its
            // file lacks the declaration, later imports are not tried.
            if (!entry.resolved_path) return std::nullopt;
            const snapshot::FileAnalysis* defining = file_named(snapshot, root, *entry.resolved_path);
            if (defining == nullptr) return std::nullopt;
            // No line is passed, because the cursor's line belongs to the importing file. Only one
            // step is taken: the imports of the defining file are not followed in turn.
            auto found = find_declaration_in_file(*defining, std::nullopt, symbol.name);
            if (found) found->defined_in = defining->path;
            return found;
        }
    }
    return std::nullopt;
}

// Tries the cursor's line, then the hint anywhere in the file, then the import that brings the
// name in. A file the snapshot cannot identify yields nothing, even with a hint.
std::optional<DeclarationMatch> resolve_declaration(const snapshot::Snapshot& snapshot,
                                                    const std::filesystem::path& root,
                                                    const snapshot::FileAnalysis* file,
                                                    const SymbolContextQuery& query) {
    if (file == nullptr) return std::nullopt;
    const std::uint64_t line = std::uint64_t{query.line} + 1;
    const std::optional<std::string_view> hint =
        query.symbol ? std::optional<std::string_view>(*query.symbol) : std::nullopt;
    if (auto found = find_declaration_in_file(*file, line, hint)) return found;
    std::optional<std::string_view> followed = hint;
    if (!followed) {
        // Without a hint the name comes from the first usage recorded on the line. The query has
        // no column, so several usages on one line cannot be told apart.
        const auto usage = std::find_if(file->symbol_usages.begin(), file->symbol_usages.end(),
                                        [line](const snapshot::SymbolUsage& use) { return use.line == line; });
        if (usage == file->symbol_usages.end()) return std::nullopt;
        followed = usage->name;
    }
    return follow_import(snapshot, root, *file, *followed);
}

void fill_body(SymbolContextResult& result, const snapshot::Snapshot& snapshot, const SymbolContextSources& sources,
               const snapshot::FileAnalysis* named, const SymbolContextQuery& query) {
    const analyzer::findings::BodySources from{sources.snapshot_root, snapshot.metadata.roots};
    const auto found = analyzer::findings::extract_symbol_body(
        from, result.symbol, analyzer::findings::resolve_where_symbol(snapshot.files, result.symbol).results,
        or_default(query.body_max_lines, kDefaultBodyMaxLines));
    // Bodies are gathered for the name across the snapshot, then narrowed to one file: the
    // defining file when the name came through an import, otherwise the requested one.
    const auto body = std::find_if(found.bodies.begin(), found.bodies.end(), [&](const auto& entry) {
        return result.defined_in ? paths::query_target_stem(entry.file) == paths::query_target_stem(*result.defined_in)
                                 : is_named_file(entry.file, named, query.file);
    });
    if (body != found.bodies.end()) {
        result.body = SymbolBodySnippet{body->source, body->start_line, body->end_line, body->truncated,
                                        body->total_lines};
    } else if (!found.bodies.empty()) {
        // Set only when the name has bodies but none in the wanted file. When no body was found at
        // all, both `body` and `body_error` stay absent.
        result.body_error = "not_found_in_file";
    }
}

void fill_occurrences(SymbolContextResult& result, const snapshot::Snapshot& snapshot,
                      const SymbolContextSources& sources, const snapshot::FileAnalysis* named,
                      const SymbolContextQuery& query) {
    const auto scan = scan_file_occurrences(sources.scans, snapshot, sources.scan_roots, text::trim(result.symbol),
                                            query.whole_token, std::nullopt)
                          .report;
    // These pointers refer into `scan`, which is a local value and must outlive the loop that
    // builds the page.
    std::vector<const query::search::LiteralOccurrence*> kept;
    for (const auto& hit : scan.occurrences) {
        const bool same_file = is_named_file(hit.file, named, query.file);
        // Counted before the filter, so the figure is the same whether or not `same_file_only` is
        // set.
        result.occurrences.same_file_total += same_file ? 1 : 0;
        if (same_file || !query.same_file_only) kept.push_back(&hit);
    }
    // This is the scan's own total and ignores `same_file_only`; the end of paging is told by
    // `has_more`, which is worked out from `kept`.
    result.occurrences.total = scan.total;
    const std::uint64_t n = kept.size();
    const std::uint64_t limit = or_default(query.occurrence_limit, kDefaultOccurrenceLimit);
    // An offset past the end is cut to `n` and gives an empty last page.
    const std::uint64_t start = std::min(query.offset, n);
    // Saturating keeps a huge limit from wrapping `end` below `start`. With 120 kept hits and a
    // limit of 50, offset 50 gives `end` 100 and a next offset of 100; offset 100 gives 150, so
    // the loop stops at 120 and `has_more` is false.
    const std::uint64_t end = protocol::detail::saturating_add(start, limit);
    for (std::uint64_t i = start; i < std::min(end, n); ++i) {
        const auto& hit = *kept[i];
        result.occurrences.returned.push_back(SymbolOccurrence{
            hit.file, hit.line, hit.column, hit.context,
            std::string(query::search::occurrence_kind_name(hit.occurrence_kind))});
    }
    result.occurrences.has_more = end < n;
    if (result.occurrences.has_more) result.occurrences.next_offset = end;
}

// Each early return gives the default value: no name and the source "unavailable".
ParentContext parent_context(const SymbolContextSources& sources, const SymbolContextQuery& query) {
    if (!sources.project_root) return {};
    const auto document = documents::live_document_for_path(sources.live, *sources.project_root, query.file);
    if (!document || !document->parsed.tree) return {};
    const auto declarations = documents::collect_live_declarations(*document->parsed.tree, document->parsed.source,
                                                                   document->parsed.language_name);
    const documents::LiveDeclaration* nearest = nullptr;
    for (const auto& declaration : declarations) {
        if (declaration.line <= query.line && (nearest == nullptr || declaration.line >= nearest->line)) {
            nearest = &declaration;
        }
    }
    if (nearest == nullptr) return {};
    return ParentContext{nearest->name, "live_ast"};
}

}  // namespace

std::optional<DeclarationMatch> find_declaration_in_file(const snapshot::FileAnalysis& file,
                                                         std::optional<std::uint64_t> line,
                                                         std::optional<std::string_view> name) {
    DeclarationMatch scratch;
    const DeclarationMatch* found = nullptr;
    if (line) {
        found = walk_declarations(file, scratch, [&](const DeclarationMatch& candidate) {
            // `line` holds a value here, so a candidate without a recorded line cannot match.
            // Outside the guard two empty optionals would compare equal.
            return candidate.line == line && (!name || candidate.name == *name);
        });
    }
    if (found == nullptr && name) {
        found = walk_declarations(file, scratch,
                                  [&](const DeclarationMatch& candidate) { return candidate.name == *name; });
    }
    if (found == nullptr) return std::nullopt;
    return *found;
}

SymbolContextResult answer_symbol_context(const snapshot::Snapshot& snapshot, const SymbolContextSources& sources,
                                          const SymbolContextQuery& query) {
    SymbolContextResult result;
    result.file = query.file;
    const snapshot::FileAnalysis* named = file_named(snapshot, sources.snapshot_root, query.file);
    if (const auto declaration = resolve_declaration(snapshot, sources.snapshot_root, named, query)) {
        result.symbol = declaration->name;
        if (declaration->line && *declaration->line >= 1) {
            const std::uint64_t row = *declaration->line - 1;
            result.range = LineRange{{row, 0}, {row, kWholeLine}};
        }
        result.kind = declaration->kind;
        result.exported = declaration->exported;
        result.internal = !declaration->exported;
        result.defined_in = declaration->defined_in;
    } else {
        result.symbol = query.symbol.value_or("");
    }
    // An empty name would give the scan nothing to look for, so the occurrence page keeps its zero
    // defaults. This has to follow the declaration step, since `fill_body` reads `defined_in`.
    if (!result.symbol.empty()) {
        fill_body(result, snapshot, sources, named, query);
        fill_occurrences(result, snapshot, sources, named, query);
    }
    result.parent_context = parent_context(sources, query);
    return result;
}

}  // namespace corv::lsp::requests
