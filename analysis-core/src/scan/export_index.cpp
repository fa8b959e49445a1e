#include "scan/export_index.h"

#include <algorithm>
#include <array>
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
constexpr std::size_t kShardedNames = 4096;

// Keys order by their bytes taken as unsigned, so a name's first byte (none
// for the empty name, which comes first) tells the shard, and the shards in
// order hold ascending runs of keys.
std::size_t first_byte(const std::string& name) { return name.empty() ? 0 : static_cast<unsigned char>(name[0]); }

}  // namespace

ExportIndex build_export_index(std::size_t files,
                               const std::function<const std::vector<std::string>&(std::size_t)>& names_of,
                               const std::function<const std::string&(std::size_t)>& path_of) {
    std::array<std::size_t, 256> by_first_byte{};
    std::size_t total = 0;
    for (std::size_t i = 0; i < files; ++i) {
        for (const std::string& name : names_of(i)) ++by_first_byte[first_byte(name)];
        total += names_of(i).size();
    }
    // Shard boundaries by first byte, about equal in names.
    const std::size_t shards = total < kShardedNames ? 1 : std::max<std::size_t>(1, concurrency::default_worker_count());
    std::array<std::size_t, 256> shard_of{};
    for (std::size_t byte = 0, seen = 0; byte < 256; ++byte) {
        shard_of[byte] = std::min(shards - 1, seen * shards / std::max<std::size_t>(total, 1));
        seen += by_first_byte[byte];
    }
    std::vector<ExportIndex> parts(shards);
    concurrency::run_indexed_tasks(shards, 0, [&](std::size_t shard) {
        ExportIndex& part = parts[shard];
        for (std::size_t i = 0; i < files; ++i) {
            for (const std::string& name : names_of(i)) {
                if (shard_of[first_byte(name)] == shard) part[name].push_back(path_of(i));
            }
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
