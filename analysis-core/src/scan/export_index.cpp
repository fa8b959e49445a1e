#include "scan/export_index.h"

#include <algorithm>
#include <string_view>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/unicode.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer {

namespace {

bool is_declaration_file(std::string_view path) {
    return path.ends_with(".d.ts") || path.ends_with(".d.tsx") || path.ends_with(".d.mts") || path.ends_with(".d.cts");
}

}  // namespace

bool indexes_export(const snapshot::FileAnalysis& record, const snapshot::ExportSymbol& symbol,
                    const ScanContext& context) {
    if (record.language == "shell" && symbol.kind != "function") return false;
    if (record.language == "make" || symbol.kind == "reexport" || symbol.export_type == "default") return false;
    const std::string lowered = text::to_lower(symbol.name);
    if (is_declaration_file(record.path) && lowered == "default") return false;
    if (context.ignored_symbols.contains(lowered)) return false;
    return std::none_of(context.ignored_export_prefixes.begin(), context.ignored_export_prefixes.end(),
                        [&](const std::string& prefix) { return lowered.starts_with(prefix); });
}

std::vector<std::string> indexed_export_names(const snapshot::FileAnalysis& record, const ScanContext& context) {
    std::vector<std::string> names;
    if (is_test_path(record.path)) return names;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        if (indexes_export(record, symbol, context)) names.push_back(symbol.name);
    }
    return names;
}

namespace {

// Below this many names one thread builds the index faster than a pool.
constexpr std::size_t kShardedNames = 1024;
// Names sampled per shard to place the shard boundaries.
constexpr std::size_t kSamplesPerShard = 64;

// Names that split the index into about `shards` runs of equal size: shard k
// holds the names from boundary k - 1 (the first: from the start) up to
// boundary k (the last: to the end). Keys order as the index orders them, so
// the shards in order hold ascending runs of keys. Boundaries come from an
// evenly spread sample of the names; a name that fills most of the sample
// leaves fewer shards.
std::vector<std::string_view> shard_boundaries(
    std::size_t files, std::size_t total, std::size_t shards,
    const std::function<const std::vector<std::string>&(std::size_t)>& names_of) {
    const std::size_t step = std::max<std::size_t>(1, total / (shards * kSamplesPerShard));
    std::vector<std::string_view> sample;
    sample.reserve(total / step + 1);
    for (std::size_t i = 0, seen = 0; i < files; ++i) {
        for (const std::string& name : names_of(i)) {
            if (seen++ % step == 0) sample.push_back(name);
        }
    }
    std::sort(sample.begin(), sample.end());
    std::vector<std::string_view> boundaries;
    for (std::size_t shard = 1; shard < shards; ++shard) {
        const std::string_view boundary = sample[shard * sample.size() / shards];
        if (boundaries.empty() || boundaries.back() < boundary) boundaries.push_back(boundary);
    }
    return boundaries;
}

}  // namespace

ExportIndex build_export_index(std::size_t files,
                               const std::function<const std::vector<std::string>&(std::size_t)>& names_of,
                               const std::function<const std::string&(std::size_t)>& path_of) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < files; ++i) total += names_of(i).size();
    const std::vector<std::string_view> boundaries =
        total < kShardedNames
            ? std::vector<std::string_view>{}
            : shard_boundaries(files, total, std::max<std::size_t>(1, concurrency::default_worker_count()), names_of);
    // Each group of files sorts its names into the shards, then each shard
    // takes its names group by group: file order within every name.
    const std::size_t shards = boundaries.size() + 1;
    const std::size_t groups = shards == 1 ? 1 : concurrency::default_worker_count();
    struct Entry {
        const std::string* name;
        std::size_t file;
    };
    std::vector<std::vector<std::vector<Entry>>> sorted(groups, std::vector<std::vector<Entry>>(shards));
    concurrency::run_indexed_tasks(groups, 0, [&](std::size_t group) {
        for (std::size_t i = group * files / groups, end = (group + 1) * files / groups; i < end; ++i) {
            for (const std::string& name : names_of(i)) {
                const auto shard = std::upper_bound(boundaries.begin(), boundaries.end(), name) - boundaries.begin();
                sorted[group][static_cast<std::size_t>(shard)].push_back(Entry{&name, i});
            }
        }
        return true;
    });
    std::vector<ExportIndex> parts(shards);
    concurrency::run_indexed_tasks(shards, 0, [&](std::size_t shard) {
        ExportIndex& part = parts[shard];
        for (const std::vector<std::vector<Entry>>& group : sorted) {
            for (const Entry& entry : group[shard]) part[*entry.name].push_back(path_of(entry.file));
        }
        return true;
    });
    ExportIndex index = std::move(parts.front());
    for (std::size_t shard = 1; shard < shards; ++shard) {
        while (!parts[shard].empty()) index.insert(index.end(), parts[shard].extract(parts[shard].begin()));
    }
    return index;
}

}  // namespace corv::analyzer
