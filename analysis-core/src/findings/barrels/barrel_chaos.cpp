#include "findings/barrels/barrel_chaos.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/text_numbers.h"
#include "common/text/unicode.h"
#include "findings/path_index/path_index.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace {

// Ends and files are read a block at a time on every core; small blocks,
// so that the threads that run take the blocks of those still waiting for
// a core.
constexpr std::size_t kPerBlock = 256;

// What the parts ask of each distinct edge end, worked out once from the
// edge list's numbering: there are as many ends as files, and each is met
// on several edges.
struct EdgeEnds {
    const EdgeEndNumbers& numbered;
    std::vector<char> is_index;                     // by path
    std::vector<std::uint64_t> external_importers;  // by path: distinct importers from another folder

    EdgeEnds(const std::vector<snapshot::GraphEdge>& edges, const EdgeEndNumbers& numbers) : numbered(numbers) {
        const std::size_t count = numbered.size();
        std::vector<std::optional<std::string_view>> folder(count);
        is_index.resize(count);
        concurrency::run_in_blocks(count, kPerBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t path = begin; path < end; ++path) {
                const std::string_view text = numbered.text(static_cast<std::uint32_t>(path));
                folder[path] = paths::parent(text);
                is_index[path] = is_index_file(text);
            }
        });
        // The importers of each target (the edges grouped by target), each counted once.
        std::vector<std::uint32_t> start(count + 1, 0);
        for (std::size_t at = 0; at < edges.size(); ++at) ++start[numbered.to(at) + 1];
        for (std::size_t path = 0; path < count; ++path) start[path + 1] += start[path];
        std::vector<std::uint32_t> importers(edges.size());
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t at = 0; at < edges.size(); ++at) importers[next[numbered.to(at)]++] = numbered.from(at);
        external_importers.assign(count, 0);
        concurrency::run_in_blocks(count, kPerBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
            constexpr std::uint32_t kNoTarget = std::numeric_limits<std::uint32_t>::max();
            std::vector<std::uint32_t> counted_for(count, kNoTarget);  // the target that last counted an importer
            for (auto target = static_cast<std::uint32_t>(begin); target < end; ++target) {
                for (std::uint32_t at = start[target]; at < start[target + 1]; ++at) {
                    const std::uint32_t importer = importers[at];
                    if (std::exchange(counted_for[importer], target) == target) continue;
                    const std::optional<std::string_view>& home = folder[importer];
                    if (home && home != folder[target]) ++external_importers[target];
                }
            }
        });
    }
};

bool has_script_file(const std::vector<snapshot::FileAnalysis>& files) {
    return std::any_of(files.begin(), files.end(), [](const snapshot::FileAnalysis& file) {
        return text::ends_with_any(text::ascii_lower(file.path), {".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs"});
    });
}

// Each file's folder, whether it is an index file and its external
// importers (those of the edge end it is, none for an importer only) are
// found on every core; the folders are then numbered in the order first
// met, a file mostly sharing the folder of the one before.
std::vector<MissingBarrel> find_missing_barrels(const std::vector<snapshot::FileAnalysis>& files,
                                                const EdgeEnds& ends) {
    struct Member {
        std::optional<std::string_view> folder;
        bool is_index = false;
        std::uint64_t external = 0;
    };
    std::vector<Member> members(files.size());
    concurrency::run_in_blocks(files.size(), kPerBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            Member& member = members[at];
            member.folder = paths::parent(files[at].path);
            if (!member.folder) continue;
            member.is_index = is_index_file(files[at].path);
            if (const std::optional<std::uint32_t> path = ends.numbered.find(files[at].path)) {
                member.external = ends.external_importers[*path];
            }
        }
    });
    struct Folder {
        std::string_view directory;
        std::uint64_t members = 0;
        std::uint64_t external = 0;
        bool has_index = false;
    };
    std::vector<Folder> folders;
    text::TextNumbers numbers;
    std::uint32_t number = 0;
    const Member* before = nullptr;
    for (const Member& member : members) {
        if (!member.folder) continue;
        if (before == nullptr || *before->folder != *member.folder) {
            number = numbers.number(*member.folder);
            if (number == folders.size()) folders.push_back({.directory = *member.folder});
        }
        before = &member;
        Folder& folder = folders[number];
        ++folder.members;
        folder.external += member.external;
        folder.has_index = folder.has_index || member.is_index;
    }
    std::vector<MissingBarrel> missing;
    for (const Folder& folder : folders) {
        if (folder.members == 1 || folder.has_index || folder.external < 3) continue;
        missing.push_back(MissingBarrel{std::string(folder.directory), folder.members, folder.external});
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

// One name's import as met: the name (the alias when there is one) and the
// specifier, each with its hash, and its place among all the imports met.
struct NamedImport {
    std::string_view name;
    std::uint64_t name_hash;
    std::string_view source;
    std::uint64_t source_hash;
    std::uint64_t place;  // (run << 32) | the import's order within the run
};

// The specifiers of the names given to it, counted in the order met. Names
// and specifiers are numbered as they are met, so that the counting reads
// numbers only.
class SpecifierTally {
public:
    explicit SpecifierTally(std::size_t expected) : names_(expected), sources_(expected) {}

    void count(const NamedImport& import) {
        const std::uint32_t source = sources_.number(import.source, import.source_hash);
        const std::uint32_t name = names_.number(import.name, import.name_hash);
        if (name == uses_.size()) uses_.push_back({.first_place = import.place});
        SymbolSources& symbol = uses_[name];
        if (symbol.first_uses == 0 || (symbol.spilled == 0 && symbol.first == source)) {
            symbol.first = source;
            ++symbol.first_uses;
            return;
        }
        if (symbol.spilled == 0) {
            auto& counts = spilled_.emplace_back();
            counts.reserve(kSpilledRoom);
            counts.emplace_back(symbol.first, symbol.first_uses);
            symbol.spilled = spilled_.size();
        }
        const std::size_t list = symbol.spilled - 1;
        ++spilled_[list][place_in(list, source)].second;
    }

    // The names met through several specifiers of which some other than the
    // most used has two uses or more, each with the place of its first import.
    std::vector<std::pair<std::uint64_t, InconsistentImport>> inconsistent() {
        const auto source_text = [&](std::uint32_t source) { return std::string(sources_.text(source)); };
        std::vector<std::pair<std::uint64_t, InconsistentImport>> found;
        for (std::uint32_t name = 0; name < uses_.size(); ++name) {
            const SymbolSources& symbol = uses_[name];
            if (symbol.spilled == 0) continue;
            std::vector<std::pair<std::uint32_t, std::uint64_t>>& counts = spilled_[symbol.spilled - 1];
            most_used_first(counts);
            if (std::none_of(counts.begin() + 1, counts.end(), [](const auto& use) { return use.second >= 2; })) continue;
            InconsistentImport entry{std::string(names_.text(name)), source_text(counts.front().first), {}};
            for (auto it = counts.begin() + 1; it != counts.end(); ++it) {
                entry.alternative_paths.emplace_back(source_text(it->first), it->second);
            }
            found.emplace_back(symbol.first_place, std::move(entry));
        }
        return found;
    }

private:
    struct SymbolSources {
        std::uint64_t first_place = 0;
        std::uint32_t first = 0;  // the specifier's number
        std::uint64_t first_uses = 0;
        std::size_t spilled = 0;  // 1 + place in the spilled lists; 0 while one specifier
    };
    // Past this many specifiers a list is searched through `place_`.
    static constexpr std::size_t kListLimit = 8;
    // A symbol imported through several specifiers mostly has a few.
    static constexpr std::size_t kSpilledRoom = 4;

    static std::uint64_t place_key(std::size_t list, std::uint32_t source) {
        return (static_cast<std::uint64_t>(list) << 32) | source;
    }

    std::size_t place_in(std::size_t list, std::uint32_t source) {
        auto& counts = spilled_[list];
        if (counts.size() > kListLimit) {
            const auto [slot, added] = place_.try_emplace(place_key(list, source), counts.size());
            if (added) counts.emplace_back(source, 0);
            return slot->second;
        }
        for (std::size_t at = 0; at < counts.size(); ++at) {
            if (counts[at].first == source) return at;
        }
        counts.emplace_back(source, 0);
        if (counts.size() > kListLimit) {
            for (std::size_t at = 0; at < counts.size(); ++at) place_.emplace(place_key(list, counts[at].first), at);
        }
        return counts.size() - 1;
    }

    text::TextNumbers names_;
    text::TextNumbers sources_;
    std::vector<SymbolSources> uses_;
    // Most symbols come from one specifier, held in place; the others spill
    // into a list of their own.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> spilled_;
    // (spilled list, specifier) -> place in that list, for the lists too long
    // to search in place
    std::unordered_map<std::uint64_t, std::size_t> place_;
};

// The imports are read a run of files at a time on every core, each name's
// imports going to the table of its hash; each table then counts its own
// names' specifiers in the order met, and the names come back in the order
// of their first imports.
constexpr std::size_t kImportTableBits = 6;
constexpr std::size_t kImportTables = std::size_t{1} << kImportTableBits;
constexpr std::size_t kFilesPerImportRun = 128;

std::vector<InconsistentImport> find_inconsistent_imports(const std::vector<snapshot::FileAnalysis>& files) {
    using Tables = std::array<std::vector<NamedImport>, kImportTables>;
    std::vector<Tables> runs(concurrency::block_count(files.size(), kFilesPerImportRun));
    concurrency::run_in_blocks(files.size(), kFilesPerImportRun, [&](std::size_t run, std::size_t begin, std::size_t end) {
        std::uint64_t place = static_cast<std::uint64_t>(run) << 32;
        for (std::size_t at = begin; at < end; ++at) {
            for (const snapshot::ImportEntry& import : files[at].imports) {
                if (import.symbols.empty()) continue;
                const std::uint64_t source_hash = text::TextNumbers::hash(import.source);
                for (const snapshot::ImportSymbol& symbol : import.symbols) {
                    const std::string_view name =
                        symbol.alias ? std::string_view(*symbol.alias) : std::string_view(symbol.name);
                    const std::uint64_t name_hash = text::TextNumbers::hash(name);
                    runs[run][name_hash >> (64 - kImportTableBits)].push_back(
                        {name, name_hash, import.source, source_hash, place++});
                }
            }
        }
    });
    std::array<std::vector<std::pair<std::uint64_t, InconsistentImport>>, kImportTables> tables;
    concurrency::run_indexed_tasks(kImportTables, 0, [&](std::size_t table) {
        std::size_t count = 0;
        for (const Tables& run : runs) count += run[table].size();
        SpecifierTally tally(count);
        for (const Tables& run : runs) {
            for (const NamedImport& import : run[table]) tally.count(import);
        }
        tables[table] = tally.inconsistent();
        return true;
    });
    std::vector<std::pair<std::uint64_t, InconsistentImport>> placed;
    for (auto& table : tables) std::move(table.begin(), table.end(), std::back_inserter(placed));
    // Most alternatives first, ties in the order of the names' first imports.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.second.alternative_paths.size() != b.second.alternative_paths.size()) {
            return a.second.alternative_paths.size() > b.second.alternative_paths.size();
        }
        return a.first < b.first;
    });
    std::vector<InconsistentImport> inconsistent;
    inconsistent.reserve(placed.size());
    for (auto& [place, entry] : placed) inconsistent.push_back(std::move(entry));
    return inconsistent;
}

}  // namespace

bool is_index_file(std::string_view path) {
    const std::optional<std::string_view> name = paths::file_name(path);
    return name && name->starts_with("index.");
}

BarrelChaos analyze_barrels(const snapshot::Snapshot& snapshot) { return analyze_barrels(snapshot.files, snapshot.edges); }

namespace {

// The three read the records and edges only: each fills its own member. The
// two over the edges share their ends, from the numbering that `numbered`
// gives them; the one over the records does not wait for it.
BarrelChaos analyze_barrels_over(const std::vector<snapshot::FileAnalysis>& files,
                                 const std::vector<snapshot::GraphEdge>& edges,
                                 const std::function<const EdgeEndNumbers&()>& numbered) {
    if (!has_script_file(files)) return {};
    BarrelChaos chaos;
    const std::function<void()> parts[] = {
        [&] {
            const EdgeEnds ends(edges, numbered());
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

}  // namespace

BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges) {
    std::optional<EdgeEndNumbers> own;
    return analyze_barrels_over(files, edges, [&]() -> const EdgeEndNumbers& { return own.emplace(edges); });
}

BarrelChaos analyze_barrels(const std::vector<snapshot::FileAnalysis>& files,
                            const std::vector<snapshot::GraphEdge>& edges,
                            const std::shared_future<EdgeEndNumbers>& numbered) {
    return analyze_barrels_over(files, edges, [&]() -> const EdgeEndNumbers& { return numbered.get(); });
}

}  // namespace corv::analyzer::findings
