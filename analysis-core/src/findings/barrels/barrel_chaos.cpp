#include "findings/barrels/barrel_chaos.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/parallel_text_numbers.h"
#include "common/text/text_numbers.h"
#include "common/text/unicode.h"
#include "findings/path_index/path_index.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace {

// Keys in the order of their first appearance, each with its values; the
// keys are numbered in one flat table (there are as many as files).
template <class Value>
class FirstSeenMap {
public:
    // The value of `key`, added empty when new.
    Value& operator[](std::string_view key) {
        const std::uint32_t place = places_.number(key);
        if (place == entries_.size()) entries_.emplace_back(key, Value{});
        return entries_[place].second;
    }
    const std::vector<std::pair<std::string_view, Value>>& entries() const { return entries_; }

private:
    text::TextNumbers places_;
    std::vector<std::pair<std::string_view, Value>> entries_;
};

// What the parts ask of each distinct edge end, worked out once from the
// edge list's numbering: there are as many ends as files, and each is met
// on several edges.
struct EdgeEnds {
    const EdgeEndNumbers& numbered;
    std::vector<bool> is_index;                     // by path
    std::vector<std::uint64_t> external_importers;  // by path: distinct importers from another folder

    EdgeEnds(const std::vector<snapshot::GraphEdge>& edges, const EdgeEndNumbers& numbers) : numbered(numbers) {
        std::vector<std::optional<std::string_view>> folder(numbered.size());
        is_index.resize(numbered.size());
        for (std::uint32_t path = 0; path < numbered.size(); ++path) {
            folder[path] = paths::parent(numbered.text(path));
            is_index[path] = is_index_file(numbered.text(path));
        }
        // The importers of each target (the edges grouped by target), each counted once.
        std::vector<std::uint32_t> start(numbered.size() + 1, 0);
        for (std::size_t at = 0; at < edges.size(); ++at) ++start[numbered.to(at) + 1];
        for (std::size_t path = 0; path < numbered.size(); ++path) start[path + 1] += start[path];
        std::vector<std::uint32_t> importers(edges.size());
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t at = 0; at < edges.size(); ++at) importers[next[numbered.to(at)]++] = numbered.from(at);
        external_importers.assign(numbered.size(), 0);
        constexpr std::uint32_t kNoTarget = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> counted_for(numbered.size(), kNoTarget);  // the target that last counted an importer
        for (std::uint32_t target = 0; target < numbered.size(); ++target) {
            for (std::uint32_t at = start[target]; at < start[target + 1]; ++at) {
                const std::uint32_t importer = importers[at];
                if (std::exchange(counted_for[importer], target) == target) continue;
                const std::optional<std::string_view>& home = folder[importer];
                if (home && home != folder[target]) ++external_importers[target];
            }
        }
    }
};

bool has_script_file(const std::vector<snapshot::FileAnalysis>& files) {
    return std::any_of(files.begin(), files.end(), [](const snapshot::FileAnalysis& file) {
        return text::ends_with_any(text::ascii_lower(file.path), {".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs"});
    });
}

std::vector<MissingBarrel> find_missing_barrels(const std::vector<snapshot::FileAnalysis>& files,
                                                const EdgeEnds& ends) {
    FirstSeenMap<std::vector<std::string_view>> directories;
    for (const snapshot::FileAnalysis& file : files) {
        if (auto directory = paths::parent(file.path)) directories[*directory].push_back(file.path);
    }
    std::vector<MissingBarrel> missing;
    for (const auto& [directory, members] : directories.entries()) {
        if (members.size() == 1 || std::any_of(members.begin(), members.end(), is_index_file)) continue;
        std::uint64_t external = 0;
        for (std::string_view member : members) {
            // A member's importers are those of the edge end it is (none for an importer only).
            if (const std::optional<std::uint32_t> path = ends.numbered.find(member)) {
                external += ends.external_importers[*path];
            }
        }
        if (external < 3) continue;
        missing.push_back(MissingBarrel{std::string(directory), members.size(), external});
    }
    std::stable_sort(missing.begin(), missing.end(), [](const MissingBarrel& a, const MissingBarrel& b) {
        return a.external_import_count > b.external_import_count;
    });
    return missing;
}

// The targets of each index file that imports (by path number), and those
// index files in the order of their first edges.
struct Barrels {
    std::vector<std::uint32_t> order;
    std::vector<std::vector<std::uint32_t>> targets;  // by path
};

// The chain from `index` through `target`, following only the first target
// of each further index file, never twice through one. `visited_in` holds
// by path the walk that last passed it; `walk` is this walk's own mark.
std::vector<std::uint32_t> walk_chain(std::uint32_t index, std::uint32_t target, const Barrels& barrels,
                                      const EdgeEnds& ends, std::vector<std::size_t>& visited_in, std::size_t walk) {
    std::vector<std::uint32_t> chain{index};
    std::uint32_t current = target;
    bool reached_module = true;
    while (ends.is_index[current]) {
        if (std::exchange(visited_in[current], walk) == walk) {
            reached_module = false;
            break;
        }
        chain.push_back(current);
        const std::vector<std::uint32_t>& next = barrels.targets[current];
        if (next.empty()) {
            reached_module = false;
            break;
        }
        current = next.front();
    }
    if (reached_module && chain.back() != current) chain.push_back(current);
    return chain;
}

std::vector<ReexportChain> find_deep_chains(const std::vector<snapshot::FileAnalysis>& files,
                                           const std::vector<snapshot::GraphEdge>& edges, const EdgeEnds& ends) {
    const EdgeEndNumbers& numbered = ends.numbered;
    Barrels barrels{{}, std::vector<std::vector<std::uint32_t>>(numbered.size())};
    for (std::size_t at = 0; at < edges.size(); ++at) {
        const std::uint32_t from = numbered.from(at);
        if (!ends.is_index[from]) continue;
        if (barrels.targets[from].empty()) barrels.order.push_back(from);
        barrels.targets[from].push_back(numbered.to(at));
    }
    std::optional<FilePathIndex> by_path;  // built for the first chain only
    std::vector<ReexportChain> chains;
    constexpr std::size_t kNoWalk = 0;
    std::vector<std::size_t> visited_in(numbered.size(), kNoWalk);
    std::size_t walk = kNoWalk;
    for (const std::uint32_t index : barrels.order) {
        for (const std::uint32_t target : barrels.targets[index]) {
            const std::vector<std::uint32_t> chain = walk_chain(index, target, barrels, ends, visited_in, ++walk);
            if (chain.size() < 3) continue;
            if (!by_path) by_path.emplace(files);
            const snapshot::FileAnalysis* file = by_path->find(numbered.text(target));
            if (file == nullptr) continue;
            std::vector<std::string> paths;
            paths.reserve(chain.size());
            for (const std::uint32_t path : chain) paths.emplace_back(numbered.text(path));
            for (const snapshot::ExportSymbol& symbol : file->exports) {
                chains.push_back(ReexportChain{symbol.name, paths, chain.size() - 1});
            }
        }
    }
    std::stable_sort(chains.begin(), chains.end(),
                     [](const ReexportChain& a, const ReexportChain& b) { return a.depth > b.depth; });
    return chains;
}

// The specifiers one symbol is imported from, in order of first use, with
// their use counts. Most symbols come from one specifier, held in place;
// the others spill into a list of their own.
struct SymbolSources {
    std::uint32_t first = 0;  // the specifier's number
    std::uint64_t first_uses = 0;
    std::size_t spilled = 0;  // 1 + place in the spilled lists; 0 while one specifier
};

// Sorts (specifier, uses) by uses, most first, ties in order of first use.
// Most lists are short: those an insertion sort, which needs no buffer,
// unlike a stable sort.
void most_used_first(std::vector<std::pair<std::uint32_t, std::uint64_t>>& counts) {
    constexpr std::size_t kShortList = 16;
    const auto more_uses = [](const auto& a, const auto& b) { return a.second > b.second; };
    if (counts.size() > kShortList) return std::stable_sort(counts.begin(), counts.end(), more_uses);
    for (std::size_t at = 1; at < counts.size(); ++at) {
        const std::pair<std::uint32_t, std::uint64_t> moved = counts[at];
        std::size_t to = at;
        for (; to > 0 && more_uses(moved, counts[to - 1]); --to) counts[to] = counts[to - 1];
        counts[to] = moved;
    }
}

// Names and specifiers are numbered as they are met (each specifier once
// per import), so that the counting reads numbers only.
std::vector<InconsistentImport> find_inconsistent_imports(const std::vector<snapshot::FileAnalysis>& files) {
    // About as many names and specifiers as files: sized so, the tables
    // seldom grow.
    text::TextNumbers names(files.size());
    text::TextNumbers sources(files.size());
    std::vector<SymbolSources> uses;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> spilled;
    // (spilled list, specifier) -> place in that list, for the lists too
    // long to search in place
    constexpr std::size_t kListLimit = 8;
    // A symbol imported through several specifiers mostly has a few.
    constexpr std::size_t kSpilledRoom = 4;
    std::unordered_map<std::uint64_t, std::size_t> place;
    const auto place_key = [](std::size_t list, std::uint32_t source) {
        return (static_cast<std::uint64_t>(list) << 32) | source;
    };
    const auto place_in = [&](std::size_t list, std::uint32_t source) {
        auto& counts = spilled[list];
        if (counts.size() > kListLimit) {
            const auto [slot, added] = place.try_emplace(place_key(list, source), counts.size());
            if (added) counts.emplace_back(source, 0);
            return slot->second;
        }
        for (std::size_t at = 0; at < counts.size(); ++at) {
            if (counts[at].first == source) return at;
        }
        counts.emplace_back(source, 0);
        if (counts.size() > kListLimit) {
            for (std::size_t at = 0; at < counts.size(); ++at) place.emplace(place_key(list, counts[at].first), at);
        }
        return counts.size() - 1;
    };
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& import : file.imports) {
            if (import.symbols.empty()) continue;
            const std::uint32_t source = sources.number(import.source);
            for (const snapshot::ImportSymbol& symbol_import : import.symbols) {
                const std::uint32_t name = names.number(symbol_import.alias ? std::string_view(*symbol_import.alias)
                                                                            : std::string_view(symbol_import.name));
                if (name == uses.size()) uses.emplace_back();
                SymbolSources& symbol = uses[name];
                if (symbol.first_uses == 0 || (symbol.spilled == 0 && symbol.first == source)) {
                    symbol.first = source;
                    ++symbol.first_uses;
                    continue;
                }
                if (symbol.spilled == 0) {
                    auto& counts = spilled.emplace_back();
                    counts.reserve(kSpilledRoom);
                    counts.emplace_back(symbol.first, symbol.first_uses);
                    symbol.spilled = spilled.size();
                }
                const std::size_t list = symbol.spilled - 1;
                const std::size_t slot = place_in(list, source);
                ++spilled[list][slot].second;
            }
        }
    }
    const auto source_text = [&](std::uint32_t source) { return std::string(sources.text(source)); };
    std::vector<InconsistentImport> inconsistent;
    for (std::uint32_t name = 0; name < uses.size(); ++name) {
        const SymbolSources& symbol = uses[name];
        if (symbol.spilled == 0) continue;
        std::vector<std::pair<std::uint32_t, std::uint64_t>>& counts = spilled[symbol.spilled - 1];
        most_used_first(counts);
        if (std::none_of(counts.begin() + 1, counts.end(), [](const auto& use) { return use.second >= 2; })) continue;
        InconsistentImport entry{std::string(names.text(name)), source_text(counts.front().first), {}};
        for (auto it = counts.begin() + 1; it != counts.end(); ++it) {
            entry.alternative_paths.emplace_back(source_text(it->first), it->second);
        }
        inconsistent.push_back(std::move(entry));
    }
    std::stable_sort(inconsistent.begin(), inconsistent.end(), [](const InconsistentImport& a, const InconsistentImport& b) {
        return a.alternative_paths.size() > b.alternative_paths.size();
    });
    return inconsistent;
}

}  // namespace

bool is_index_file(std::string_view path) {
    const std::optional<std::string_view> name = paths::file_name(path);
    return name && name->starts_with("index.");
}

BarrelChaos analyze_barrels(const snapshot::Snapshot& snapshot) { return analyze_barrels(snapshot.files, snapshot.edges); }

BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges) {
    if (!has_script_file(files)) return {};
    return analyze_barrels(files, edges, EdgeEndNumbers(edges));
}

BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges, const EdgeEndNumbers& numbered) {
    if (!has_script_file(files)) return {};
    // The three read the records and edges only: each fills its own member.
    // The two over the edges share their ends.
    BarrelChaos chaos;
    const std::function<void()> parts[] = {
        [&] {
            const EdgeEnds ends(edges, numbered);
            const std::function<void()> over_edges[] = {
                [&] { chaos.missing_barrels = find_missing_barrels(files, ends); },
                [&] { chaos.deep_chains = find_deep_chains(files, edges, ends); },
            };
            side_by_side::run_steps(over_edges);
        },
        [&] { chaos.inconsistent_paths = find_inconsistent_imports(files); },
    };
    side_by_side::run_steps(parts);
    return chaos;
}

}  // namespace corv::analyzer::findings
