/*
 * Turns a free-text task into a context pack. The text is split into lower-case terms, files are
 * scored against them, and the best become targets. Each target then gets its own structural,
 * runtime, risk, action and memory slices, appended to the pack in rank order. Only after the last
 * append are the lists deduplicated and capped, and only then are entries filed by authority, so
 * that the index names what the pack finally holds.
 */
#include "findings/context/task_pack_assembly.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/context/authority_filing.h"
#include "findings/context/memory_slice.h"
#include "findings/context/request_targets.h"
#include "findings/context/risk_slice.h"
#include "findings/context/runtime_slice.h"
#include "findings/context/slice_merging.h"
#include "findings/context/snapshot_freshness.h"
#include "findings/context/structural_slice.h"
#include "findings/context/task_action_slice.h"
#include "findings/query_answers/who_imports.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

// Measured in UTF-8 bytes, not characters: "to" is dropped and "fix" is kept, while two accented
// Latin letters of two bytes each also pass.
constexpr std::size_t kMinTaskTermBytes = 3;

// `terms` must already be lower case, as task_terms returns them, since only `text` is folded
// here. A term counts once per text however often it occurs, and matches inside longer words:
// "log" hits "catalog".
std::uint64_t hits(std::string_view text, const std::vector<std::string>& terms, std::uint64_t weight) {
    const std::string lower = text::to_lower(text);
    std::uint64_t score = 0;
    for (const std::string& term : terms) {
        if (lower.find(term) != std::string::npos) score += weight;
    }
    return score;
}

void sort_unique(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The first label of a text wins, so the label from the higher-ranked target is kept when several
// targets suggest the same entry.
void dedup_labels(std::vector<std::pair<std::string, Authority>>& labels) {
    std::unordered_set<std::string> seen;
    std::erase_if(labels, [&seen](const auto& entry) { return !seen.insert(entry.first).second; });
}

Authority label_of(const std::vector<std::pair<std::string, Authority>>& labels, const std::string& text,
                   Authority otherwise) {
    const auto found = std::find_if(labels.begin(), labels.end(), [&text](const auto& e) { return e.first == text; });
    return found == labels.end() ? otherwise : found->second;
}

// Runs after deduplication and capping, as it walks the lists left in the pack and uses `labels`
// only for lookup; labels of entries that were cut are never filed.
void file_task_risk_action(const ContextPack& pack, const TaskActionSlice& labels, AuthorityIndex& index) {
    for (const PackHotspot& hotspot : pack.risk.hotspots) index.of(hotspot.authority).push_back("risk.hotspots." + hotspot.file);
    for (const PackFanIn& fan_in : pack.risk.high_fan_in) {
        index.of(fan_in.authority).push_back("risk.high_fan_in." + fan_in.file);
    }
    index.of(pack.risk.cache_scope_authority).push_back("risk.cache_scope");
    for (const std::string& test : pack.action.likely_tests) {
        index.of(Authority::CorvaneDerived).push_back("action.likely_tests." + test);
    }
    for (const std::string& command : pack.action.next_safe_commands) {
        index.of(label_of(labels.command_authorities, command, Authority::CorvaneDerived))
            .push_back("action.next_safe_commands." + command);
    }
    // A gate without a recorded label is filed as a guess, the weaker claim, whereas an unlabelled
    // command counts as derived.
    for (const std::string& gate : pack.action.verification_gates) {
        index.of(label_of(labels.gate_authorities, gate, Authority::SemanticGuess))
            .push_back("action.verification_gates." + gate);
    }
    // An empty gate list is itself reported, so a reader can tell that no gates are known.
    if (pack.action.verification_gates.empty()) index.of(Authority::StaleOrUnknown).push_back("action.verification_gates");
}

}  // namespace

std::vector<std::string> task_terms(std::string_view task) {
    const std::string lower = text::to_lower(task);
    std::vector<std::string> terms;
    std::string piece;
    const auto flush = [&] {
        // The move leaves `piece` in an unspecified state; the clear that follows makes it usable
        // for the next term.
        if (piece.size() >= kMinTaskTermBytes) terms.push_back(std::move(piece));
        piece.clear();
    };
    // There is no step in the loop header because decode_next advances `at` past the character it
    // read.
    for (std::size_t at = 0; at < lower.size();) {
        const char32_t c = text::decode_next(lower, at);
        if (text::is_alphanumeric(c)) {
            text::append_utf8(piece, c);
        } else {
            flush();
        }
    }
    // Text that ends in a letter or digit has no separator after it, so the last term is still
    // pending here.
    flush();
    return terms;
}

// The path weighs most, then exports, then imported names. For the term "login", the path
// src/login.ts gives 5 and an export loginUser gives 3, so the file scores 8.
std::uint64_t file_term_score(const snapshot::FileAnalysis& file, const std::vector<std::string>& terms) {
    std::uint64_t score = hits(file.path, terms, 5);
    for (const snapshot::ExportSymbol& symbol : file.exports) score += hits(symbol.name, terms, 3);
    for (const snapshot::ImportEntry& entry : file.imports) {
        for (const snapshot::ImportSymbol& symbol : entry.symbols) score += hits(symbol.name, terms, 1);
    }
    return score;
}

std::vector<std::string> rank_task_targets(std::string_view task, const snapshot::Snapshot& snapshot) {
    const std::vector<std::string> terms = task_terms(task);
    if (terms.empty()) return {};
    // Ordered by path, so that the stable sort below leaves equal scores in path order.
    std::map<std::string, std::uint64_t> scores;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        const std::uint64_t score = file_term_score(file, terms);
        if (score > 0) scores[file.path] += score;
    }
    if (snapshot.semantic_facts) {
        for (const auto& [key, tags] : snapshot.semantic_facts->idiom_tags) {
            // The part of the key before the first "::" is taken as the file path, and the tag
            // score is added to that file's total. A file can therefore become a target through
            // its tags alone.
            const std::size_t separator = key.find("::");
            if (separator == std::string::npos) continue;
            std::uint64_t score = 0;
            for (const snapshot::IdiomTag& tag : tags) score += hits(tag.name, terms, 2) + hits(tag.reasoning, terms, 1);
            if (score > 0) scores[key.substr(0, separator)] += score;
        }
    }
    std::vector<std::pair<std::string, std::uint64_t>> ranked(scores.begin(), scores.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> targets;
    for (auto& [path, score] : ranked) {
        // Scores are descending here, so the cap keeps the best; files under the minimum are
        // passed over even when there is room.
        if (targets.size() == kTaskTargetCap) break;
        if (score >= kTaskTargetMinScore) targets.push_back(std::move(path));
    }
    return targets;
}

void fill_task_pack(ContextPack& pack, const ContextOptions& request, const snapshot::Snapshot& snapshot,
                    const std::filesystem::path& project_root, const std::vector<IntentRecord>& intents) {
    const std::vector<std::string> targets = rank_task_targets(request.task.value_or(""), snapshot);
    // The pack is left exactly as it was passed in: nothing is appended and no authority is filed.
    if (targets.empty()) {
        platform::write_stderr("No files matched task description above threshold.\n");
        return;
    }
    // Built once and shared by all targets, since these depend on the snapshot and not on the
    // target.
    const SnapshotFileIndex importers = snapshot_file_index(snapshot);
    const ImporterIndex importer_index(snapshot);
    const ImportGraphIndex graph(snapshot);
    const SnapshotFreshness freshness = snapshot_freshness(snapshot, project_root);
    const ActionInputs inputs{snapshot, importers, importer_index, project_root};
    TaskActionSlice labels;
    for (const std::string& target : targets) {
        ContextOptions per_target = request;
        per_target.file = target;
        StructuralSlice structural = build_structural_slice(per_target, snapshot, graph, importers);
        RuntimeSlice runtime = build_runtime_section(per_target, snapshot);
        RiskSlice risk = build_risk_slice({target}, importers, freshness);
        // The action and memory builders read the structural and runtime slices, and this one also
        // the hotspots, so both calls must come before the moves below empty them.
        TaskActionSlice action = build_task_action_slice(per_target, inputs, structural, runtime, risk.hotspots);
        MemorySlice memory = build_memory_slice(structural, runtime, intents);
        append_structural_slice(pack.structural, std::move(structural));
        append_runtime_slice(pack.runtime, std::move(runtime));
        append_risk_slice(pack.risk, std::move(risk));
        append_action_slice(pack.action, std::move(action.slice));
        append_memory_slice(pack.memory, std::move(memory));
        std::move(action.command_authorities.begin(), action.command_authorities.end(),
                  std::back_inserter(labels.command_authorities));
        std::move(action.gate_authorities.begin(), action.gate_authorities.end(),
                  std::back_inserter(labels.gate_authorities));
    }
    normalize_structural_slice(pack.structural);
    normalize_runtime_slice(pack.runtime);
    normalize_risk_slice(pack.risk);
    ActionSlice& action = pack.action;
    // Repeats go first, so that they take no place under the cap. Order is kept, so commands of
    // the best-ranked target come first and, if it supplied three, fill the list.
    dedup_keep_first(action.next_safe_commands);
    if (action.next_safe_commands.size() > kTaskCommandCap) action.next_safe_commands.resize(kTaskCommandCap);
    sort_unique(action.verification_gates);
    sort_unique(action.likely_tests);
    if (action.likely_tests.size() > likely_tests_limit()) action.likely_tests.resize(likely_tests_limit());
    dedup_labels(labels.command_authorities);
    dedup_labels(labels.gate_authorities);
    normalize_memory_slice(pack.memory);

    index_runtime_authority(pack.runtime, pack.authority);
    file_task_risk_action(pack, labels, pack.authority);
    index_memory_authority(pack.memory, pack.authority);
}

}  // namespace corv::analyzer::findings
