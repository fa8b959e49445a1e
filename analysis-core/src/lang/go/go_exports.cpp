/*
 * Walks the lines of a Go file once and turns its capitalised declarations into export records.
 * Two pieces of state travel with the walk: the running line number and the kind of grouped block
 * that is open. A line is tried as a function, a type or a block opener first, and only then read
 * as a const or var spec. Specs pass through the name splitter, so one line can yield several
 * records. The splitter and the capital-letter test also serve the collector of local symbols.
 */
#include "lang/go/go_exports.h"

#include <optional>
#include <string>

#include "common/text/split.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"

namespace corv::lang::go {

std::vector<std::string_view> split_go_decl_names(std::string_view spec) {
    // Cutting here keeps commas among the values from splitting: "A, B = f(1, 2)" shrinks to "A, B
    // " and yields "A" and "B". Without an "=", find returns npos and the whole spec stays.
    spec = spec.substr(0, spec.find('='));
    std::vector<std::string_view> names;
    while (true) {
        const std::size_t comma = spec.find(',');
        const std::string_view name = text::trim(spec.substr(0, comma));
        if (!name.empty()) names.push_back(name);
        // Has to come before the step past the comma: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would never end.
        if (comma == std::string_view::npos) break;
        spec.remove_prefix(comma + 1);
    }
    return names;
}

bool is_go_exported(std::string_view name) { return !name.empty() && name.front() >= 'A' && name.front() <= 'Z'; }

namespace {

enum class Block { none, const_block, var_block };

void record(std::vector<snapshot::ExportSymbol>& exports, std::string_view name, std::string_view kind,
            std::uint64_t line) {
    exports.push_back(snapshot::ExportSymbol{std::string(name), std::string(kind), "named", line, {}, {}});
}

void record_spec_names(std::vector<snapshot::ExportSymbol>& exports, std::string_view spec, std::string_view kind,
                       std::uint64_t line) {
    for (std::string_view name : split_go_decl_names(spec)) {
        if (is_go_exported(name)) record(exports, name, kind, line);
    }
}

// The function or method name of a line starting with "func ": the first
// piece after the receiver, cut at white space and "("; nothing when the
// receiver is not closed or no name follows.
std::optional<std::string_view> func_name(std::string_view line) {
    std::string_view rest = text::trim_start(text::trim_start_matches(line, "func "));
    if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        rest = text::trim_start(rest.substr(close + 1));
    }
    while (true) {
        rest = text::trim_start(rest);
        if (!rest.starts_with('(')) break;
        rest.remove_prefix(1);
    }
    // For "func (s *Store) Get(key string)" the receiver is gone by now, the first word is
    // "Get(key" and the cut at "(" leaves "Get". A generic "func Map[T any](x T)" gives "Map[T",
    // type parameter bracket included.
    const std::string_view word = text::first_word(rest);
    const std::string_view name = word.substr(0, word.find('('));
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace

std::vector<snapshot::ExportSymbol> collect_go_exports(const std::vector<std::string_view>& lines) {
    std::vector<snapshot::ExportSymbol> exports;
    Block block = Block::none;
    std::uint64_t number = 0;
    for (std::string_view line : lines) {
        ++number;
        const std::string_view trimmed = text::trim_start(line);
        if (trimmed.size() >= 5) {
            if (trimmed.starts_with("func ")) {
                if (auto name = func_name(trimmed)) {
                    // A receiver makes it a method: one of its type, not of the package.
                    const bool method = text::trim_start(trimmed.substr(5)).starts_with('(');
                    if (is_go_exported(*name)) record(exports, *name, method ? "method" : "function", number);
                    continue;
                }
            }
            if (trimmed.starts_with("type ")) {
                const std::string_view name = text::first_word(trimmed.substr(5));
                if (is_go_exported(name)) {
                    record(exports, name, "type", number);
                    continue;
                }
            }
            if (trimmed.starts_with("const (")) {
                block = Block::const_block;
                continue;
            }
            if (trimmed.starts_with("var (")) {
                block = Block::var_block;
                continue;
            }
        }
        if (block != Block::none) {
            if (trimmed.starts_with(')')) {
                block = Block::none;
            } else {
                // The name is recorded as the splitter returns it, so "Limit int = 5" in a const
                // block is exported as "Limit int".
                record_spec_names(exports, trimmed, block == Block::const_block ? "const" : "var", number);
            }
        } else if (trimmed.starts_with("const ")) {
            record_spec_names(exports, text::trim(text::trim_start_matches(trimmed, "const ")), "const", number);
        } else if (trimmed.starts_with("var ")) {
            record_spec_names(exports, text::trim(text::trim_start_matches(trimmed, "var ")), "var", number);
        }
    }
    return exports;
}

}  // namespace corv::lang::go
