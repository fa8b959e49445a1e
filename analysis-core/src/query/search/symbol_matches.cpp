/*
 * Collects the search hits of a snapshot by running one matcher over five kinds of recorded entry
 * in each file. `collect_symbol_matches` splits the files into runs, `file_hits` tests a file's
 * records, and `hit` turns a match into one common record with a context text and a kind. The
 * matcher settles in its constructor whether it works by expression or by substring, so its
 * `matches` has no failure to report. The runs share no matcher and write to separate lists, and
 * the totals are counted once these are joined.
 */
#include "query/search/symbol_matches.h"

#include <fmt/format.h>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "findings/query_answers/declaration_text.h"

namespace corv::query::search {

namespace {

// Each word ends in a space, so "classify(x)" does not count as "class ". The words are looked for
// anywhere in the line.
constexpr std::string_view kDefinitionWords[] = {"export ", "pub ", "function ", "class ", "const ", "let ", "var "};

// A guess from the text alone, without parsing. "pub fn run()" counts through "pub ", a bare "fn
// run()" only when the line begins with it.
bool is_definition_line(std::string_view context) {
    const std::string lowered = text::to_lower(context);
    return text::contains_any(lowered, kDefinitionWords) || lowered.starts_with("fn ");
}

SymbolHit hit(std::string context, std::optional<std::uint64_t> line, SymbolHitKind kind) {
    return SymbolHit{.context = std::move(context),
                     .line = line.value_or(0),
                     .is_definition = kind == SymbolHitKind::definition,
                     .kind = kind};
}

// The import in the form it was written: in JavaScript and TypeScript a
// default import bare, a namespace import as "* as name", a named one in
// braces; other languages' imports by name.
std::string import_context(const snapshot::FileAnalysis& file, const snapshot::ImportEntry& entry,
                           const snapshot::ImportSymbol& symbol) {
    const std::string_view verb = entry.kind == snapshot::ImportKind::Type ? "import type" : "import";
    const bool js = file.language == "ts" || file.language == "js";
    std::string name;
    // A default import is shown by its name alone even when an alias is recorded. Outside
    // JavaScript and TypeScript an alias is written without braces, as "import a as b from m".
    if (symbol.is_default || !js) {
        name = symbol.alias && !symbol.is_default ? fmt::format("{} as {}", symbol.name, *symbol.alias) : symbol.name;
    } else if (symbol.name == "*") {
        name = symbol.alias ? fmt::format("* as {}", *symbol.alias) : "*";
    } else {
        // Doubled braces are fmt's escape for literal ones: name `a` with alias `b` gives "{ a as
        // b }".
        name = symbol.alias ? fmt::format("{{ {} as {} }}", symbol.name, *symbol.alias)
                            : fmt::format("{{ {} }}", symbol.name);
    }
    return fmt::format("{} {} from {}", verb, name, entry.source_raw.empty() ? entry.source : entry.source_raw);
}

// Hits come in a fixed order: recorded lines, exports, local symbols, imports, usages. Nothing is
// merged between these groups, so a name held both as an export and as a local symbol gives two
// hits.
std::vector<SymbolHit> file_hits(const NameMatcher& matcher, const snapshot::FileAnalysis& file) {
    std::vector<SymbolHit> hits;
    for (const snapshot::SymbolMatch& match : file.matches) {
        // Recorded lines are tested by their whole text, while the groups below are tested by
        // name.
        if (!matcher.matches(match.context)) continue;
        hits.push_back(hit(match.context, match.line,
                           is_definition_line(match.context) ? SymbolHitKind::definition : SymbolHitKind::usage));
    }
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (!matcher.matches(symbol.name)) continue;
        hits.push_back(hit(analyzer::findings::export_declaration_text(file, symbol), symbol.line,
                           SymbolHitKind::definition));
    }
    for (const snapshot::LocalSymbol& symbol : file.local_symbols) {
        if (!matcher.matches(symbol.name)) continue;
        std::string context =
            symbol.context.empty() ? fmt::format("local {} {}", symbol.kind, symbol.name) : symbol.context;
        hits.push_back(hit(std::move(context), symbol.line, SymbolHitKind::definition));
    }
    for (const snapshot::ImportEntry& entry : file.imports) {
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            // Name and alias are tested together, so an import that matches by both still gives
            // one hit.
            const bool matched = matcher.matches(symbol.name) || (symbol.alias && matcher.matches(*symbol.alias));
            if (matched) hits.push_back(hit(import_context(file, entry, symbol), entry.line, SymbolHitKind::import));
        }
    }
    for (const snapshot::SymbolUsage& usage : file.symbol_usages) {
        if (!matcher.matches(usage.name)) continue;
        std::string context = usage.context.empty() ? fmt::format("use {}", usage.name) : usage.context;
        hits.push_back(hit(std::move(context), usage.line, SymbolHitKind::usage));
    }
    return hits;
}

}  // namespace

NameMatcher::NameMatcher(std::string_view pattern) {
    // The inline flag keeps the pattern's own text intact while making every
    // alternative case-insensitive.
    Result<regex::Regex> compiled = regex::Regex::compile("(?i)" + std::string(pattern));
    // Just one of the two members is filled, and `matches` relies on that to choose its way. A
    // pattern such as "foo(" does not compile and is then looked for literally, without the "(?i)"
    // prefix.
    if (compiled) {
        regex_.emplace(std::move(compiled).value());
    } else {
        lowered_pattern_ = text::to_lower(pattern);
    }
}

bool NameMatcher::matches(std::string_view candidate) const {
    if (regex_) return regex_->is_match(candidate);
    return text::contains(text::to_lower(candidate), lowered_pattern_);
}

SymbolMatches collect_symbol_matches(std::string_view pattern, const std::vector<snapshot::FileAnalysis>& files) {
    // Runs of files are matched on every core, each with a matcher of its
    // own (threads sharing one expression contend for its cache lock), and
    // joined in file order.
    constexpr std::size_t kFilesPerRun = 128;
    SymbolMatches result;
    result.files = concurrency::gather_in_blocks<FileSymbolMatches>(
        files.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end, std::vector<FileSymbolMatches>& found) {
            const NameMatcher matcher(pattern);
            for (std::size_t at = begin; at < end; ++at) {
                std::vector<SymbolHit> hits = file_hits(matcher, files[at]);
                // Files without a hit get no entry, which is what lets `found` be read from the
                // list being non-empty.
                if (!hits.empty()) found.push_back(FileSymbolMatches{.file = files[at].path, .matches = std::move(hits)});
            }
        });
    // Counts hits, not files: two files with 3 and 2 hits give 5.
    for (const FileSymbolMatches& file : result.files) result.total_matches += file.matches.size();
    result.found = !result.files.empty();
    return result;
}

}  // namespace corv::query::search
