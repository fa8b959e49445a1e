/*
 * Gathers the unexported top-level names of a Go file in a single pass, relying on indentation to
 * tell top-level lines from nested ones. Each line first updates the raw string state, then is
 * read either as part of the open block or as a declaration of its own. The helpers return rough
 * text that may trail parameters or a type, and LocalSymbols::add cuts it down to the identifier,
 * filters it and keeps the first occurrence.
 */
#include "lang/go/go_local_symbols.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "lang/context_line.h"
#include "lang/go/go_exports.h"

namespace corv::lang::go {

namespace {

// Bytes from 0x80 up count as identifier bytes so that names with UTF-8 letters stay whole. The
// cast is needed because a signed char would be negative there and never reach 0x80.
bool is_identifier_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether a raw string is still open at the end of `line`, given whether one
// was open at its start. Quoted strings, rune literals and line comments
// hide their backquotes.
bool raw_string_open_after(std::string_view line, bool open) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (open) {
            if (c == '`') open = false;
        } else if (c == '`') {
            open = true;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (c == '"' || c == '\'') {
            // Skips to the matching quote or the line's end, since these literals cannot span
            // lines. A backslash also skips the byte after it, so the \" in "a\"`" does not close
            // the string and the backquote stays hidden.
            for (++i; i < line.size() && line[i] != c; ++i) {
                if (line[i] == '\\') ++i;
            }
        }
    }
    return open;
}

enum class Block { none, const_block, var_block, type_block };

// Collects symbols with one entry per name, whatever the kind: two methods called "get" on
// different receivers leave just the first.
class LocalSymbols {
public:
    void add(std::string_view written, std::string_view kind, std::uint64_t line, std::string_view text) {
        const std::string_view name = go_declared_identifier(written);
        if (name.empty() || is_go_exported(name) || name == "_" || name == "init" || name == "main") return;
        if (!seen_.insert(std::string(name)).second) return;
        symbols_.push_back(snapshot::LocalSymbol{.name = std::string(name),
                                                 .kind = std::string(kind),
                                                 .line = line,
                                                 .context = bounded_context(text),
                                                 .is_exported = false});
    }
    void add_spec(std::string_view spec, std::string_view kind, std::uint64_t line, std::string_view text) {
        for (std::string_view name : split_go_decl_names(spec)) add(name, kind, line, text);
    }
    std::vector<snapshot::LocalSymbol> take() { return std::move(symbols_); }

private:
    std::vector<snapshot::LocalSymbol> symbols_;
    std::unordered_set<std::string> seen_;
};

// The name a top-level `func` line declares: after the receiver, if any.
std::string_view declared_function(std::string_view line) {
    // The fixed 5 is the length of "func ", which the caller has already matched. What comes back
    // still holds the parameters, as in "get(key string) int"; an unclosed receiver gives an empty
    // view, which add ignores.
    std::string_view rest = text::trim_start(line.substr(5));
    if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos) return {};
        rest = text::trim_start(rest.substr(close + 1));
    }
    return rest;
}

std::optional<Block> opened_block(std::string_view line) {
    for (const auto& [keyword, block] : {std::pair{std::string_view("const"), Block::const_block},
                                         std::pair{std::string_view("var"), Block::var_block},
                                         std::pair{std::string_view("type"), Block::type_block}}) {
        if (!line.starts_with(keyword)) continue;
        // Accepts "const(" as well as "const (", but not "constant (", where "ant (" follows the
        // keyword.
        if (text::trim_start(line.substr(keyword.size())).starts_with('(')) return block;
    }
    return std::nullopt;
}

std::string_view block_kind(Block block) {
    switch (block) {
        case Block::const_block: return "const";
        case Block::var_block: return "var";
        case Block::type_block: return "type";
        case Block::none: break;
    }
    return {};
}

}  // namespace

std::string_view go_declared_identifier(std::string_view name) {
    std::size_t end = 0;
    while (end < name.size() && is_identifier_byte(name[end])) ++end;
    // Testing end first keeps front() away from an empty view. A leading digit means no
    // identifier, so "9lives" gives nothing.
    if (end == 0 || (name.front() >= '0' && name.front() <= '9')) return {};
    return name.substr(0, end);
}

std::vector<snapshot::LocalSymbol> collect_go_local_symbols(const std::vector<std::string_view>& lines) {
    LocalSymbols symbols;
    Block block = Block::none;
    bool in_raw_string = false;
    std::uint64_t number = 0;
    for (std::string_view line : lines) {
        ++number;
        const bool starts_in_raw_string = in_raw_string;
        // Has to run on every line, before any skip, or the state would drift. A line that begins
        // inside a raw string is skipped whole, even if the string closes on it.
        in_raw_string = raw_string_open_after(line, in_raw_string);
        if (starts_in_raw_string) continue;
        if (block != Block::none) {
            if (line.starts_with(')')) {
                block = Block::none;
            } else if (line.starts_with('\t') && line.size() > 1 && is_identifier_byte(line[1])) {
                const std::string_view spec = line.substr(1);
                if (block == Block::type_block) {
                    symbols.add(text::first_word(spec), "type", number, line);
                } else {
                    symbols.add_spec(spec, block_kind(block), number, line);
                }
            }
            continue;
        }
        // Tried before the single forms, because "const (" would also match the "const " test
        // below.
        if (std::optional<Block> opened = opened_block(line)) {
            block = *opened;
        } else if (line.starts_with("func ")) {
            symbols.add(declared_function(line), "function", number, line);
        } else if (line.starts_with("type ")) {
            symbols.add(text::first_word(line.substr(5)), "type", number, line);
        } else if (line.starts_with("const ")) {
            symbols.add_spec(text::trim(line.substr(6)), "const", number, line);
        } else if (line.starts_with("var ")) {
            symbols.add_spec(text::trim(line.substr(4)), "var", number, line);
        }
    }
    return symbols.take();
}

}  // namespace corv::lang::go
