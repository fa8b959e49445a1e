/*
 * Decides for one export at a time how it is spread over the chunks and whether that makes it a
 * candidate. Presence is measured per chunk as strong, weak or absent, and the labels are split by
 * chunk role, so roles must be assigned beforehand. Together with the file's static and dynamic
 * importers, those lists select a class, a confidence and the notes that explain them. Importers
 * are collected once for the whole snapshot and looked up by file path. Test files count neither
 * as sources of exports nor as importers.
 */
#include "findings/dist/export_classification.h"

#include <algorithm>
#include <array>

#include "common/text/unicode.h"

namespace corv::analyzer::dist {

namespace {

using reports::DistCandidate;
using reports::DistCandidateClass;

// Indexed by enum value, so reordering the enum means reordering this list. The weights lie at
// least ten apart, which leaves room for the confidence that candidate_rank adds.
constexpr std::array<std::uint64_t, 5> kClassWeights = {50, 0, 20, 40, 30};  // in DistCandidateClass order

// The slashes on both sides make these match whole folder names: "src/tests/a.ts" matches,
// "src/latests/a.ts" does not.
constexpr std::string_view kTestDirectories[] = {"/__tests__/", "/tests/", "/test-utils/", "/__mocks__/"};
constexpr std::string_view kTestSuffixes[] = {".test.ts", ".test.js", ".spec.ts", ".spec.js",
                                              ".test.tsx", ".test.jsx", ".spec.tsx", ".spec.jsx"};
constexpr std::string_view kIndexFiles[] = {"index.ts", "index.js", "index.tsx", "index.jsx", "index.mjs", "index.cjs"};
// Compared with exact case, unlike the test patterns, which meet a lowercased path; hence both
// app.tsx and App.tsx.
constexpr std::string_view kEntryLikeNames[] = {"app.ts",   "main.ts",   "main.js",  "app.tsx",  "App.tsx", "index.ts",
                                                "index.js", "main.tsx",  "main.jsx", "index.tsx", "index.jsx"};

std::string slash_path(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Returns a view into its argument. Callers that pass a temporary from slash_path must use the
// result within the same expression.
std::string_view file_name(std::string_view slash) {
    const std::size_t at = slash.rfind('/');
    return at == std::string_view::npos ? slash : slash.substr(at + 1);
}

template <std::size_t N>
bool one_of(std::string_view text, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    return text;
}

// The shared empty list allows a reference to be returned even for a file nobody imports.
const std::vector<std::string>& importers_of(const ImporterMap& map, const std::string& file) {
    static const std::vector<std::string> none;
    const auto hit = map.find(file);
    return hit == map.end() ? none : hit->second;
}

bool is_entry_like(const snapshot::FileAnalysis& file) {
    return !file.entry_points.empty() || one_of(file_name(slash_path(file.path)), kEntryLikeNames);
}

// Present in a chunk: by a line within one of its own or by its name
// (strong), or only because its file is there (weak).
enum class Presence { Absent, Strong, Weak };

// Looks for the strongest evidence first: a nearby line, then the name, then the mere presence of
// the file.
Presence presence_in(const ChunkEvidence& chunk, const snapshot::FileAnalysis& file,
                     const snapshot::ExportSymbol& symbol) {
    if (!chunk.matched_files.contains(file.path)) return Presence::Absent;
    if (symbol.line) {
        const auto n = static_cast<std::int64_t>(*symbol.line);
        for (std::int64_t near : {n - 1, n, n + 1}) {
            if (near >= 0 && chunk.maps_line(file.path, near)) return Presence::Strong;
        }
    }
    if (chunk.maps_name(file.path, symbol.name)) return Presence::Strong;
    // The chunk has detail for this file, yet neither line nor name was hit. With a known line
    // that counts as absence; without one the line test never ran, so the export stays weakly
    // present.
    if (chunk.mapped_lines.contains(file.path) || chunk.mapped_names.contains(file.path)) {
        return symbol.line ? Presence::Absent : Presence::Weak;
    }
    // The file ships but nothing in it is mapped, so absence cannot be shown.
    return Presence::Weak;
}

}  // namespace

// The scan's own flag is enough. Otherwise the path is judged with forward slashes and in lower
// case, so Windows paths and "Foo.Test.ts" match too.
bool is_dist_test_file(const snapshot::FileAnalysis& file) {
    if (file.is_test) return true;
    const std::string path = text::to_lower(slash_path(file.path));
    for (std::string_view part : kTestDirectories) {
        if (path.find(part) != std::string::npos) return true;
    }
    return std::any_of(std::begin(kTestSuffixes), std::end(kTestSuffixes),
                       [&path](std::string_view suffix) { return path.ends_with(suffix); });
}

bool is_countable_export(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    if (is_dist_test_file(file)) return false;
    // Interfaces and type aliases are erased when TypeScript is compiled, so their absence from a
    // bundle says nothing.
    if (symbol.kind == "interface" || symbol.kind == "type") return false;
    // Re-exports are left out only in index files, which pass on names defined elsewhere; in other
    // files they count.
    return !(symbol.kind == "reexport" && one_of(file_name(slash_path(file.path)), kIndexFiles));
}

// Builds the two maps from a target file to the files importing it. An import that resolves to no
// snapshot file adds nothing.
Importers collect_importers(const std::vector<snapshot::FileAnalysis>& files, SourceResolver& resolver) {
    Importers importers;
    for (const snapshot::FileAnalysis& file : files) {
        if (is_dist_test_file(file)) continue;
        for (const snapshot::ImportEntry& entry : file.imports) {
            // Type imports leave no code behind, so they cannot pull a module into a chunk.
            if (entry.kind == snapshot::ImportKind::Type) continue;
            const std::vector<std::string>* targets = nullptr;
            // Tries the scan's resolved path, then the import source, then its raw form, and stops
            // at the first that matches a file.
            if (entry.resolved_path) targets = &resolver.resolve(*entry.resolved_path);
            if (!targets || targets->empty()) targets = &resolver.resolve(entry.source);
            if (targets->empty()) targets = &resolver.resolve(entry.source_raw);
            ImporterMap& map = entry.kind == snapshot::ImportKind::Dynamic ? importers.dynamic_importers
                                                                         : importers.static_importers;
            for (const std::string& target : *targets) add_sorted_unique(map[target], file.path);
        }
        // A second list of dynamic targets, feeding the same map as the dynamic import entries
        // above.
        for (const std::string& dynamic : file.dynamic_imports) {
            for (const std::string& target : resolver.resolve(dynamic)) {
                add_sorted_unique(importers.dynamic_importers[target], file.path);
            }
        }
    }
    return importers;
}

// A weight of 40 with a confidence whose enum value is 2 ranks 43.
std::uint64_t candidate_rank(DistCandidateClass candidate_class, DistConfidence confidence) {
    return kClassWeights[static_cast<std::size_t>(candidate_class)] + static_cast<std::uint64_t>(confidence) + 1;
}

// Returns nothing for exports that need no attention: strongly present without a telling spread,
// or expected where they are because the file looks like an entry point.
std::optional<DistCandidate> classify_dist_export(const snapshot::FileAnalysis& file,
                                                  const snapshot::ExportSymbol& symbol,
                                                  const std::vector<ChunkEvidence>& chunks,
                                                  const Importers& importers) {
    std::uint64_t strong = 0;
    std::uint64_t weak = 0;
    bool low_confidence_seen = false;
    bool file_ships = false;
    std::vector<std::string> chunk_names;
    std::vector<std::string> boot_labels;
    std::vector<std::string> feature_labels;
    for (const ChunkEvidence& chunk : chunks) {
        // Noted before the presence test, because a file can ship in a chunk that lacks this
        // export; the note for dead exports tells the two cases apart.
        file_ships = file_ships || chunk.matched_files.contains(file.path);
        const Presence presence = presence_in(chunk, file, symbol);
        if (presence == Presence::Absent) continue;
        ++(presence == Presence::Strong ? strong : weak);
        chunk_names.push_back(chunk.label);
        (chunk.role == ChunkRole::Boot ? boot_labels : feature_labels).push_back(chunk.label);
        low_confidence_seen = low_confidence_seen || chunk.role_confidence == DistConfidence::Low;
    }
    const std::vector<std::string>& dynamic = importers_of(importers.dynamic_importers, file.path);
    const std::vector<std::string>& statics = importers_of(importers.static_importers, file.path);
    const bool entry_like = is_entry_like(file);
    // Sure means strong evidence in each chunk holding the export, none of them with a
    // low-confidence role. One weak hit is enough to lose it.
    const bool evidence_sure = weak == 0 && strong > 0 && !low_confidence_seen;

    DistCandidate candidate;
    // Returns true so that a branch can set the class and mark the export decided in one
    // statement.
    const auto verdict = [&](DistCandidateClass candidate_class, DistConfidence confidence) {
        candidate.candidateClass = candidate_class;
        candidate.confidence = confidence;
        return true;
    };
    const bool present = strong + weak > 0;
    bool decided = false;
    if (!present) {
        decided = verdict(DistCandidateClass::DeadInAllChunks, DistConfidence::High);
        candidate.notes.push_back(file_ships ? "source file ships, but this export never shows up in the analyzed chunks"
                                             : "absent from every analyzed chunk");
    } else if (chunks.size() >= 2) {
        // A lazy import gains nothing if the boot chunk carries the module anyway. A static
        // importer or a copy in a feature chunk must back this up; without either, the export is
        // judged as boot-only below.
        if (!dynamic.empty() && !boot_labels.empty() && (!statics.empty() || !feature_labels.empty())) {
            candidate.notes.push_back("dynamic target still appears in boot chunk(s): " + joined(boot_labels));
            if (!statics.empty()) candidate.notes.push_back("also statically imported by " + joined(statics));
            // Two notes mean that static importers were found, which explains the boot copy and
            // raises the confidence to High.
            decided = verdict(DistCandidateClass::FakeLazy,
                              candidate.notes.size() == 2 ? DistConfidence::High : DistConfidence::Medium);
        } else if (feature_labels.empty()) {
            // Code of an entry point belongs in the boot chunk, so this is no finding.
            if (entry_like) return std::nullopt;
            candidate.notes.push_back("seen only in boot chunk(s): " + joined(boot_labels));
            decided = verdict(DistCandidateClass::BootPathOnly, evidence_sure ? DistConfidence::High
                                                                 : weak == 0  ? DistConfidence::Medium
                                                                              : DistConfidence::Low);
        } else if (boot_labels.empty()) {
            candidate.notes.push_back("seen only in feature chunk(s): " + joined(feature_labels));
            // When no chunk holds an entry point, feature roles are of low confidence, so even
            // purely strong hits give Medium here.
            decided = verdict(DistCandidateClass::FeatureLocal,
                              evidence_sure ? DistConfidence::High : DistConfidence::Medium);
        }
    }
    // Reached by an export present in a single-chunk run, or in both boot and feature chunks
    // without a dynamic importer. One strong hit ends it without a candidate; only purely weak
    // evidence is reported, to be verified.
    if (!decided) {
        if (strong != 0 || weak == 0 || entry_like) return std::nullopt;
        candidate.notes.push_back("bundle evidence is partial; verify before deleting or rewriting");
        if (!dynamic.empty()) candidate.notes.push_back("module is dynamically imported somewhere in source");
        verdict(DistCandidateClass::VerifyFirst, DistConfidence::Low);
    }
    candidate.file = file.path;
    // An unknown line is reported as 0.
    candidate.line = symbol.line.value_or(0);
    candidate.name = symbol.name;
    candidate.kind = symbol.kind;
    // Needs the final class and confidence, so it follows all the verdicts.
    candidate.rank = candidate_rank(candidate.candidateClass, candidate.confidence);
    candidate.seenInChunks = strong + weak;
    candidate.bootChunks = boot_labels.size();
    candidate.featureChunks = feature_labels.size();
    candidate.chunkNames = std::move(chunk_names);
    candidate.dynamicImporters = dynamic;
    candidate.staticImporters = statics;
    return candidate;
}

}  // namespace corv::analyzer::dist
