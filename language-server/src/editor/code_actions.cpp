/*
 * Answers a code action request with a JSON list of edits and commands. Builder first collects the
 * document's cycles and importers from the loaded snapshot, then walks the published diagnostics
 * whose lines meet the request, and last adds actions for the file and for the identifier at the
 * cursor. The snapshot supplies project facts, while the request's live parse and text describe
 * the document being edited. Without a snapshot, the actions that need the root are left out and
 * importer counts are zero.
 */
#include "language-server/src/editor/code_actions.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <tuple>
#include <vector>

#include <tree_sitter/api.h>

#include "artifacts/context_atlas.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/ignore_rules.h"
#include "language-server/src/diagnostics/file_diagnostics.h"
#include "language-server/src/diagnostics/file_uri.h"
#include "language-server/src/editor/symbol_words.h"
#include "language-server/src/snapshot/cycle_hits.h"
#include "language-server/src/snapshot/document_match.h"
#include "language-server/src/snapshot/importer_sites.h"
#include "support/fs_utils.h"

namespace corv::lsp::editor {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view kCyclePrefix = "Circular import: ";
// Inserted at column 0, so the trailing "// " comments out the text already on the line: "export
// const a = 1;" ends up as "// export const a = 1;" below the note.
constexpr std::string_view kRemoveMarker = "// FIXME: Remove unused export\n// ";
constexpr std::string_view kIgnoreHeader = "\n# Added by corvane quick fix\n";

// The lists do not own their strings or arrays; that works because the rows are constants that
// live as long as the program.
struct CardCodes {
    std::string_view card_id;
    std::initializer_list<std::string_view> codes;
};

// Codes are matched exactly, so each spelling with dashes or underscores has to be listed on its
// own.
const CardCodes kCardCodes[] = {
    {"runtime", {"dead-export", "dead_export", "dead-parrot", "dead_parrot"}},
    {"structural",
     {"twin", "cycle", "exact-twin", "exact_twin", "twin-export", "circular-import", "circular_import",
      "same-language-twin", "lazy-circular-import", "lazy_circular_import"}},
};

// An empty result means the code has no card, and card_action stops on it.
std::string_view card_file_for(std::string_view code) {
    for (const CardCodes& row : kCardCodes) {
        if (std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end()) {
            return analyzer::atlas_card_file(row.card_id);
        }
    }
    return {};
}

json position(std::uint64_t line, std::uint64_t character) { return {{"line", line}, {"character", character}}; }

// Start and end are the same point, so the edit inserts text and replaces nothing.
json insert_at(std::uint64_t line, std::string_view text) {
    return {{"range", {{"start", position(line, 0)}, {"end", position(line, 0)}}}, {"newText", text}};
}

// Without arguments the key is left out altogether, which differs from sending an empty list.
json command(std::string_view title, std::string_view id, std::optional<json> arguments) {
    json out = {{"title", title}, {"command", id}};
    if (arguments) out["arguments"] = std::move(*arguments);
    return out;
}

json action(std::string title, std::string_view kind) { return {{"title", std::move(title)}, {"kind", kind}}; }

// Ties an action to the diagnostic it answers, which lets the editor offer it beside that
// diagnostic.
json answering(json out, const json& diagnostic) {
    out["diagnostics"] = json::array({diagnostic});
    return out;
}

using Position = std::tuple<std::uint64_t, std::uint64_t>;

// Gives none for anything but an object with two non-negative integers, so callers can read
// published JSON without it throwing on a missing or oddly typed member.
std::optional<Position> position_of(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const json line = value.value("line", json());
    const json character = value.value("character", json());
    if (!line.is_number_integer() || !character.is_number_integer() || line.get<std::int64_t>() < 0 ||
        character.get<std::int64_t>() < 0) {
        return std::nullopt;
    }
    return Position{line.get<std::uint64_t>(), character.get<std::uint64_t>()};
}

// Diagnostics stand for whole lines (their end column is nominal), so the
// request meets one when their lines meet, whatever the columns.
bool in_range(const json& diagnostic, const documents::EditorRange& range) {
    const json span = diagnostic.value("range", json());
    if (!span.is_object()) return false;
    const auto start = position_of(span.value("start", json()));
    const auto end = position_of(span.value("end", json()));
    if (!start || !end) return false;
    return !(std::get<0>(*end) < range.start.line) && !(range.end.line < std::get<0>(*start));
}

// The text between the message's first two single quotes.
std::optional<std::string> quoted_name(std::string_view message) {
    const std::size_t open = message.find('\'');
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = message.find('\'', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // Two adjacent quotes give an empty string and not none, so a caller still has to check the
    // name itself.
    return std::string(message.substr(open + 1, close - open - 1));
}

// "a -> b -> c" gives three members. A text without an arrow gives itself as the single member, so
// the result is never empty and its front can be read unchecked.
std::vector<std::string> split_chain(std::string_view chain) {
    std::vector<std::string> members;
    constexpr std::string_view kArrow = " -> ";
    while (true) {
        const std::size_t arrow = chain.find(kArrow);
        members.emplace_back(chain.substr(0, arrow));
        if (arrow == std::string_view::npos) return members;
        chain.remove_prefix(arrow + kArrow.size());
    }
}

// Serves one request: the action methods append to `out_`, and build() moves that list out, so an
// instance is good for a single build. Later steps read members that build() fills first.
class Builder {
public:
    // Without a snapshot the document is matched against an empty root and `root_` stays unset,
    // which is what the methods that need a root test for.
    Builder(const std::optional<snapshot_state::EditorSnapshot>& loaded, const CodeActionRequest& request)
        : loaded_(loaded), request_(request), document_(request.path, loaded ? loaded->root : fs::path()) {
        if (loaded_) root_ = loaded_->root;
    }

    json build() {
        // Has to run before the loop, since cycle_actions reads `hits_` and the file and cursor
        // actions read `importers_`.
        if (loaded_) {
            hits_ = snapshot_state::cycle_hits_of(*loaded_, document_);
            importers_.emplace(*loaded_, document_);
        }
        for (const json& diagnostic : request_.published) {
            // Also the guard for the methods called below: past this point the diagnostic is an
            // object whose range has valid start and end positions.
            if (!diagnostic.is_object() || !in_range(diagnostic, request_.range)) continue;
            const json code = diagnostic.value("code", json());
            if (!code.is_string()) continue;
            const std::string name = code.get<std::string>();
            if (name == "cycle" || name == diagnostics::kCycleCode) {
                cycle_actions(diagnostic);
            } else if (name == diagnostics::kDeadExportCode) {
                dead_export_actions(diagnostic);
            }
            // Runs for each string code, including those without a branch above; the card table
            // decides whether anything is added.
            card_action(diagnostic, name);
        }
        // These two depend on the file and the cursor, not on a diagnostic, so they run once after
        // the loop.
        file_actions();
        cursor_actions();
        if (out_.empty()) return nullptr;
        return std::move(out_);
    }

private:
    // A missing or non-text message reads as empty, in which neither the cycle prefix nor a quoted
    // name is found.
    std::string message_of(const json& diagnostic) const {
        const json message = diagnostic.value("message", json());
        return message.is_string() ? message.get<std::string>() : std::string();
    }

    void cycle_actions(const json& diagnostic) {
        const std::string message = message_of(diagnostic);
        std::optional<std::string> chain;
        // The chain is taken from the message only behind this exact prefix, so the wording of the
        // diagnostic and this constant have to change together.
        if (message.starts_with(kCyclePrefix)) chain = message.substr(kCyclePrefix.size());
        json details = answering(action("Show cycle details", "quickfix"), diagnostic);
        details["isPreferred"] = true;
        // The second argument is null when there is no chain, which keeps the argument list at two
        // elements.
        details["command"] = command("Show Cycle Details", "corvane.showCycleDetails",
                                     json::array({request_.uri, chain ? json(*chain) : json()}));
        out_.push_back(std::move(details));
        if (chain) {
            const std::vector<std::string> members = split_chain(*chain);
            const auto self = std::find_if(members.begin(), members.end(), [&](const std::string& m) { return document_(m); });
            // Picks the member after this document and wraps to the front when the document is
            // last or not listed. With "a.ts -> b.ts -> c.ts", b.ts leads to c.ts and c.ts leads
            // to a.ts.
            const std::string& next =
                self == members.end() || std::next(self) == members.end() ? members.front() : *std::next(self);
            // Only the title is shortened to the file name; the command still gets the member as
            // the chain writes it.
            const std::size_t slash = next.rfind('/');
            json navigate = answering(
                action("Go to next file in cycle: " + (slash == std::string::npos ? next : next.substr(slash + 1)),
                       "quickfix"),
                diagnostic);
            navigate["isPreferred"] = false;
            navigate["command"] = command("Navigate to File", "corvane.navigateToFile", json::array({next}));
            out_.push_back(std::move(navigate));
        }
        // These hits come from the snapshot and not from the message, so they can be offered even
        // when no chain could be read.
        for (const snapshot_state::CycleHit& hit : hits_) {
            const json arguments = json::array({{{"cycle", hit.members}, {"file", request_.path}}});
            json show = action("Show cycle (" + std::to_string(hit.members.size()) + " files) in graph", "refactor");
            show["command"] = command("Open Corvane Cycles View", "corvane.showCycles", arguments);
            out_.push_back(std::move(show));
            json analyze = action("Analyze cycle breaking options", "refactor");
            analyze["command"] = command("Analyze Cycle", "corvane.analyzeCycle", arguments);
            out_.push_back(std::move(analyze));
        }
    }

    // Needs a live parse, which sole_export_of checks before it gets here. The view points into
    // the parsed source, and a range that does not fit it gives an empty text.
    std::string_view node_text(TSNode node) const {
        const std::string_view source = request_.live->parsed.source;
        const std::uint32_t start = ts_node_start_byte(node);
        const std::uint32_t end = ts_node_end_byte(node);
        return end <= source.size() && start <= end ? source.substr(start, end - start) : std::string_view();
    }

    // The names an export statement declares; none when it has a form whose
    // names are not plain (a destructuring pattern, `export *`).
    std::optional<std::vector<std::string_view>> exported_names(TSNode statement) const {
        std::vector<std::string_view> names;
        // tree-sitter takes the length of a field name as its own argument, so the number has to
        // match the string: 11 for "declaration", 4 for "name", 5 for "alias".
        const TSNode declaration = ts_node_child_by_field_name(statement, "declaration", 11);
        if (!ts_node_is_null(declaration)) {
            const TSNode name = ts_node_child_by_field_name(declaration, "name", 4);
            // A function or class carries its name directly; a `const` or `let` declaration has
            // none and keeps its names in the declarators read below.
            if (!ts_node_is_null(name)) return std::vector<std::string_view>{node_text(name)};
            for (std::uint32_t at = 0; at < ts_node_named_child_count(declaration); ++at) {
                const TSNode declarator = ts_node_named_child(declaration, at);
                if (std::string_view(ts_node_type(declarator)) != "variable_declarator") continue;
                const TSNode bound = ts_node_child_by_field_name(declarator, "name", 4);
                // "export const { a, b } = o" binds a pattern, so the whole statement gives none;
                // "export const a = 1, b = 2" gives two names.
                if (ts_node_is_null(bound) || std::string_view(ts_node_type(bound)) != "identifier") return std::nullopt;
                names.push_back(node_text(bound));
            }
            return names;
        }
        for (std::uint32_t at = 0; at < ts_node_named_child_count(statement); ++at) {
            const TSNode clause = ts_node_named_child(statement, at);
            if (std::string_view(ts_node_type(clause)) != "export_clause") continue;
            for (std::uint32_t item = 0; item < ts_node_named_child_count(clause); ++item) {
                const TSNode specifier = ts_node_named_child(clause, item);
                // The alias is the name importers see, so "export { a as b }" counts as b.
                TSNode shown = ts_node_child_by_field_name(specifier, "alias", 5);
                if (ts_node_is_null(shown)) shown = ts_node_child_by_field_name(specifier, "name", 4);
                if (!ts_node_is_null(shown)) names.push_back(node_text(shown));
            }
        }
        // A statement without an export clause leaves the list empty, which sole_export_of turns
        // down because it asks for exactly one name.
        return names;
    }

    // Whether the current text's line holds one export statement, on that
    // line alone, that declares `name` and nothing else: only then does
    // commenting the line out remove that export and no other.
    bool sole_export_of(std::uint64_t line, std::string_view name) const {
        // Without a live tree nothing can be verified about the line, so the edit is not offered.
        if (!request_.live || !request_.live->parsed.tree) return false;
        const TSNode root = ts_tree_root_node(request_.live->parsed.tree.get());
        std::optional<TSNode> statement;
        for (std::uint32_t at = 0; at < ts_node_named_child_count(root); ++at) {
            const TSNode child = ts_node_named_child(root, at);
            // Passes over top-level nodes that end above the line or start below it; a node that
            // spans the line is kept and judged further down.
            if (ts_node_start_point(child).row > line || ts_node_end_point(child).row < line) continue;
            if (statement) return false;  // the line holds more than one statement
            statement = child;
        }
        // The statement has to start and end on the line. Commenting out only the first line of a
        // longer export would leave its remainder behind as broken code.
        if (!statement || std::string_view(ts_node_type(*statement)) != "export_statement" ||
            ts_node_start_point(*statement).row != line || ts_node_end_point(*statement).row != line) {
            return false;
        }
        const auto names = exported_names(*statement);
        return names && names->size() == 1 && names->front() == name;
    }

    void dead_export_actions(const json& diagnostic) {
        std::optional<std::string> name = quoted_name(message_of(diagnostic));
        // A quoted text that is no symbol name is treated like a missing one: the removal and the
        // symbol actions drop out, while the ignore entry can still be offered.
        if (name && !names_a_symbol(*name)) name.reset();
        // in_range has already accepted this diagnostic, so both keys exist and `at` does not
        // throw.
        const std::uint64_t line = std::get<0>(position_of(diagnostic.at("range").at("start")).value_or(Position{}));
        // The reported line may no longer fit what has been typed since, so the live tree has to
        // confirm it before an edit is built on it.
        if (name && sole_export_of(line, *name)) {
            json remove = answering(action("Remove unused export '" + *name + "'", "quickfix"), diagnostic);
            remove["isPreferred"] = true;
            remove["edit"] = {{"changes", {{request_.uri, json::array({insert_at(line, kRemoveMarker)})}}}};
            out_.push_back(std::move(remove));
        }
        if (auto edit = ignore_file_edit()) {
            json ignore = answering(action("Add to .corvignore", "quickfix"), diagnostic);
            ignore["isPreferred"] = false;
            ignore["edit"] = std::move(*edit);
            out_.push_back(std::move(ignore));
        }
        // Passing no count makes symbol_actions describe the symbol as having no consumers, in
        // line with the diagnostic.
        if (name) symbol_actions(*name, std::nullopt);
    }

    // Appends the dead-ok line to the root's ignore file, at its real end;
    // creates `.corvignore` when there is none and the client can create
    // files.
    std::optional<json> ignore_file_edit() const {
        // The entry is written relative to the root, so a document without a relative path gets
        // none.
        if (!root_ || !document_.relative_path()) return std::nullopt;
        const std::string text = std::string(kIgnoreHeader) + dead_ok_entry(*document_.relative_path()) + "\n";
        if (const auto existing = analyzer::find_ignore_file(*root_)) {
            const auto uri = diagnostics::file_uri(paths::from_native(*existing));
            // The content is needed only to find the line to insert at; if it cannot be read, no
            // edit is offered, since the position would be a guess.
            auto content = fs_utils::read_file_within_root(*root_, *existing);
            if (!uri || !content) return std::nullopt;
            // Gives the line just past the last line of text: "a\nb\n" has two line breaks and
            // gives 2, and "a\nb" has one, plus one for its unfinished line, which gives 2 as
            // well. An empty file gives 0.
            std::uint64_t lines = static_cast<std::uint64_t>(std::count(content->begin(), content->end(), '\n'));
            if (!content->empty() && content->back() != '\n') ++lines;
            return json{{"changes", {{*uri, json::array({insert_at(lines, text)})}}}};
        }
        // Creating a file is a separate operation in a workspace edit that a client has to
        // support, so it is offered only to clients that said so.
        if (!request_.client_creates_files) return std::nullopt;
        const auto uri = diagnostics::file_uri(paths::join(paths::from_native(*root_), ".corvignore"));
        if (!uri) return std::nullopt;
        // The operations are applied in order, so the file has to be created before the text goes
        // in. `ignoreIfExists` keeps a file that has appeared in the meantime, and the null
        // version says that no particular open version is meant.
        return json{{"documentChanges",
                     json::array({{{"kind", "create"}, {"uri", *uri}, {"options", {{"ignoreIfExists", true}}}},
                                  {{"textDocument", {{"uri", *uri}, {"version", nullptr}}},
                                   {"edits", json::array({insert_at(0, text)})}}})}};
    }

    void card_action(const json& diagnostic, std::string_view code) {
        const std::string_view card = card_file_for(code);
        if (card.empty() || !root_) return;
        const fs::path card_path = *root_ / ".corvane" / "context-atlas" / std::string(card);
        std::error_code failed;
        // The overload with an error code reports a failed lookup as false instead of throwing, so
        // a card that is missing or cannot be reached simply gives no action.
        if (!fs::exists(card_path, failed)) return;
        const std::string card_text = paths::from_native(card_path);
        const auto uri = diagnostics::file_uri(card_text);
        if (!uri) return;
        const std::string title = "Open Vevazar Adara card: " + std::string(card);
        json open = answering(action(title, "quickfix"), diagnostic);
        open["command"] = command(title, "corvane.openAtlasCard",
                                  json::array({{{"card_path", card_text}, {"card_uri", *uri}, {"diagnostic_code", code}}}));
        out_.push_back(std::move(open));
    }

    // No count stands for "no consumers found" and leads to the dead code action; a count leads to
    // the reference search. The two are never offered together for one call.
    void symbol_actions(const std::string& symbol, std::optional<std::size_t> consumers) {
        json show = action("Show '" + symbol + "' in dependency graph", "refactor");
        show["command"] = command("Open Corvane Report", "corvane.openReport",
                                  json::array({{{"file", request_.path}, {"symbol", symbol}}}));
        out_.push_back(std::move(show));
        if (consumers) {
            json find = action("Find all " + std::to_string(*consumers) + " consumers of '" + symbol + "'", "refactor");
            find["command"] = command("Find References", "editor.action.findReferences", std::nullopt);
            out_.push_back(std::move(find));
            return;
        }
        json dead = action("'" + symbol + "' has no consumers (potential dead code)", "refactor");
        dead["command"] = command("Check Dead Exports", "corvane.checkDeadExports",
                                  json::array({{{"file", request_.path}, {"symbol", symbol}}}));
        out_.push_back(std::move(dead));
    }

    void file_actions() {
        // Asks for the sites of the whole file by passing no name, where cursor_actions passes the
        // identifier. Without a snapshot there is nothing to ask and the count is 0.
        const std::size_t importers = importers_ ? importers_->sites(std::nullopt).size() : 0;
        json impact = action("Analyze change impact (" + std::to_string(importers) + " direct consumers)", "refactor");
        impact["command"] = command("Run Impact Analysis", "corvane.analyzeImpact",
                                    json::array({{{"file", request_.path}, {"uri", request_.uri}}}));
        out_.push_back(std::move(impact));
        json graph = action("Show file in dependency graph", "refactor");
        graph["command"] = command("Open Corvane Report", "corvane.openReport", json::array({{{"file", request_.path}}}));
        out_.push_back(std::move(graph));
        // The impact and graph actions above are offered even with no importers; only the search
        // for them is dropped.
        if (importers == 0) return;
        json find = action("Find all " + std::to_string(importers) + " importers of this file", "refactor");
        find["command"] = command("Find File Importers", "corvane.findImporters", json::array({{{"file", request_.path}}}));
        out_.push_back(std::move(find));
    }

    // The identifier run around the cursor (its character counts UTF-16
    // units), if the cursor is on one.
    std::optional<std::string> identifier_at_cursor() const {
        if (!request_.text) return std::nullopt;
        const std::string_view text = *request_.text;
        // The editor's position is turned into a byte offset first, as everything below works on
        // bytes.
        const auto offset = documents::offset_of_position(text, request_.range.start);
        if (!offset) return std::nullopt;
        // The search starts one byte before the cursor, so a line break under the cursor is not
        // taken for the start of its line. In "ab\ncd", byte 3 finds the break at 2 and the line
        // starts at 3. At byte 0 there is nothing before the cursor, and the next line ignores
        // what this search found.
        const std::size_t line_start = text.rfind('\n', offset->byte == 0 ? std::string_view::npos : offset->byte - 1);
        const std::size_t begin_line = offset->byte == 0 || line_start == std::string_view::npos ? 0 : line_start + 1;
        std::size_t end_line = text.find('\n', offset->byte);
        if (end_line == std::string_view::npos) end_line = text.size();
        const std::string_view line = text.substr(begin_line, end_line - begin_line);
        const std::size_t cursor = offset->byte - begin_line;
        // A cursor at the very end of a line has no character under it and gives none, even
        // directly behind an identifier.
        if (cursor >= line.size()) return std::nullopt;
        std::vector<std::pair<std::size_t, bool>> chars;  // start byte, identifier character
        std::size_t hit = std::string_view::npos;
        // Decodes the line from its start, so that the walk to the left below can step over whole
        // characters and not over single bytes.
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t start = at;
            const char32_t c = text::decode_next(line, at);
            // Compares against the character's whole byte range, so an offset inside a multi-byte
            // character still finds it.
            if (start <= cursor && cursor < at) hit = chars.size();
            chars.push_back({start, is_identifier_char(c)});
        }
        if (hit == std::string_view::npos || !chars[hit].second) return std::nullopt;
        std::size_t first = hit;
        while (first > 0 && chars[first - 1].second) --first;
        std::size_t last = hit;
        while (last + 1 < chars.size() && chars[last + 1].second) ++last;
        // The run ends where the next character starts, which also takes in the last character's
        // trailing bytes. In "x = foo1;" with the cursor at byte 5, the run covers characters 4 to
        // 7, the end is 8 and the result is "foo1".
        const std::size_t end = last + 1 < chars.size() ? chars[last + 1].first : line.size();
        return std::string(line.substr(chars[first].first, end - chars[first].first));
    }

    // ASCII is decided here because "_" and "$" have to count. Digits count in first place too, so
    // a plain number is also a run, and the caller checks the result with names_a_symbol.
    static bool is_identifier_char(char32_t c) {
        if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        return text::is_alphanumeric(c);
    }

    void cursor_actions() {
        const std::optional<std::string> identifier = identifier_at_cursor();
        if (!identifier || !names_a_symbol(*identifier)) return;
        const std::size_t consumers = importers_ ? importers_->sites(*identifier).size() : 0;
        // Zero is turned into no count, so symbol_actions reports missing consumers and does not
        // offer to find 0 of them.
        symbol_actions(*identifier, consumers == 0 ? std::nullopt : std::optional<std::size_t>(consumers));
    }

    // Both references point at the arguments of code_actions, which outlive the builder; it must
    // not be kept beyond that call.
    const std::optional<snapshot_state::EditorSnapshot>& loaded_;
    const CodeActionRequest& request_;
    snapshot_state::DocumentMatch document_;
    std::optional<fs::path> root_;
    std::vector<snapshot_state::CycleHit> hits_;
    // Unset until build() runs, and left unset without a snapshot, so each use tests it first.
    std::optional<snapshot_state::DocumentImporters> importers_;
    json out_ = json::array();
};

}  // namespace

// Puts a backslash before characters that a glob pattern would interpret, so the entry names just
// this path: "app/[id].ts" is written as "app/\[id\].ts".
std::string dead_ok_entry(std::string_view relative_path) {
    std::string entry = "@corvignore: dead-ok ";
    for (const char c : relative_path) {
        if (std::string_view("*?[]{}\\").find(c) != std::string_view::npos) entry += '\\';
        entry += c;
    }
    return entry;
}

json code_actions(const std::optional<snapshot_state::EditorSnapshot>& loaded, const CodeActionRequest& request) {
    return Builder(loaded, request).build();
}

}  // namespace corv::lsp::editor
