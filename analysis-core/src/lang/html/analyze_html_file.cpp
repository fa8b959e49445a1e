/*
 * Builds one record for an HTML page out of its script blocks. A block with a src turns into an
 * import, and its body is not analysed; any other block runs through the JavaScript analyser, and
 * merge_script moves the findings into the page record. A set of known uses lives across the whole
 * page, so a name used by several scripts is listed once. Module preloads come last, after the
 * imports of all blocks.
 */
#include "lang/html/analyze_html_file.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "lang/html/script_blocks.h"

namespace corv::lang::html {
namespace {

snapshot::ImportEntry external_script_import(std::string_view src) {
    snapshot::ImportEntry entry;
    entry.source = std::string(src);
    entry.source_raw = entry.source;
    entry.raw_path = entry.source;
    entry.kind = snapshot::ImportKind::SideEffect;
    entry.resolution = snapshot::ImportResolution::Unknown;
    // Anything not starting with "." or "/" counts as bare, so "app.js" and a full URL do too,
    // while "./app.js" does not.
    entry.is_bare = !src.starts_with('.') && !src.starts_with('/');
    return entry;
}

template <class T>
void append(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Appends `from` to `to` with every line moved from script lines (1-based)
// to page lines: r becomes r + offset.
template <class T>
void append_moved(std::vector<T>& to, std::vector<T>& from, std::uint64_t offset) {
    for (T& item : from) {
        // Some records hold an optional line and others a plain number; the check picks the form
        // at compile time, and an absent line stays absent.
        if constexpr (requires { item.line.has_value(); }) {
            if (item.line) *item.line += offset;
        } else {
            item.line += offset;
        }
    }
    append(to, from);
}

// Merges one inline script's record. Imports keep their script-relative
// lines; lists the page record does not carry (local symbols, usages,
// handlers, routes, entry points and the rest) are dropped.
void merge_script(snapshot::FileAnalysis& page, snapshot::FileAnalysis& script, std::uint64_t offset,
                  std::unordered_set<std::string>& known_uses) {
    append(page.imports, script.imports);
    append_moved(page.exports, script.exports, offset);
    append_moved(page.command_calls, script.command_calls, offset);
    // These are bare line numbers rather than records, so append_moved does not fit them.
    for (std::uint64_t line : script.dynamic_command_calls) page.dynamic_command_calls.push_back(line + offset);
    append_moved(page.event_emits, script.event_emits, offset);
    append_moved(page.event_listens, script.event_listens, offset);
    append_moved(page.signature_uses, script.signature_uses, offset);
    append_moved(page.string_literals, script.string_literals, offset);
    append(page.reexports, script.reexports);
    append(page.dynamic_imports, script.dynamic_imports);
    // When two scripts define the same event constant, the later one replaces the earlier value.
    for (auto& [name, value] : script.event_consts) page.event_consts.insert_or_assign(name, std::move(value));
    for (std::string& use : script.local_uses) {
        // The insert copies the name into the set before the move empties it.
        if (known_uses.insert(use).second) page.local_uses.push_back(std::move(use));
    }
}

}  // namespace

snapshot::FileAnalysis analyze_html_file(std::string_view text, std::string record_path, const HtmlSettings& settings,
                                         std::vector<std::string>* warnings) {
    snapshot::FileAnalysis page;
    page.path = record_path;
    page.language = "html";
    std::unordered_set<std::string> known_uses;
    for (const ScriptBlock& block : find_script_blocks(text)) {
        if (block.src) {
            page.imports.push_back(external_script_import(*block.src));
            continue;
        }
        snapshot::FileAnalysis script =
            analyzer::analyze_js_file(block.content, settings.file_path, settings.root, settings.resolver,
                                      settings.js_aliases, record_path, settings.command_filters, warnings);
        merge_script(page, script, block.body_line - 1, known_uses);
    }
    for (std::string_view href : find_module_preloads(text)) page.imports.push_back(external_script_import(href));
    return page;
}

}  // namespace corv::lang::html
