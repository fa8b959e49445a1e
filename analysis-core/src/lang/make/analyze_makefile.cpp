/*
 * Reads the text twice, line by line: one pass turns include lines into imports, the other turns
 * assignments and rules into exports. Both cut the comment before matching and carry nothing from
 * one line to the next; what they share is the growing list, which is searched so that a repeated
 * name is not added again.
 */
#include "lang/make/analyze_makefile.h"

#include <array>
#include <optional>
#include <utility>

#include "snapshot/new_file_analysis.h"
#include "common/text/lines.h"
#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "lang/make/patterns.h"
#include "lang/plain_records.h"

namespace corv::lang::make {

namespace {

// Only these four get the kind "special_target"; another dotted name that matches the rule pattern
// is an ordinary "target".
constexpr std::array<std::string_view, 4> kSpecialTargets = {".PHONY", ".IGNORE", ".DEFAULT", ".SUFFIXES"};

// Make has no quoting for "#" outside recipes, so the first one starts the comment.
std::string_view before_comment(std::string_view line) { return line.substr(0, line.find('#')); }

// Each end is stripped on its own, so the quotes need not pair up. A word made only of quotes
// becomes empty, which add_includes skips.
std::string_view strip_quotes(std::string_view word) {
    while (!word.empty() && (word.front() == '"' || word.front() == '\'')) word.remove_prefix(1);
    while (!word.empty() && (word.back() == '"' || word.back() == '\'')) word.remove_suffix(1);
    return word;
}

void add_includes(std::vector<snapshot::ImportEntry>& imports, std::string_view line, std::uint64_t number) {
    std::string_view rest = text::trim_start(before_comment(line));
    if (rest.empty()) return;
    std::optional<regex::Captures> include = make_include().captures(rest);
    if (!include) return;
    // One line may name several files: "include a.mk b.mk" gives two imports with the same line
    // number. A name already listed is passed over, so the first include keeps its line.
    for (std::string_view word : text::split_whitespace(text::trim(include->str(1)))) {
        std::string_view name = strip_quotes(word);
        if (name.empty() || has_import(imports, name)) continue;
        imports.push_back(plain_import(name, number));
    }
}

void add_definition(std::vector<snapshot::ExportSymbol>& exports, std::string_view line, std::uint64_t number) {
    // This must look at the untrimmed line, since trimming would remove the tab that marks a
    // recipe.
    if (line.starts_with('\t')) return;  // a recipe line
    std::string_view rest = text::trim(before_comment(line));
    if (rest.empty()) return;
    // The operator must follow the name directly, so "DEBUG: CFLAGS = -g" is not taken as a
    // variable and goes on to become the target "DEBUG". A lower-case "objs := a.o" matches
    // neither pattern and is dropped.
    if (std::optional<regex::Captures> variable = make_variable().captures(rest)) {
        add_export_once(exports, variable->str(1), "var", number);
        return;  // an assignment is never also a rule
    }
    if (std::optional<regex::Captures> target = make_target().captures(rest)) {
        std::string_view name = target->str(1);
        add_export_once(exports, name, text::is_one_of(name, kSpecialTargets) ? "special_target" : "target", number);
    }
}

}  // namespace

snapshot::FileAnalysis analyze_makefile(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        add_includes(record.imports, line, number);
    });
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        add_definition(record.exports, line, number);
    });
    return record;
}

}  // namespace corv::lang::make
