/*
 * Finds names exported from two or more places and judges whether the places are duplicates,
 * mirrors or mere namesakes. The export index is grouped by name, and groups explained by
 * framework conventions or made of methods alone are dropped. The rest become candidates, and the
 * sources are read once for all of them to drop those whose export line is a comment. Only the
 * survivors get fingerprints, a similarity, a canonical location and a class, in that order,
 * because the class depends on the similarity. The twins with the most locations come first.
 */
#include "findings/twins/exact_twins.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/text/matching.h"
#include "common/text/parallel_text_numbers.h"
#include "common/text/unicode.h"
#include "findings/path_index/path_index.h"
#include "findings/twins/export_index.h"
#include "findings/twins/ignored_twin_names.h"
#include "support/project_files.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// What makes a file a route file of each framework (path lower-cased), and
// the exports such files must have.
struct RouteConvention {
    // Receives the whole path already lower-cased, so the patterns must be written in lower case;
    // the export names are compared as typed.
    bool (*is_route_file)(std::string_view lowered);
    std::vector<std::string_view> names;
};

const RouteConvention& convention_of(FrontendFramework framework) {
    // The enum value is the index into this table, so the entries must stay in the order in which
    // `FrontendFramework` numbers its values.
    static const std::array<RouteConvention, 5> conventions = {{
        {[](std::string_view p) {
             // "src/routes/blog/+page.ts" passes; the same file name outside a "routes" directory
             // does not.
             return has_dir_segment(p, "routes") && text::contains_any(p, {"+server.", "+page.", "+layout."});
         },
         {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD", "load"}},
        {[](std::string_view p) {
             return (has_dir_segment(p, "app") && (text::contains(p, "/route.") || p.starts_with("route."))) ||
                    (has_dir_segment(p, "pages") && !text::contains(p, "_app.") && !text::contains(p, "_document."));
         },
         {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD"}},
        {[](std::string_view p) {
             return (has_dir_segment(p, "server") && has_dir_segment(p, "api")) || has_dir_segment(p, "pages");
         },
         {"default", "get", "post", "put", "patch", "delete"}},
        {[](std::string_view p) { return has_dir_segment(p, "routes"); },
         {"loader", "action", "default", "headers", "meta", "links"}},
        {[](std::string_view p) { return has_dir_segment(p, "pages"); }, {"get", "post", "put", "patch", "del", "all"}},
    }};
    // A value past the last framework is taken as the last one.
    const auto index = std::min(static_cast<std::size_t>(framework), conventions.size() - 1);
    return conventions[index];
}

bool is_convention_location(const std::vector<FrontendFramework>& frameworks, std::string_view path,
                            std::string_view name) {
    return std::any_of(frameworks.begin(), frameworks.end(),
                       [&](FrontendFramework framework) { return is_convention_export(framework, path, name); });
}

// Borrows its name and entries from the index, which must stay alive and unchanged while groups
// are in use.
struct Group {
    std::string_view name;
    std::vector<const ExportIndexEntry*> entries;
};

// A hint for speed only: changing it does not change the result.
constexpr std::size_t kFetchAhead = 8;

// The index entries by name, for the names with two or more entries (the
// others form no twin), names in order of their first entry. Re-exports and
// ignored names are left out; the names go by the index's hashes, so that a
// name's text is read only where its hash meets another's.
std::vector<Group> group_by_name(const std::vector<ExportIndexEntry>& index) {
    // Each inner list holds the index positions of one repeated name. The callback only reads
    // shared data, which it must keep to, as the helper works in parallel.
    const std::vector<std::vector<std::size_t>> repeated =
        text::repeated_texts_in_parallel(index.size(), [&](std::size_t i) -> std::optional<text::HashedText> {
            // The kinds lie in the records, far apart; the indexes come in
            // order, so those a few entries on are fetched meanwhile.
            if (i + kFetchAhead < index.size()) __builtin_prefetch(index[i + kFetchAhead].kind.data());
            const ExportIndexEntry& entry = index[i];
            if (text::is_one_of(entry.kind, {"__all__", "reexport", "re-export"}) ||
                is_ignored_twin_name(entry.name, entry.name_hash)) {
                return std::nullopt;
            }
            return text::HashedText{entry.name, entry.name_hash};
        });
    std::vector<Group> groups(repeated.size());
    for (std::size_t group = 0; group < repeated.size(); ++group) {
        groups[group].name = index[repeated[group].front()].name;
        groups[group].entries.reserve(repeated[group].size());
        for (const std::size_t at : repeated[group]) groups[group].entries.push_back(&index[at]);
    }
    return groups;
}

// The bare "*" is for the inner lines of a block comment, which have no opening mark of their own.
bool is_comment_line(std::string_view line) {
    const std::string_view trimmed = text::trim(line);
    return text::starts_with_any(trimmed, {"//", "/*", "#", "*"});
}

// The candidates whose export line, at some location, is a comment. Each
// file is read once, for all the lines the candidates ask of it.
std::vector<bool> commented_out(const std::vector<ExactTwin>& candidates, const std::vector<fs::path>& roots) {
    std::vector<bool> dropped(candidates.size(), false);
    // Without roots no source can be found, so no candidate is dropped.
    if (roots.empty()) return dropped;
    // The keys are views of the paths held by `candidates`, which stays untouched while the map
    // lives.
    std::map<std::string_view, std::vector<std::pair<std::uint64_t, std::size_t>>> asked;  // path -> (line, group)
    for (std::size_t group = 0; group < candidates.size(); ++group) {
        for (const TwinLocation& location : candidates[group].locations) {
            asked[location.file_path].emplace_back(std::max<std::uint64_t>(location.line, 1), group);
        }
    }
    for (auto& [path, lines] : asked) {
        // One commented location is enough to drop a candidate, so those dropped through an
        // earlier file ask nothing more, and a file nobody asks about is not read.
        std::erase_if(lines, [&](const auto& wanted) { return dropped[wanted.second]; });
        if (lines.empty()) continue;
        const fs::path* root = recorded_root_of(roots, path);
        if (root == nullptr) continue;
        const std::optional<std::string> source = read_project_file(*root, path);
        // A file with no root or that cannot be read says nothing about its candidates; they stay.
        if (!source) continue;
        std::sort(lines.begin(), lines.end());
        std::string_view rest = *source;
        std::uint64_t number = 1;
        std::size_t next = 0;
        while (next < lines.size()) {
            const std::size_t feed = rest.find('\n');
            std::string_view line = rest.substr(0, feed);
            if (line.ends_with('\r')) line.remove_suffix(1);
            const bool comment = is_comment_line(line);
            for (; next < lines.size() && lines[next].first == number; ++next) {
                if (comment) dropped[lines[next].second] = true;
            }
            // The text has ended; questions about lines beyond it stay open and drop nothing.
            if (feed == std::string_view::npos) break;
            rest.remove_prefix(feed + 1);
            ++number;
        }
    }
    return dropped;
}

bool takes_fingerprint(std::string_view kind) {
    return text::is_one_of(kind, {"var", "decl", "const", "named", "function"});
}

// Sums up the types in a function's signature, parameters before the bar and returns after it,
// each side sorted. Parameters `string` and `number` with return type `bool` give
// "number,string|bool", so the order of the parameters makes no difference. Nothing comes back
// when the file records no signature use under this name.
std::optional<std::string> fingerprint_of(const snapshot::FileAnalysis& file, std::string_view name) {
    std::vector<std::string_view> params;
    std::vector<std::string_view> returns;
    for (const snapshot::SignatureUse& use : file.signature_uses) {
        // Any usage other than a return type counts as a parameter.
        if (use.function != name) continue;
        (use.usage == snapshot::SignatureUsage::return_type ? returns : params).push_back(use.type_name);
    }
    if (params.empty() && returns.empty()) return std::nullopt;
    std::sort(params.begin(), params.end());
    std::sort(returns.begin(), returns.end());
    std::string fingerprint;
    for (std::size_t i = 0; i < params.size(); ++i) (fingerprint += i ? "," : "") += params[i];
    fingerprint += '|';
    for (std::size_t i = 0; i < returns.size(); ++i) (fingerprint += i ? "," : "") += returns[i];
    return fingerprint;
}

// Marks the location with the most importers; on a tie the shorter path wins, then the earlier
// location. Importers 3, 5, 5 with path lengths 20, 30, 25 mark the third. The list must not be
// empty, which holds for groups of two or more.
void pick_canonical(std::vector<TwinLocation>& locations) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < locations.size(); ++i) {
        const TwinLocation& a = locations[i];
        const TwinLocation& b = locations[best];
        if (a.import_count > b.import_count ||
            (a.import_count == b.import_count && a.file_path.size() < b.file_path.size())) {
            best = i;
        }
    }
    locations[best].is_canonical = true;
}

TwinClassification classify(const ExactTwin& twin) {
    std::set<std::string_view> kinds;
    bool bridge = false;
    bool client = false;
    for (const TwinLocation& location : twin.locations) {
        kinds.insert(location.kind);
        // The two flags may come from different locations; it is the pair of sides that makes a
        // mirror.
        bridge = bridge || text::contains_any(location.file_path, {"/ffi/", "/bindings/"});
        client = client || text::contains_any(location.file_path, {"/ipc/", "/client/", "ipc_client"});
    }
    // Decided before the similarity is looked at, so a bridge and its client with one common kind
    // are a mirror however much their signatures differ.
    if (bridge && client) return kinds.size() <= 1 ? TwinClassification::Mirror : TwinClassification::Namesake;
    if (kinds.size() > 1) return TwinClassification::Namesake;
    // A similarity of 0.33 makes a namesake, exactly 0.4 does not. Without a similarity, locations
    // of one kind count as duplicates.
    if (twin.signature_similarity && *twin.signature_similarity < 0.4F) return TwinClassification::Namesake;
    return TwinClassification::Duplicate;
}

// Fingerprints interned: one sorted token list per distinct text.
struct InternedFingerprints {
    std::vector<std::size_t> ids;                   // per fingerprint, in order
    std::vector<std::vector<std::size_t>> tokens;   // per distinct text: sorted distinct token ids
};

// Replaces texts by numbers so that comparing pairs needs no string work. "a|b", "a|b", "b|c" give
// the ids 0, 0, 1 and the token lists {0, 1} and {1, 2}. The maps hold views into `fingerprints`,
// but only numbers leave the function.
InternedFingerprints intern(const std::vector<std::string>& fingerprints) {
    InternedFingerprints interned;
    std::unordered_map<std::string_view, std::size_t> text_ids;
    std::unordered_map<std::string_view, std::size_t> token_ids;
    for (const std::string& fingerprint : fingerprints) {
        auto [slot, added] = text_ids.try_emplace(fingerprint, interned.tokens.size());
        interned.ids.push_back(slot->second);
        if (!added) continue;
        std::vector<std::size_t>& tokens = interned.tokens.emplace_back();
        std::string_view rest = fingerprint;
        while (true) {
            const std::size_t cut = rest.find_first_of("|,");
            const std::string_view token = rest.substr(0, cut);
            // The next id is the size of the map before the insertion. Empty tokens arise when one
            // side of the bar is empty, as in "|bool", and are skipped.
            if (!token.empty()) tokens.push_back(token_ids.try_emplace(token, token_ids.size()).first->second);
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + 1);
        }
        std::sort(tokens.begin(), tokens.end());
        // `jaccard` needs sorted lists without repeats. A type used both as parameter and as
        // return becomes one token here.
        tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    }
    return interned;
}

// Shared tokens divided by all distinct tokens, counted in one walk over two sorted lists. {0, 1}
// and {1, 2} share one of three, which gives 0.33. Two empty lists count as equal, which also
// avoids dividing 0 by 0.
float jaccard(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
    if (a.empty() && b.empty()) return 1.0F;
    std::size_t both = 0;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) {
            ++both, ++i, ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    const std::size_t either = a.size() + b.size() - both;
    return static_cast<float>(both) / static_cast<float>(either);
}

}  // namespace

// Matches whole directory names only: "pages/a.ts" and "src/pages/a.ts" have the segment "pages",
// while "mypages/a.ts" and a path that ends in "/pages" do not.
bool has_dir_segment(std::string_view path, std::string_view segment) {
    const std::string inner = "/" + std::string(segment) + "/";
    return text::contains(path, inner) || (path.starts_with(segment) && path.substr(segment.size()).starts_with('/'));
}

bool is_convention_export(FrontendFramework framework, std::string_view path, std::string_view name) {
    const RouteConvention& convention = convention_of(framework);
    // The name is tested first, which spares most paths the lower-cased copy.
    return text::is_one_of(name, convention.names) && convention.is_route_file(text::to_lower(path));
}

std::optional<float> fingerprint_similarity(const std::vector<std::string>& fingerprints) {
    // Fewer than two fingerprints form no pair, and the mean below would divide by zero.
    if (fingerprints.size() < 2) return std::nullopt;
    const InternedFingerprints interned = intern(fingerprints);
    // Pairs of distinct texts repeat when many locations share few texts;
    // their similarity is kept while the table stays small.
    const std::size_t distinct = interned.tokens.size();
    constexpr std::size_t kMemoLimit = 1024;
    // -1 marks a pair not yet computed, as no similarity is negative. Up to 1024 distinct texts
    // the table takes at most 4 MiB of floats; beyond that it stays empty and each pair of
    // different texts is computed anew.
    std::vector<float> memo(distinct <= kMemoLimit ? distinct * distinct : 0, -1.0F);
    auto pair_similarity = [&](std::size_t a, std::size_t b) {
        if (a == b) return 1.0F;
        if (memo.empty()) return jaccard(interned.tokens[a], interned.tokens[b]);
        // The similarity is symmetric, so both orders of a pair share the slot with the smaller id
        // as row.
        float& slot = memo[std::min(a, b) * distinct + std::max(a, b)];
        if (slot < 0.0F) slot = jaccard(interned.tokens[a], interned.tokens[b]);
        return slot;
    };
    // The pairs in their order: a 32-bit sum depends on it.
    float sum = 0.0F;
    std::size_t pairs = 0;
    // Every pair of locations counts, not every pair of distinct texts: the ids 0, 0, 1 with a
    // similarity of 0.33 between 0 and 1 give (1 + 0.33 + 0.33) / 3, about 0.56.
    for (std::size_t i = 0; i < interned.ids.size(); ++i) {
        for (std::size_t j = i + 1; j < interned.ids.size(); ++j) {
            sum += pair_similarity(interned.ids[i], interned.ids[j]);
            ++pairs;
        }
    }
    return sum / static_cast<float>(pairs);
}

std::vector<ExactTwin> find_exact_twins(const std::vector<snapshot::FileAnalysis>& files, bool include_tests,
                                        const std::vector<FrontendFramework>& frameworks,
                                        const std::vector<fs::path>& recorded_roots) {
    return find_exact_twins(files, index_exports_by_symbol(files, include_tests), frameworks, recorded_roots);
}

std::vector<ExactTwin> find_exact_twins(const std::vector<snapshot::FileAnalysis>& files,
                                        const std::vector<ExportIndexEntry>& index,
                                        const std::vector<FrontendFramework>& frameworks,
                                        const std::vector<fs::path>& recorded_roots) {
    std::vector<ExactTwin> candidates;
    for (const Group& group : group_by_name(index)) {
        // The whole group must lie in convention places; a single entry elsewhere keeps all its
        // locations in the twin.
        if (!frameworks.empty() &&
            std::all_of(group.entries.begin(), group.entries.end(), [&](const ExportIndexEntry* entry) {
                return is_convention_location(frameworks, entry->file_path, group.name);
            })) {
            continue;
        }
        // Only groups made of methods alone go; a method that shares its name with another kind of
        // export stays.
        if (std::all_of(group.entries.begin(), group.entries.end(),
                        [](const ExportIndexEntry* entry) { return entry->kind == "method"; })) {
            continue;
        }
        ExactTwin& twin = candidates.emplace_back();
        twin.name = group.name;
        for (const ExportIndexEntry* entry : group.entries) {
            twin.locations.push_back(
                TwinLocation{std::string(entry->file_path), entry->line, std::string(entry->kind),
                             entry->import_count, false, std::nullopt});
        }
    }

    const std::vector<bool> dropped = commented_out(candidates, recorded_roots);
    std::optional<FilePathIndex> by_path;  // built for the first fingerprint only
    std::vector<ExactTwin> twins;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // `dropped` runs parallel to `candidates`, so the two must keep the same order and length
        // until this loop is done.
        if (dropped[i]) continue;
        ExactTwin& twin = twins.emplace_back(std::move(candidates[i]));
        std::vector<std::string> fingerprints;
        for (TwinLocation& location : twin.locations) {
            if (!takes_fingerprint(location.kind)) continue;
            if (!by_path) by_path.emplace(files);
            const snapshot::FileAnalysis* file = by_path->find(location.file_path);
            if (file == nullptr) continue;
            location.signature_fingerprint = fingerprint_of(*file, twin.name);
            // The similarity covers only the locations that yielded a fingerprint; with one or
            // none of them the twin has no similarity.
            if (location.signature_fingerprint) fingerprints.push_back(*location.signature_fingerprint);
        }
        twin.signature_similarity = fingerprint_similarity(fingerprints);
        pick_canonical(twin.locations);
        twin.classification = classify(twin);
    }
    // Being stable, the sort leaves twins with equally many locations in the order in which their
    // names first appear in the index.
    std::stable_sort(twins.begin(), twins.end(),
                     [](const ExactTwin& a, const ExactTwin& b) { return a.locations.size() > b.locations.size(); });
    return twins;
}

}  // namespace corv::analyzer::findings
