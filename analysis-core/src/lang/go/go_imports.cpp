/*
 * Collects the import paths of a Go file in one walk over its lines, with a flag telling whether
 * an import block is open. Each path found goes to a small collector that drops repeats and builds
 * the entries, marked Unknown until resolve_go_imports finds a local target.
 */
#include "lang/go/go_imports.h"

#include <unordered_set>
#include <utility>

#include "common/text/matching.h"
#include "common/text/unicode.h"

namespace corv::lang::go {

std::optional<std::string_view> extract_go_import_path(std::string_view text) {
    const std::size_t open = text.find_first_of("\"`");
    if (open == std::string_view::npos) return std::nullopt;
    // Searching for the same character that opened the path lets the other kind of quote stand
    // inside it.
    const std::size_t close = text.find(text[open], open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view path = text::trim(text.substr(open + 1, close - open - 1));
    if (path.empty()) return std::nullopt;
    return path;
}

namespace {

// Keeps the first import of each path, in order; a set, so that a file of
// many imports stays linear.
class GoImports {
public:
    void add(std::string_view path) {
        // The set holds views into the caller's lines, so their text must outlive the collector;
        // the entries own copies.
        if (!seen_.insert(path).second) return;
        snapshot::ImportEntry entry;
        entry.source = std::string(path);
        entry.source_raw = entry.source;
        entry.kind = snapshot::ImportKind::Static;
        entry.resolution = snapshot::ImportResolution::Unknown;
        entry.is_bare = !path.starts_with('.') && !path.starts_with('/');
        imports_.push_back(std::move(entry));
    }
    std::vector<snapshot::ImportEntry> take() { return std::move(imports_); }

private:
    std::vector<snapshot::ImportEntry> imports_;
    std::unordered_set<std::string_view> seen_;
};

// Takes the untrimmed line, so an indented keyword does not count. The byte after the keyword is
// checked too: "func(" and "var x" match, while "variable" does not.
bool starts_top_level_declaration(std::string_view line) {
    for (std::string_view keyword : {"func", "type", "var", "const"}) {
        if (line.starts_with(keyword) && line.size() > keyword.size() &&
            (line[keyword.size()] == ' ' || line[keyword.size()] == '\t' || line[keyword.size()] == '(')) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<snapshot::ImportEntry> collect_go_imports(const std::vector<std::string_view>& lines) {
    GoImports imports;
    bool in_block = false;
    for (std::string_view line : lines) {
        // Imports come before every other declaration: past the first one,
        // an import line is text (a Go program in a string, say).
        if (!in_block && starts_top_level_declaration(line)) break;
        const std::string_view trimmed = text::trim(line);
        if (trimmed.starts_with("import (") || trimmed == "import(") {
            in_block = true;
            continue;
        }
        if (in_block) {
            if (trimmed.starts_with(')')) {
                in_block = false;
            } else if (auto path = extract_go_import_path(trimmed)) {
                imports.add(*path);
            }
            // Blank lines, comments and other block lines without a quoted path end up here and
            // add nothing.
            continue;
        }
        if (!trimmed.starts_with("import ")) continue;
        // An alias needs no step of its own: `import f "fmt"` leaves `f "fmt"`, from which the
        // quotes pick "fmt".
        if (auto path = extract_go_import_path(text::trim(text::trim_start_matches(trimmed, "import")))) {
            imports.add(*path);
        }
    }
    return imports.take();
}

}  // namespace corv::lang::go
