/*
 * Tags exported Rust symbols with the reason they may be used without an import, working from
 * patterns and brace counts over comment-masked text instead of a parse. For each file whose
 * language is `rs`, run_rust_semantics adds the catalogue tags, then hands one masked string to
 * four tagging helpers that share only `facts`. Each helper matches names or lines found in the
 * text against `file.exports`, so a symbol not recorded there gets no tag from them. Reachability
 * is derived once, after the walk, when the tags of all files are in place.
 */
#include "passes/semantic/rust_semantics.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/regex/regex.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "lang/rust/source_masking.h"
#include "passes/semantic/prepared_inputs.h"

namespace corv::analyzer::semantic {

namespace {

using regex::Regex;

// Group 1 is the text between the parentheses; it may span lines, since `[^)]+` also takes
// newlines.
const Regex& derive_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(#\[derive\s*\(([^)]+)\)\])re", "valid rust derive regex");
}
// Needs the attribute directly before the `mod`, with only whitespace between, and an inline body:
// `mod tests;` has no brace and does not match. The match ends just after the opening brace, which
// is where closing_line expects to start.
const Regex& cfg_test_mod_pattern() {
    return CORV_STATIC_REGEX_AS(
        R"re((?m)^\s*#\[cfg\s*\(\s*test\s*\)\]\s+(?:pub(?:\([^)]*\))?\s+)?mod\s+([A-Za-z_][A-Za-z0-9_]*)\s*\{)re",
        "valid rust cfg(test) mod regex");
}
// Takes only a bare `feature = "x"` condition; one wrapped in `all(...)` or `not(...)` does not
// match.
const Regex& cfg_feature_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(#\[cfg\s*\(\s*feature\s*=\s*"([^"]+)"\s*\)\])re", "valid rust cfg(feature) regex");
}
// Group 1 runs to the semicolon, across lines if need be, so a braced list arrives whole.
// Restricted forms such as `pub(crate) use` match too.
const Regex& pub_use_pattern() {
    return CORV_STATIC_REGEX_AS(R"re((?m)^\s*pub(?:\([^)]*\))?\s+use\s+([^;]+);)re", "valid rust pub use regex");
}

// The methods a derive generates.
struct DeriveMethods {
    std::string_view derive;
    // Shorter rows leave their remaining slots as empty views, which tag_derive_emissions has to
    // skip.
    std::array<std::string_view, 5> methods;
};
constexpr std::array<DeriveMethods, 16> kDeriveEmittedMethods = {{
    {"Ord", {"cmp"}},
    {"Hash", {"hash"}},
    {"Drop", {"drop"}},
    {"From", {"from"}},
    {"Debug", {"fmt"}},
    {"Display", {"fmt"}},
    {"Clone", {"clone", "clone_from"}},
    {"AsRef", {"as_ref"}},
    {"AsMut", {"as_mut"}},
    {"Default", {"default"}},
    {"TryFrom", {"try_from"}},
    {"Iterator", {"next", "size_hint"}},
    {"PartialEq", {"eq", "ne"}},
    {"Serialize", {"serialize"}},
    {"PartialOrd", {"partial_cmp", "lt", "le", "gt", "ge"}},
    {"Deserialize", {"deserialize"}},
}};

snapshot::IdiomTag inferred(std::string name, std::string label, std::string reasoning,
                            snapshot::RuntimeRole role = snapshot::RuntimeRole::LibraryHelper) {
    return snapshot::IdiomTag{std::move(name), snapshot::idiom_classifier::Custom{std::move(label)}, role,
                              snapshot::IdiomSource::InferredFromCode, std::move(reasoning)};
}

// One-based, to compare with `symbol.line`: offset 0 gives 1, and an offset just past the first
// newline gives 2. `offset` must not exceed the text size.
std::size_t line_at(std::string_view text, std::size_t offset) {
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string_view after_last_path_separator(std::string_view text) {
    const std::size_t at = text.rfind("::");
    return at == std::string_view::npos ? text : text.substr(at + 2);
}

// Joins blocks to exports by method name alone, not by type or line: if two impl blocks declare
// `new` and the file exports a `new`, that one key is tagged for both blocks, each with its own
// reasoning.
void tag_impl_methods(const snapshot::FileAnalysis& file, std::string_view masked, snapshot::SemanticFacts& facts) {
    const std::vector<lang::rust::RustImplBlock> blocks = lang::rust::find_rust_fn_decls(masked);
    if (blocks.empty()) return;
    // Holds views into the names owned by `file.exports`, so it must not outlive `file`.
    std::set<std::string_view> exported;
    for (const snapshot::ExportSymbol& symbol : file.exports) exported.insert(symbol.name);
    for (const lang::rust::RustImplBlock& block : blocks) {
        const bool trait = block.trait_name.has_value();
        const std::string label = trait ? "rust:trait_impl_method" : "rust:inherent_impl_method";
        const std::string reasoning =
            trait ? "Defined inside `impl " + *block.trait_name + " for " + block.self_type +
                        "` block; reached through " + *block.trait_name + " trait dispatch."
                  : "Defined inside inherent `impl " + block.self_type + "` block; reached via method-call syntax.";
        for (const std::string& method : block.method_names) {
            if (exported.contains(method))
                add_tag(facts, symbol_key(file.path, method), inferred(method, label, reasoning));
        }
    }
}

// Pools the derives of the whole file instead of tying them to a type. With `#[derive(Debug,
// Clone)]` anywhere in it, exports named `fmt`, `clone` or `clone_from` are tagged, and the
// reasoning lists `Clone, Debug` in the set's sorted order.
void tag_derive_emissions(const snapshot::FileAnalysis& file, std::string_view masked, snapshot::SemanticFacts& facts) {
    std::set<std::string> derives;
    for (const regex::Captures& match : derive_pattern().captures_all(masked)) {
        std::string_view list = match.str(1);
        // The last piece has no comma, so `comma` becomes the list size and `start` ends one past
        // it, which stops the loop. `Debug, serde::Serialize` (23 characters) gives `Debug`, then
        // `Serialize`, and leaves `start` at 24.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string_view::npos) comma = list.size();
            const std::string_view name =
                text::trim(after_last_path_separator(text::trim(list.substr(start, comma - start))));
            // The capital-letter test also follows the empty check because a trailing comma yields
            // an empty piece, on which `front()` would be invalid.
            if (!name.empty() && name.front() >= 'A' && name.front() <= 'Z') derives.emplace(name);
            start = comma + 1;
        }
    }
    if (derives.empty()) return;
    std::set<std::string_view> methods;
    for (const DeriveMethods& row : kDeriveEmittedMethods) {
        // A derive without a row adds no methods, yet still appears in the list shown in the
        // reasoning.
        if (!derives.contains(std::string(row.derive))) continue;
        for (std::string_view method : row.methods) {
            if (!method.empty()) methods.insert(method);
        }
    }
    std::string listed;
    for (const std::string& derive : derives) listed += (listed.empty() ? "" : ", ") + derive;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (!methods.contains(symbol.name)) continue;
        add_tag(facts, symbol_key(file.path, symbol.name),
                inferred(symbol.name, "rust:derive_emission",
                         "Method name matches a derive-emitted impl for one of: " + listed + "."));
    }
}

// The line of the brace that closes the body starting at `open` (just after
// its opening brace), counted as find_rust_fn_decls counts; the last line
// when none does.
std::size_t closing_line(std::string_view text, std::size_t open) {
    // Depth 1 stands for the brace already consumed before `open`. In `mod t { fn a() {} }` the
    // count goes 1, 2, 1, 0, and the brace that brings it to 0 closes the module. A brace right at
    // `open` is counted up front and then skipped, so that it is not counted twice.
    int depth = open < text.size() && text[open] == '{' ? 2 : 1;
    for (std::size_t i = open + (depth == 2 ? 1 : 0); i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return line_at(text, i);
    }
    return std::max<std::size_t>(1, text::split_lines(text).size());
}

// Compares line numbers taken from the masked text with the recorded export lines, so the masking
// must keep every line break.
void tag_conditional_items(const snapshot::FileAnalysis& file, std::string_view masked,
                           snapshot::SemanticFacts& facts) {
    std::vector<std::pair<std::size_t, std::size_t>> test_ranges;
    for (const regex::Match& match : cfg_test_mod_pattern().find_all(masked)) {
        test_ranges.emplace_back(line_at(masked, match.start), closing_line(masked, match.end));
    }
    // Maps the one-based line of a gated item to its feature name.
    std::map<std::size_t, std::string> features;
    const std::vector<std::string_view> lines = text::split_lines(masked);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("#[cfg") == std::string_view::npos) continue;  // the pattern cannot match
        std::optional<regex::Captures> gate = cfg_feature_pattern().captures(lines[i]);
        if (!gate) continue;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const std::string_view rest = text::trim_start(lines[j]);
            if (rest.empty() || rest.starts_with("#[")) continue;
            features.insert_or_assign(j + 1, std::string(gate->str(1)));
            break;
        }
    }
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        // Without a line the symbol can be placed in neither a test range nor a gate.
        if (!symbol.line) continue;
        const std::size_t line = *symbol.line;
        const bool in_test = std::any_of(test_ranges.begin(), test_ranges.end(), [&](const auto& range) {
            return range.first <= line && line <= range.second;
        });
        const std::string key = symbol_key(file.path, symbol.name);
        // The test range wins: a feature-gated item inside a test module gets only the
        // `rust:cfg_test` tag.
        if (in_test) {
            add_tag(
                facts, key,
                inferred(symbol.name, "rust:cfg_test", "Defined inside `#[cfg(test)]` mod; reached by `cargo test`."));
        } else if (const auto feature = features.find(line); feature != features.end()) {
            add_tag(
                facts, key,
                inferred(symbol.name, "rust:cfg_feature",
                         "Gated by `#[cfg(feature = \"" + feature->second + "\")]`; reached when feature is enabled."));
        }
    }
}

void tag_reexports(const snapshot::FileAnalysis& file, std::string_view masked, snapshot::SemanticFacts& facts) {
    std::set<std::string> names;
    for (const regex::Captures& match : pub_use_pattern().captures_all(masked)) {
        const std::string_view item = text::trim(match.str(1));
        const std::size_t open = item.find('{');
        const std::size_t close = item.rfind('}');
        // Splits the text between the first and last brace: `a::{B, C as D}` gives `B` and `D`. An
        // unbraced item is taken whole, and a glob adds no name, as the text does not say what it
        // brings in.
        if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
            const std::string_view inner = item.substr(open + 1, close - open - 1);
            for (std::size_t start = 0; start <= inner.size();) {
                std::size_t comma = inner.find(',', start);
                if (comma == std::string_view::npos) comma = inner.size();
                if (auto name = pub_use_exported_name(text::trim(inner.substr(start, comma - start))))
                    names.insert(*name);
                start = comma + 1;
            }
        } else if (!item.empty() && !item.ends_with('*')) {
            if (auto name = pub_use_exported_name(item)) names.insert(*name);
        }
    }
    // One wording serves the whole file. With `names` empty, only symbols of kind `reexport` can
    // pass the filter below, so the text then cites that kind and not a `pub use`.
    const std::string reasoning = names.empty()
                                      ? "Sensor-tagged `reexport` symbol; reached through downstream importers."
                                      : "Re-exported via `pub use`; reached through downstream importers.";
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (symbol.kind != "reexport" && !names.contains(symbol.name)) continue;
        add_tag(facts, symbol_key(file.path, symbol.name),
                inferred(symbol.name, "rust:pub_use_reexport", reasoning, snapshot::RuntimeRole::PublicEntrypoint));
    }
}

}  // namespace

std::optional<std::string> pub_use_exported_name(std::string_view item) {
    item = text::trim(item);
    while (item.ends_with(';')) item.remove_suffix(1);
    item = text::trim(item);
    if (item.empty()) return std::nullopt;
    const std::vector<std::string_view> words = text::split_whitespace(item);
    std::string_view name;
    // A rename exports the new name, so `a::B as C` gives `C`; an `as` with nothing after it gives
    // nothing. Otherwise the last path segment of the first word counts.
    if (words.size() >= 2 && words[1] == "as") {
        if (words.size() < 3) return std::nullopt;
        name = words[2];
    } else {
        name = after_last_path_separator(words[0]);
    }
    name = text::trim(name);
    if (name.empty() || name == "*") return std::nullopt;
    return std::string(name);
}

Result<void> run_rust_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts) {
    const auto is_rust = [](const snapshot::FileAnalysis& file) { return file.language == "rs"; };
    const auto use = [&](const snapshot::FileAnalysis& file, PreparedInput<std::string> prepared) -> Result<void> {
        // Comes before the checks on `prepared` because it needs no source text: a file whose text
        // is absent still gets its catalogue tags.
        tag_exports_from_registry(facts, input.registry, LanguageKind::rust, file);
        if (!prepared) return prepared.take_error();
        if (!*prepared) return success();
        const std::string& masked = **prepared;
        tag_impl_methods(file, masked, facts);
        tag_derive_emissions(file, masked, facts);
        tag_conditional_items(file, masked, facts);
        tag_reexports(file, masked, facts);
        return success();
    };
    if (Result<void> walked = for_each_prepared_input<std::string>(
            input.files, input.roots, is_rust,
            [](const snapshot::FileAnalysis&, std::string_view text) { return lang::rust::mask_rust_comments(text); },
            use);
        !walked) {
        // Tags already added stay in `facts`, but no reachability is derived from them.
        return walked;
    }
    // Must follow the whole walk, or tags added later would not count towards reachability.
    reach_by_runtime_roles(facts);
    return success();
}

}  // namespace corv::analyzer::semantic
