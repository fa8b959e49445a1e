/*
 * Turns the findings of a loaded snapshot that concern one document into a JSON array of LSP
 * diagnostics: dead exports first, then import cycles, then twins. Each of the three passes
 * filters findings with the same `DocumentMatch`, places the finding on a line and appends to the
 * shared array. With the document's current text the line is searched there, and a finding that
 * cannot be placed is skipped; without it the recorded line is used.
 */
#include "language-server/src/diagnostics/file_diagnostics.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "findings/cycles/cycle_classification.h"
#include "findings/twins/twin_language.h"
#include "language-server/src/diagnostics/current_lines.h"
#include "language-server/src/diagnostics/file_uri.h"
#include "language-server/src/snapshot/cycle_hits.h"
#include "language-server/src/snapshot/document_match.h"

namespace corv::lsp::diagnostics {

namespace findings = analyzer::findings;
using snapshot_state::DocumentMatch;

namespace {

// Severity numbers as the LSP defines them; a lower number is more severe.
constexpr int kWarning = 2;
constexpr int kInformation = 3;
constexpr int kHint = 4;
// The snapshot gives lines but no columns, so a range runs from the line's start to this
// character. LSP clients take a character beyond the end of a line as its end, so shorter lines
// are covered whole.
constexpr std::uint64_t kEndCharacter = 100;

// Zero-based, from a 1-based line (0 and absent give line 0).
std::uint64_t zero_based(std::optional<std::uint64_t> line) { return line && *line > 0 ? *line - 1 : 0; }

nlohmann::json line_range(std::uint64_t line, std::uint64_t end_character) {
    return {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", end_character}}}};
}

nlohmann::json diagnostic(std::uint64_t line, int severity, std::string_view code, std::string message,
                          nlohmann::json related) {
    nlohmann::json entry = {{"range", line_range(line, kEndCharacter)}, {"severity", severity}, {"code", code},
                            {"source", kSource}, {"message", std::move(message)}};
    // The key is left out when there is nothing related, instead of sending an empty array.
    if (!related.empty()) entry["relatedInformation"] = std::move(related);
    return entry;
}

nlohmann::json related_entry(std::string uri, nlohmann::json range, std::string message) {
    return {{"location", {{"uri", std::move(uri)}, {"range", std::move(range)}}}, {"message", std::move(message)}};
}

// The recorded line of a declaration, or where the current text has it now.
std::optional<std::uint64_t> declaration_line(const std::optional<CurrentLines>& current, std::string_view name,
                                              std::optional<std::uint64_t> recorded) {
    if (!current) return zero_based(recorded);
    return current->declaration(name, zero_based(recorded));
}

void add_dead_exports(snapshot_state::EditorPasses& passes, const DocumentMatch& document,
                      const std::optional<CurrentLines>& current, nlohmann::json& out) {
    for (const findings::DeadExport& dead : *passes.dead_exports()) {
        if (!document(dead.file)) continue;
        const auto line = declaration_line(current, dead.symbol, dead.line);
        if (!line) continue;
        // The two upper confidence levels show as warnings; any other value, including an unknown
        // one, falls to a hint.
        const bool strong = dead.confidence == "very-high" || dead.confidence == "high";
        out.push_back(diagnostic(*line, strong ? kWarning : kHint, kDeadExportCode,
                                 "Dead export '" + dead.symbol + "' [" + dead.confidence +
                                     " confidence]: " + dead.reason,
                                 nlohmann::json::array()));
    }
}

// The line of the import or re-export that closes the cycle: recorded for
// imports only, so a barrel's re-export is found by its module text.
std::optional<std::uint64_t> closing_line(const std::optional<CurrentLines>& current,
                                          const snapshot_state::CycleHit& hit) {
    const std::optional<std::uint64_t> recorded =
        hit.import_line ? std::optional<std::uint64_t>(zero_based(hit.import_line)) : std::nullopt;
    if (!current || hit.specifiers.empty()) return recorded.value_or(0);
    return current->import_of(hit.specifiers, recorded);
}

void add_cycles(const snapshot_state::EditorSnapshot& loaded, const DocumentMatch& document,
                const std::optional<CurrentLines>& current, nlohmann::json& out) {
    for (const snapshot_state::CycleHit& hit : snapshot_state::cycle_hits_of(loaded, document)) {
        const auto line = closing_line(current, hit);
        if (!line) continue;
        nlohmann::json related = nlohmann::json::array();
        for (const std::string& member : hit.members) {
            // The document itself is not listed as related, since the diagnostic already stands in
            // it.
            if (document(member)) continue;
            // A member without a URI is missing from the related entries but still named in the
            // message, which joins all members.
            if (auto uri = path_to_file_uri(member, loaded.root)) {
                // An empty range at the top of the file: a hit carries no line for its other
                // members.
                related.push_back(related_entry(std::move(*uri), line_range(0, 0), "Part of import cycle"));
            }
        }
        // Only a cycle classed as breaking is a warning; the other classes are information.
        const bool breaking = hit.compilability == findings::Compilability::Breaking;
        out.push_back(diagnostic(*line, breaking ? kWarning : kInformation,
                                 kCycleCode, fmt::format("Circular import: {}", fmt::join(hit.members, " -> ")),
                                 std::move(related)));
    }
}

// Maps the language class of a twin group to a severity: groups across languages are information,
// namesakes a hint, and every other class a warning.
int twin_severity(const findings::ExactTwin& twin) {
    switch (findings::classify_twin_group_language(twin)) {
        case findings::TwinLanguageClass::CrossLanguage: return kInformation;
        case findings::TwinLanguageClass::Namesake: return kHint;
        default: return kWarning;
    }
}

void add_twins(const snapshot_state::EditorSnapshot& loaded, const DocumentMatch& document,
               const std::optional<CurrentLines>& current, nlohmann::json& out) {
    for (const findings::ExactTwin& twin : loaded.passes->twins()) {
        // Takes the first location in this document, so a twin group gives at most one diagnostic
        // here even when the document holds several of its locations.
        const auto own = std::find_if(twin.locations.begin(), twin.locations.end(),
                                      [&](const findings::TwinLocation& at) { return document(at.file_path); });
        if (own == twin.locations.end()) continue;
        const auto line = declaration_line(current, twin.name, own->line);
        if (!line) continue;
        std::string others;
        nlohmann::json related = nlohmann::json::array();
        for (const findings::TwinLocation& at : twin.locations) {
            if (document(at.file_path)) continue;
            others += (others.empty() ? "" : ", ") + at.file_path + ":" + std::to_string(at.line);
            if (auto uri = path_to_file_uri(at.file_path, loaded.root)) {
                related.push_back(related_entry(std::move(*uri), line_range(zero_based(at.line), kEndCharacter),
                                                "Twin export '" + twin.name + "' is also defined here"));
            }
        }
        // `others` stays empty when all locations of the group lie in this document; the message
        // then names no other place.
        std::string message = others.empty() ? "Twin export '" + twin.name + "' detected"
                                             : "Twin export '" + twin.name + "' also found in: " + others;
        out.push_back(diagnostic(*line, twin_severity(twin), kTwinCode, std::move(message),
                                 std::move(related)));
    }
}

}  // namespace

nlohmann::json file_diagnostics(const snapshot_state::EditorSnapshot& loaded, std::string_view path,
                                std::optional<std::string_view> current_text) {
    const DocumentMatch document(path, loaded.root);
    std::optional<CurrentLines> current;
    // `current` holds views into `current_text`, so the caller's buffer must stay valid until this
    // function returns. Empty text still counts as present and is searched, unlike absent text.
    if (current_text) current.emplace(*current_text);
    nlohmann::json out = nlohmann::json::array();
    add_dead_exports(*loaded.passes, document, current, out);
    add_cycles(loaded, document, current, out);
    add_twins(loaded, document, current, out);
    return out;
}

nlohmann::json compute_file_diagnostics(const backend::SnapshotSlot& slot, std::string_view path,
                                        std::optional<std::string_view> current_text) {
    const auto loaded = snapshot_state::editor_snapshot(slot);
    // A slot without a snapshot gives an empty array, the same answer as a file without findings.
    if (!loaded) return nlohmann::json::array();
    return file_diagnostics(*loaded, path, current_text);
}

}  // namespace corv::lsp::diagnostics
