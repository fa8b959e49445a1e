#include "findings/barrels/barrel_chaos.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
    // The place of `key`, added with an empty value when new.
    std::size_t place_of(std::string_view key) {
        const std::uint32_t place = places_.number(key);
        if (place == entries_.size()) entries_.emplace_back(key, Value{});
        return place;
    }
    Value& operator[](std::string_view key) { return entries_[place_of(key)].second; }
    Value& at(std::size_t place) { return entries_[place].second; }
    const Value* find(std::string_view key) const {
        const std::optional<std::uint32_t> found = places_.find(key);
        return found ? &entries_[*found].second : nullptr;
    }
    const std::vector<std::pair<std::string_view, Value>>& entries() const { return entries_; }

private:
    text::TextNumbers places_;
    std::vector<std::pair<std::string_view, Value>> entries_;
};

// The edges' ends numbered (in order of first appearance) on every core,
// with what the parts ask of each distinct end once: there are as many
// ends as files, and each is met on several edges.
struct EdgeEnds {
    text::ParallelTextNumbers from;
    text::ParallelTextNumbers to;
    std::vector<bool> from_is_index;                // by importer number
    std::vector<std::uint64_t> external_importers;  // by target number: distinct importers from another folder

    explicit EdgeEnds(const std::vector<snapshot::GraphEdge>& edges)
        : from(text::number_in_parallel(
              edges.size(), [&](std::size_t at) { return std::optional<std::string_view>(edges[at].from); })),
          to(text::number_in_parallel(
              edges.size(), [&](std::size_t at) { return std::optional<std::string_view>(edges[at].to); })) {
        std::vector<std::optional<std::string_view>> from_folder(from.first.size());
        from_is_index.resize(from.first.size());
        for (std::size_t importer = 0; importer < from.first.size(); ++importer) {
            const std::string_view path = edges[from.first[importer]].from;
            from_folder[importer] = paths::parent(path);
            from_is_index[importer] = is_index_file(path);
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // (target, importer), each once
        links.reserve(edges.size());
        for (std::size_t at = 0; at < edges.size(); ++at) links.emplace_back(to.numbers[at], from.numbers[at]);
        std::sort(links.begin(), links.end());
        links.erase(std::unique(links.begin(), links.end()), links.end());
        external_importers.assign(to.first.size(), 0);
        std::optional<std::uint32_t> folder_target;
        std::optional<std::string_view> folder;
        for (const auto& [target, importer] : links) {
            if (folder_target != target) {
                folder_target = target;
                folder = paths::parent(edges[to.first[target]].to);
            }
            const std::optional<std::string_view>& home = from_folder[importer];
            if (home && home != folder) ++external_importers[target];
        }
    }
};

bool has_script_file(const std::vector<snapshot::FileAnalysis>& files) {
    return std::any_of(files.begin(), files.end(), [](const snapshot::FileAnalysis& file) {
        return text::ends_with_any(text::ascii_lower(file.path), {".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs"});
    });
}

std::vector<MissingBarrel> find_missing_barrels(const std::vector<snapshot::FileAnalysis>& files,
                                                const std::vector<snapshot::GraphEdge>& edges, const EdgeEnds& ends) {
    // The targets by text: a member's importers are those of the target it is.
    text::TextNumbers targets(ends.to.first.size());
    for (const std::size_t first : ends.to.first) targets.number(edges[first].to);
    FirstSeenMap<std::vector<std::string_view>> directories;
    for (const snapshot::FileAnalysis& file : files) {
        if (auto directory = paths::parent(file.path)) directories[*directory].push_back(file.path);
    }
    std::vector<MissingBarrel> missing;
    for (const auto& [directory, members] : directories.entries()) {
        if (members.size() == 1 || std::any_of(members.begin(), members.end(), is_index_file)) continue;
        std::uint64_t external = 0;
        for (std::string_view member : members) {
            if (const std::optional<std::uint32_t> target = targets.find(member)) external += ends.external_importers[*target];
        }
        if (external < 3) continue;
        missing.push_back(MissingBarrel{std::string(directory), members.size(), external});
    }
    std::stable_sort(missing.begin(), missing.end(), [](const MissingBarrel& a, const MissingBarrel& b) {
        return a.external_import_count > b.external_import_count;
    });
    return missing;
}

// The chain from `index` through `target`, following only the first target
// of each further index file, never twice through one.
std::vector<std::string_view> walk_chain(std::string_view index, std::string_view target,
                                         const FirstSeenMap<std::vector<std::string_view>>& barrels) {
    std::vector<std::string_view> chain{index};
    std::unordered_set<std::string_view> visited;
    std::string_view current = target;
    bool reached_module = true;
    while (is_index_file(current)) {
        if (!visited.insert(current).second) {
            reached_module = false;
            break;
        }
        chain.push_back(current);
        const std::vector<std::string_view>* next = barrels.find(current);
        if (next == nullptr || next->empty()) {
            reached_module = false;
            break;
        }
        current = next->front();
    }
    if (reached_module && chain.back() != current) chain.push_back(current);
    return chain;
}

std::vector<ReexportChain> find_deep_chains(const std::vector<snapshot::FileAnalysis>& files,
                                           const std::vector<snapshot::GraphEdge>& edges, const EdgeEnds& ends) {
    FirstSeenMap<std::vector<std::string_view>> barrels;
    for (std::size_t at = 0; at < edges.size(); ++at) {
        if (ends.from_is_index[ends.from.numbers[at]]) barrels[edges[at].from].push_back(edges[at].to);
    }
    const FilePathIndex by_path(files);
    std::vector<ReexportChain> chains;
    for (const auto& [index, targets] : barrels.entries()) {
        for (std::string_view target : targets) {
            const std::vector<std::string_view> chain = walk_chain(index, target, barrels);
            if (chain.size() < 3) continue;
            const snapshot::FileAnalysis* file = by_path.find(target);
            if (file == nullptr) continue;
            for (const snapshot::ExportSymbol& symbol : file->exports) {
                chains.push_back(ReexportChain{symbol.name, std::vector<std::string>(chain.begin(), chain.end()),
                                               chain.size() - 1});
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

// Names and specifiers are numbered as they are met (each specifier once
// per import), so that the counting reads numbers only.
std::vector<InconsistentImport> find_inconsistent_imports(const std::vector<snapshot::FileAnalysis>& files) {
    text::TextNumbers names;
    text::TextNumbers sources;
    std::vector<SymbolSources> uses;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> spilled;
    // (spilled list, specifier) -> place in that list, for the lists too
    // long to search in place
    constexpr std::size_t kListLimit = 8;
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
                    spilled.push_back({{symbol.first, symbol.first_uses}});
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
        std::vector<std::pair<std::uint32_t, std::uint64_t>> counts = spilled[symbol.spilled - 1];
        std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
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
    // The three read the records and edges only: each fills its own member.
    // The two over the edges share their ends.
    BarrelChaos chaos;
    const std::function<void()> parts[] = {
        [&] {
            const EdgeEnds ends(edges);
            const std::function<void()> over_edges[] = {
                [&] { chaos.missing_barrels = find_missing_barrels(files, edges, ends); },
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
