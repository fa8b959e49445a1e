/*
 * Builds the numbered list of quick wins from the report sections and two facts drawn from the
 * file records: whether the project uses Tauri, and its opaque passthrough types. One pass per
 * kind of finding appends to a shared QuickWinList, whose counter gives an item its priority as it
 * is added. The order of the passes is therefore the order of urgency, and the rising caps limit
 * how far down the list a pass may reach. A pass first filters its findings, then asks whether the
 * list still has room, and only then builds the item.
 */
#include "artifacts/agent_report/quick_wins.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <set>
#include <utility>

#include "artifacts/opaque_passthrough.h"
#include "findings/dead_exports/dead_exports.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer {

namespace {

using findings::format_path_with_base;

// The highest priority each pass may hand out.
constexpr std::uint8_t kMissingCap = 10;
// The caps bound the shared counter, not the number of items of one kind. If the missing handlers
// fill 1 to 10, unregistered ones get at most 11 to 15; if only 2 are missing, unregistered ones
// may take 3 to 15. A later pass thus inherits the room that earlier ones left.
constexpr std::uint8_t kUnregisteredCap = 15;
constexpr std::uint8_t kUnusedCap = 20;
constexpr std::uint8_t kDuplicateCap = 30;
constexpr std::size_t kDuplicatesPerSection = 10;
constexpr std::uint64_t kDuplicateMinScore = 10;  // strictly above
constexpr std::uint8_t kCycleCap = 35;
constexpr std::size_t kCyclesPerSection = 5;
constexpr std::size_t kChainShownInFull = 8;
constexpr std::uint8_t kOpaqueCap = 45;
constexpr std::size_t kOpaqueFindings = 10;
constexpr std::size_t kUsesShown = 4;

// The fixed wording of one handler pass. The views point at string literals, and handler_item
// copies them into the item.
struct HandlerTexts {
    std::string_view kind;
    std::string_view action;
    std::string_view impact;
    std::string_view why;
    std::string_view fix_hint;  // "{}" is the command name
    std::string_view complexity;
};

constexpr HandlerTexts kMissingTexts{
    "missing_handler", "Add missing backend handler", "Fixes runtime error when frontend calls invoke()",
    "Frontend calls invoke() but no #[tauri::command] handler exists",
    "Add #[tauri::command] pub async fn {} (...) in src-tauri/src/commands/", "medium"};
constexpr HandlerTexts kUnregisteredTexts{
    "unregistered_handler", "Register handler in generate_handler![]", "Handler exists but isn't exposed to frontend",
    "Handler has #[tauri::command] but missing from generate_handler![] macro",
    "Add {} to generate_handler![...] in lib.rs or main.rs", "trivial"};
constexpr HandlerTexts kUnusedTexts{"unused_handler", "Remove unused handler",
                                    "Dead code - handler defined but never invoked",
                                    "No invoke() calls found in frontend for this handler",
                                    "Delete the {} function and remove from generate_handler![]", "easy"};

// Owns the items and the next free number. add() does not check a cap, so a pass must call fits()
// first. take() moves the items out and leaves the counter as it is, which makes it the last call
// on a list.
class QuickWinList {
public:
    // Whether an item made now would stay within `cap`.
    bool fits(std::uint8_t cap) const { return next_ <= cap; }
    void add(QuickWin item) {
        item.priority = next_++;
        items_.push_back(std::move(item));
    }
    std::vector<QuickWin> take() { return std::move(items_); }

private:
    std::uint8_t next_ = 1;
    std::vector<QuickWin> items_;
};

QuickWin handler_item(const reports::CommandGap& gap, const HandlerTexts& texts,
                      const std::optional<std::string>& open_base) {
    // The hint's format string is known only at run time, hence fmt::runtime: a malformed one
    // throws when formatted instead of failing to compile. A literal brace in a fix_hint text must
    // be doubled.
    QuickWin item{.kind = std::string(texts.kind),
                  .action = std::string(texts.action),
                  .target = gap.name,
                  .location = "unknown",
                  .impact = std::string(texts.impact),
                  .why = std::string(texts.why),
                  .fix_hint = fmt::format(fmt::runtime(texts.fix_hint), gap.name),
                  .complexity = std::string(texts.complexity),
                  .trace_cmd = "corv trace " + output::bash_word(gap.name)};
    // Only the first recorded location is shown. A gap without one keeps "unknown" and gets no
    // open_url.
    if (!gap.locations.empty()) {
        const auto& [path, line] = gap.locations.front();
        item.location = fmt::format("{}:{}", path, line);
        item.open_url = format_path_with_base(path, line, open_base);
    }
    return item;
}

// Each section's gaps in turn until the cap.
template <class Keep>
void add_handler_items(QuickWinList& list, const std::vector<reports::ReportSection>& sections,
                       std::vector<reports::CommandGap> reports::ReportSection::*gaps, const HandlerTexts& texts,
                       std::uint8_t cap, Keep keep) {
    for (const reports::ReportSection& section : sections) {
        // The pointer to member picks which gap list of the section is read, so one loop serves
        // the missing, unregistered and unused handlers.
        for (const reports::CommandGap& gap : section.*gaps) {
            // Rejected gaps are passed over before the cap is tested and use up no number.
            // Reaching the cap ends the whole pass, later sections included.
            if (!keep(gap)) continue;
            if (!list.fits(cap)) return;
            list.add(handler_item(gap, texts, section.open_base));
        }
    }
}

// Duplicates carry the kind "dead_export", which priority_tasks.cpp maps to low risk and a
// where-symbol check. The hint lists the suggested refactors if there are some, and otherwise
// names the canonical file.
QuickWin duplicate_item(const reports::RankedDup& dup, const std::optional<std::string>& open_base) {
    QuickWin item{.kind = "dead_export",
                  .action = "Consolidate duplicate exports",
                  .target = dup.name,
                  .location = dup.canonical,
                  .impact = fmt::format("Duplicate export across {} files - causes confusion and maintenance burden",
                                        dup.files.size()),
                  .why = fmt::format("Export '{}' is defined in {} files, creating ambiguity for importers", dup.name,
                                     dup.files.size()),
                  .fix_hint = dup.refactors.empty()
                                  ? fmt::format("Consolidate {} into canonical file {}", dup.name, dup.canonical)
                                  : fmt::format("{}", fmt::join(dup.refactors, ", ")),
                  .complexity = "easy",
                  .trace_cmd = "corv query where-symbol " + output::bash_word(dup.name)};
    // Without a known line the location stays the bare path and no link is made.
    if (dup.canonical_line) {
        item.location = fmt::format("{}:{}", dup.canonical, *dup.canonical_line);
        item.open_url = format_path_with_base(dup.canonical, dup.canonical_line, open_base);
    }
    return item;
}

void add_duplicate_items(QuickWinList& list, const std::vector<reports::ReportSection>& sections) {
    for (const reports::ReportSection& section : sections) {
        std::size_t made = 0;
        for (const reports::RankedDup& dup : section.ranked_dups) {
            if (dup.score <= kDuplicateMinScore) continue;
            // Two limits with different reach: a full list ends the pass, while ten items from one
            // section only move on to the next. With numbering at 16 and two sections of 12
            // eligible duplicates each, the first takes 16 to 25 and the second 26 to 30.
            if (!list.fits(kDuplicateCap)) return;
            if (made == kDuplicatesPerSection) break;
            list.add(duplicate_item(dup, section.open_base));
            ++made;
        }
    }
}

// Expects the chain already closed by cycle_item. A cycle of 7 files gives 8 entries and is shown
// whole; one of 8 files, a to h, gives 9 and becomes "a -> b -> c -> ... -> g -> h -> a". As
// shortening starts at 9 entries, the two ends of three cannot overlap.
std::string cycle_target(const std::vector<std::string>& chain) {
    if (chain.size() <= kChainShownInFull) return fmt::format("{}", fmt::join(chain, " -> "));
    return fmt::format("{} -> ... -> {}", fmt::join(chain.begin(), chain.begin() + 3, " -> "),
                       fmt::join(chain.end() - 3, chain.end(), " -> "));
}

// The cycle must not be empty, as its first file serves as location and link; add_cycle_items
// skips empty ones.
QuickWin cycle_item(const std::vector<std::string>& cycle, const std::optional<std::string>& open_base) {
    std::vector<std::string> chain = cycle;
    // Repeating the first file closes the loop for the reader. A cycle of one file stays a single
    // name. The target may be shortened, but the why text holds the full chain.
    if (chain.size() >= 2) chain.push_back(chain.front());
    return {.kind = "circular_import",
            .action = "Break circular import",
            .target = cycle_target(chain),
            .location = cycle.front(),
            .impact = "Circular imports can cause runtime errors and make code harder to understand",
            .why = fmt::format("Dependency cycle detected: {}", fmt::join(chain, " \u2192 ")),
            .fix_hint = "Extract shared code into a third module, or make the dependency unidirectional",
            .complexity = "medium",
            .trace_cmd = std::nullopt,
            .open_url = format_path_with_base(cycle.front(), std::nullopt, open_base)};
}

void add_cycle_items(QuickWinList& list, const std::vector<reports::ReportSection>& sections) {
    for (const reports::ReportSection& section : sections) {
        std::set<std::vector<std::string>> seen;  // members in byte order: one cycle whatever its rotation
        // The limit applies to the section's first five entries before empty and repeated ones are
        // dropped, so repeats among them leave fewer than five items even when more cycles follow.
        const std::size_t considered = std::min(section.circular_imports.size(), kCyclesPerSection);
        for (std::size_t i = 0; i < considered; ++i) {
            const std::vector<std::string>& cycle = section.circular_imports[i];
            if (cycle.empty()) continue;
            // A sorted copy serves as the key, so a,b,c and b,c,a count as one, and so does any
            // other order of the same files. The item itself is built from the unsorted cycle.
            // Since the set starts anew for each section, a cycle found in two sections is listed
            // twice.
            std::vector<std::string> identity = cycle;
            std::sort(identity.begin(), identity.end());
            if (!seen.insert(std::move(identity)).second) continue;
            if (!list.fits(kCycleCap)) return;
            list.add(cycle_item(cycle, section.open_base));
        }
    }
}

std::string signature_use_text(const snapshot::SignatureUse& use) {
    return fmt::format("{} ({})", use.function, use.usage == snapshot::SignatureUsage::parameter ? "param" : "return");
}

QuickWin opaque_item(const OpaquePassthrough& finding, const std::optional<std::string>& open_base) {
    std::vector<std::string> uses;
    // The first four uses are named; further ones are left out without a mark in the text.
    for (std::size_t i = 0; i < finding.signature_uses.size() && i < kUsesShown; ++i) {
        uses.push_back(signature_use_text(finding.signature_uses[i]));
    }
    return {.kind = "opaque_passthrough",
            .action = "Harden opaque passthrough type",
            .target = finding.name,
            .location = finding.line ? fmt::format("{}:{}", finding.file, *finding.line) : finding.file,
            .impact = fmt::format("Severity: {}. Type is only flowing through function signatures; callers cannot "
                                  "import it directly",
                                  finding.severity),
            .why = fmt::format("'{}' is never imported directly but is used in signatures of {}", finding.name,
                               fmt::join(uses, ", ")),
            .fix_hint = "Either make the type private, or re-export it in the public API if intentional",
            .complexity = "medium",
            .trace_cmd = "corv query where-symbol " + output::bash_word(finding.name),
            .open_url = format_path_with_base(finding.file, finding.line, open_base)};
}

void add_opaque_items(QuickWinList& list, const std::vector<reports::ReportSection>& sections,
                      const std::vector<OpaquePassthrough>& findings) {
    // These findings come from the whole run's files and belong to no section, so the links use
    // the first open base that a section offers, or none.
    const auto with_base = std::find_if(sections.begin(), sections.end(),
                                        [](const reports::ReportSection& section) { return section.open_base; });
    const std::optional<std::string> open_base = with_base != sections.end() ? with_base->open_base : std::nullopt;
    for (std::size_t i = 0; i < findings.size() && i < kOpaqueFindings; ++i) {
        if (!list.fits(kOpaqueCap)) return;
        list.add(opaque_item(findings[i], open_base));
    }
}

// The crate is matched as the exact name or with "::" after it, so a name such as "tauri_utils"
// does not count.
bool is_tauri_import(std::string_view source) {
    return source.starts_with("@tauri-apps/") || source == "tauri" || source.starts_with("tauri::");
}

bool is_tauri_file(const snapshot::FileAnalysis& file) {
    const std::string_view path = file.path;
    // The two src-tauri tests cover the directory below another one and at the start of a relative
    // path. The slashes keep a directory such as "old-src-tauri" from matching.
    if (path.ends_with("tauri.conf.json") || path.ends_with("tauri.conf.json5") ||
        path.find("/src-tauri/") != std::string_view::npos || path.starts_with("src-tauri/")) {
        return true;
    }
    // Either form of the import is enough, the source or its raw text.
    return std::any_of(file.imports.begin(), file.imports.end(), [](const snapshot::ImportEntry& import) {
        return is_tauri_import(import.source) || is_tauri_import(import.source_raw);
    });
}

}  // namespace

bool is_tauri_project(const std::vector<snapshot::FileAnalysis>& files) {
    return std::any_of(files.begin(), files.end(), is_tauri_file);
}

QuickWinRecordFacts quick_win_record_facts(const std::vector<snapshot::FileAnalysis>& files) {
    return QuickWinRecordFacts{.tauri_project = is_tauri_project(files),
                               .opaque_types = find_opaque_passthrough_types(files)};
}

std::vector<QuickWin> build_quick_wins(const std::vector<reports::ReportSection>& sections,
                                       const std::vector<snapshot::FileAnalysis>& files) {
    return build_quick_wins_from_facts(sections, quick_win_record_facts(files));
}

std::vector<QuickWin> build_quick_wins_from_facts(const std::vector<reports::ReportSection>& sections,
                                                  const QuickWinRecordFacts& facts) {
    // The passes must run in order of rising caps. A pass moved behind one with a higher cap could
    // find the counter already past its own cap and add nothing.
    QuickWinList list;
    const auto every = [](const reports::CommandGap&) { return true; };
    if (facts.tauri_project) {
        add_handler_items(list, sections, &reports::ReportSection::missing_handlers, kMissingTexts, kMissingCap, every);
        add_handler_items(list, sections, &reports::ReportSection::unregistered_handlers, kUnregisteredTexts,
                          kUnregisteredCap, every);
    }
    // Outside the Tauri condition: in other projects this pass comes first, and its items may take
    // the numbers 1 to 20.
    add_handler_items(list, sections, &reports::ReportSection::unused_handlers, kUnusedTexts, kUnusedCap,
                      [](const reports::CommandGap& gap) { return gap.confidence == reports::GapConfidence::High; });
    add_duplicate_items(list, sections);
    add_cycle_items(list, sections);
    // The last cap, 45, bounds the whole list, so the 8-bit counter cannot overflow.
    add_opaque_items(list, sections, facts.opaque_types);
    return list.take();
}

}  // namespace corv::analyzer
