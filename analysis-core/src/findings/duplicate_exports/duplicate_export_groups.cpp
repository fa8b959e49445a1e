#include "findings/duplicate_exports/duplicate_export_groups.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/text_numbers.h"
#include "findings/duplicate_exports/duplicate_ranking.h"

namespace corv::analyzer::findings {

namespace {

// Names are grouped on every core: the records are read a run of files at
// a time, each export going to the table of its name's hash, then each table
// numbers its own names and chains each name's exports in file order.
constexpr std::size_t kTableBits = 4;
constexpr std::size_t kNameTables = std::size_t{1} << kTableBits;
constexpr std::size_t kFilesPerRun = 512;

struct NamedExport {
    std::string_view name;
    std::uint64_t hash;
    const std::string* path;
};

// A run's exports by table, their names copied side by side: a name that
// many files export (a default export) is compared at each of them, and the
// records' own texts lie far apart.
struct ExportRun {
    struct Placed {
        std::uint32_t offset;  // in `names`
        std::uint32_t size;
        std::uint64_t hash;
        const std::string* path;
    };
    std::string names;
    std::array<std::vector<Placed>, kNameTables> tables;
};

// One table's names that several exports share, each with its exports'
// paths in file order.
struct RepeatedName {
    std::string_view name;
    std::vector<const std::string*> paths;
};

std::vector<RepeatedName> repeated_names(const std::vector<NamedExport>& exports) {
    constexpr std::uint32_t kNone = UINT32_MAX;
    struct Chain {
        std::uint32_t first, last, count;
    };
    text::TextNumbers numbers(exports.size());
    std::vector<Chain> chains;
    std::vector<std::uint32_t> next(exports.size(), kNone);
    for (std::uint32_t at = 0; at < exports.size(); ++at) {
        const std::uint32_t number = numbers.number(exports[at].name, exports[at].hash);
        if (number == chains.size()) {
            chains.push_back({at, at, 1});
            continue;
        }
        Chain& chain = chains[number];
        next[chain.last] = at;
        chain.last = at;
        ++chain.count;
    }
    std::vector<RepeatedName> repeated;
    for (const Chain& chain : chains) {
        // A common name never ranks: its exports are not worth listing.
        if (chain.count < 2 || is_common_duplicate_name(exports[chain.first].name)) continue;
        RepeatedName& named = repeated.emplace_back(RepeatedName{exports[chain.first].name, {}});
        named.paths.reserve(chain.count);
        for (std::uint32_t at = chain.first; at != kNone; at = next[at]) named.paths.push_back(exports[at].path);
    }
    return repeated;
}

}  // namespace

std::vector<reports::RankedDup> rank_duplicate_exports(const std::vector<snapshot::FileAnalysis>& files,
                                                       const std::vector<std::size_t>& members) {
    std::vector<ExportRun> runs(concurrency::block_count(members.size(), kFilesPerRun));
    concurrency::run_in_blocks(members.size(), kFilesPerRun, [&](std::size_t at_run, std::size_t begin, std::size_t end) {
        ExportRun& run = runs[at_run];
        for (std::size_t at = begin; at < end; ++at) {
            const snapshot::FileAnalysis& file = files[members[at]];
            for (const snapshot::ExportSymbol& symbol : file.exports) {
                if (symbol.kind == "reexport") continue;
                const std::uint64_t hash = text::TextNumbers::hash(symbol.name);
                run.tables[hash >> (64 - kTableBits)].push_back({static_cast<std::uint32_t>(run.names.size()),
                                                                static_cast<std::uint32_t>(symbol.name.size()), hash,
                                                                &file.path});
                run.names += symbol.name;
            }
        }
    });
    std::array<std::vector<RepeatedName>, kNameTables> tables;
    concurrency::run_indexed_tasks(kNameTables, 0, [&](std::size_t table) {
        std::size_t count = 0;
        for (const ExportRun& run : runs) count += run.tables[table].size();
        std::vector<NamedExport> exports;
        exports.reserve(count);
        for (const ExportRun& run : runs) {
            for (const ExportRun::Placed& placed : run.tables[table]) {
                exports.push_back({std::string_view(run.names).substr(placed.offset, placed.size), placed.hash, placed.path});
            }
        }
        tables[table] = repeated_names(exports);
        return true;
    });
    std::vector<const RepeatedName*> sorted;
    for (const std::vector<RepeatedName>& table : tables) {
        for (const RepeatedName& named : table) sorted.push_back(&named);
    }
    std::sort(sorted.begin(), sorted.end(), [](const RepeatedName* a, const RepeatedName* b) { return a->name < b->name; });
    std::map<std::string, std::vector<std::string>> repeated;
    for (const RepeatedName* named : sorted) {
        std::vector<std::string>& listed =
            repeated.emplace_hint(repeated.end(), std::string(named->name), std::vector<std::string>{})->second;
        listed.reserve(named->paths.size());
        for (const std::string* path : named->paths) listed.push_back(*path);
    }
    // With no name to rank, the ranking would still read every export for its line.
    if (repeated.empty()) return {};
    return rank_duplicates(repeated, files);
}

}  // namespace corv::analyzer::findings
