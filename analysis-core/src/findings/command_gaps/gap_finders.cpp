/*
 * Steps through the commands of one side and yields those without a partner on the other, one gap
 * per call, with the position kept in the caller's state. Both finders share the pairing test and
 * the path filters; the unused side then weighs dynamic invokes and text evidence to set a
 * confidence. The check for unregistered handlers stands apart: it compares the names of the sites
 * with a registration set and shares only the step that builds a gap from the kept sites.
 */
#include "findings/command_gaps/gap_finders.h"

#include <algorithm>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::normalize_symbol_name;
using snapshot::snake_form;

// The command's gap over the sites that pass the path filters, named after
// the first of them; none when no site passes.
std::optional<CommandGap> gap_of_kept_sites(const std::string& name, const std::vector<snapshot::CommandSite>& sites,
                                            const std::optional<glob::GlobSet>& include,
                                            const std::optional<glob::GlobSet>& exclude) {
    CommandGap gap{.name = name, .locations = snapshot::filter_sites_by_globs(sites, include, exclude)};
    if (gap.locations.empty()) return std::nullopt;
    const snapshot::LocationPair& first = gap.locations.front();
    // The filtered locations hold just path and line, so the site is looked up again for its name.
    // Of two sites on the same line, the first one's name is used.
    const auto site = std::find_if(sites.begin(), sites.end(), [&](const snapshot::CommandSite& candidate) {
        return candidate.path == first.first && candidate.line == first.second;
    });
    if (site != sites.end()) gap.implementation_name = site->name;
    return gap;
}

// The entry's gap without confidence or evidence; none when the command is
// paired with the other side or no site passes the path filters.
std::optional<CommandGap> unpaired_gap(const std::string& name, const std::vector<snapshot::CommandSite>& sites,
                                       const CommandNameMap& names, const std::unordered_set<std::string>& other_side,
                                       const std::optional<glob::GlobSet>& include,
                                       const std::optional<glob::GlobSet>& exclude) {
    const auto known = names.find(name);
    // A name absent from the map has its form worked out on the spot, so an incomplete map does
    // not change the result.
    const std::string normalized = known != names.end() ? known->second : snapshot::command_pairing_form(name);
    // Pairing is decided before the path filters: a partner in an excluded path still counts, and
    // the filters only limit which sites are reported.
    if (other_side.contains(normalized)) return std::nullopt;
    return gap_of_kept_sites(name, sites, include, exclude);
}

// Spellings under which other code may mention the handler. The set drops those that coincide.
std::unordered_set<std::string> name_variants(const std::string& name) {
    const std::string snake = snake_form(name);
    std::unordered_set<std::string> variants{name, normalize_symbol_name(name), snake, normalize_symbol_name(snake)};
    constexpr std::string_view suffix = "_command";
    if (name.ends_with(suffix)) {
        const std::string_view shortened = std::string_view(name).substr(0, name.size() - suffix.size());
        // For "save_file_command" this adds "save_file", so text naming the command without its
        // suffix counts too.
        variants.emplace(shortened);
        variants.insert(normalize_symbol_name(shortened));
    }
    return variants;
}

// Matches parts of words as well: the variant "load" is found in "upload". Short handler names
// therefore gather more evidence.
bool contains_any(std::string_view text, const std::unordered_set<std::string>& variants) {
    return std::any_of(variants.begin(), variants.end(),
                       [&](const std::string& variant) { return text.find(variant) != std::string_view::npos; });
}

// Mentions of the handler in the non-Rust files: exports, then event-name
// constants, then string literals, file by file.
std::vector<StringLiteralMatch> string_evidence(const std::string& name,
                                                const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<StringLiteralMatch> matches;
    if (files.empty()) return matches;
    const std::unordered_set<std::string> variants = name_variants(name);
    for (const snapshot::FileAnalysis& file : files) {
        // Rust files are skipped so that text around the handler's own side is not taken for a
        // frontend mention.
        if (file.path.ends_with(".rs")) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            // Lower-casing lets the export "SAVE_FILE" match the handler "save_file".
            if (contains_any(text::to_lower(symbol.name), variants)) {
                matches.push_back({file.path, symbol.line.value_or(0), "export/const"});
            }
        }
        for (const auto& [constant, value] : file.event_consts) {
            // The value is tested whole in normalised form and, as stored, for a variant inside
            // it. The name of the constant is not tested, only shown. The line is 0 because the
            // entry carries none.
            if (variants.contains(normalize_symbol_name(value)) || contains_any(value, variants)) {
                matches.push_back({file.path, 0, "const " + constant + " = '" + value + "'"});
            }
        }
        for (const snapshot::StringLiteral& literal : file.string_literals) {
            const std::string normalized = normalize_symbol_name(literal.value);
            // Joined by "or", so a literal gives one match at most, however many variants it
            // holds.
            if (variants.contains(normalized) || contains_any(literal.value, variants) ||
                contains_any(normalized, variants)) {
                matches.push_back({file.path, literal.line, "string \"" + literal.value + "\""});
            }
        }
    }
    return matches;
}

}  // namespace

std::unordered_set<std::string> collect_normalized_names(const CommandNameMap& names) {
    std::unordered_set<std::string> normalized;
    // Names with the same form collapse into one entry, which is enough for a lookup.
    for (const auto& [name, form] : names) normalized.insert(form);
    return normalized;
}

std::optional<CommandGap> next_missing_handler_gap(MissingHandlerGaps& state) {
    while (state.position != state.frontend_commands.end()) {
        // The position moves on before any test, so a skipped command cannot stall the loop and
        // the next call resumes after the one returned. The references are to the map's element,
        // not to the iterator, and stay valid.
        const auto& [name, sites] = *state.position++;
        // A plugin's command is judged only when handlers of that plugin are among
        // `handler_names`; otherwise its absence there says nothing about a gap.
        if (snapshot::is_plugin_command_key(name) && !snapshot::plugin_has_handlers(name, state.handler_names)) continue;
        if (std::optional<CommandGap> gap =
                unpaired_gap(name, sites, state.frontend_names, state.handler_names, state.include, state.exclude)) {
            return gap;
        }
    }
    return std::nullopt;
}

std::optional<CommandGap> next_unused_handler_gap(UnusedHandlerGaps& state) {
    while (state.position != state.backend_commands.end()) {
        const auto& [name, sites] = *state.position++;
        std::optional<CommandGap> gap =
            unpaired_gap(name, sites, state.backend_names, state.call_names, state.include, state.exclude);
        if (!gap) continue;
        // A dynamic invoke in a file that also holds the handler's name as a literal may be the
        // call, so the handler is dropped from the list rather than reported with less confidence.
        if (state.dynamic.count() > 0 && !state.dynamic.sites_naming(snapshot::command_pairing_form(name)).empty()) {
            continue;
        }
        // Searches every file again for each handler, so it comes after the cheaper tests that can
        // drop the command.
        gap->string_literal_matches = string_evidence(name, state.files);
        // High needs both no mention and no dynamic invoke anywhere. A single matching literal, or
        // one dynamic invoke in an unrelated file, makes it Smell. Certain is not given here.
        gap->confidence = gap->string_literal_matches.empty() && state.dynamic.count() == 0 ? GapConfidence::High
                                                                                             : GapConfidence::Smell;
        return gap;
    }
    return std::nullopt;
}

// One registered site is enough to clear the command, even if its other sites are not registered.
// The comparison uses the exact name of the site, not its pairing form. The gap carries neither
// confidence nor evidence.
std::optional<CommandGap> unregistered_gap_for_command(const std::string& name,
                                                       const std::vector<snapshot::CommandSite>& sites,
                                                       const std::unordered_set<std::string>& registered,
                                                       const std::optional<glob::GlobSet>& include,
                                                       const std::optional<glob::GlobSet>& exclude) {
    // With an empty `registered` no command is listed, so each one that has a site within the path
    // filters gives a gap.
    const bool listed = !registered.empty() && std::any_of(sites.begin(), sites.end(), [&](const snapshot::CommandSite& site) {
                            return registered.contains(site.name);
                        });
    if (listed) return std::nullopt;
    return gap_of_kept_sites(name, sites, include, exclude);
}

}  // namespace corv::analyzer::findings
