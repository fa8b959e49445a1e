#include "common/text/parallel_text_numbers.h"

#include <algorithm>
#include <array>

#include "common/concurrency/indexed_tasks.h"

namespace corv::text {

namespace {

constexpr std::size_t kIndexesPerRun = 4096;
// The tables are chosen by the hash's top bits: a table's slots use its low ones.
constexpr std::size_t kTableBits = 4;
constexpr std::size_t kTables = std::size_t{1} << kTableBits;
// Texts repeat: a table starts with room for this share of its indexes.
constexpr std::size_t kIndexesPerExpectedText = 4;

std::size_t table_of(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kTableBits)); }

// The texts and their hashes by index, and by run, by table: the run's
// indexes that have a text of that table, in order.
struct ByTable {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string_view> texts;
    std::vector<std::array<std::vector<std::size_t>, kTables>> with_text;

    std::size_t indexes_of(std::size_t table) const {
        std::size_t indexes = 0;
        for (const auto& run : with_text) indexes += run[table].size();
        return indexes;
    }
};

ByTable split_by_table(std::size_t count, const std::function<std::optional<HashedText>(std::size_t)>& hashed_text_of) {
    ByTable split{std::vector<std::uint64_t>(count), std::vector<std::string_view>(count),
                  std::vector<std::array<std::vector<std::size_t>, kTables>>(
                      concurrency::block_count(count, kIndexesPerRun))};
    concurrency::run_in_blocks(count, kIndexesPerRun, [&](std::size_t run, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            if (const std::optional<HashedText> text = hashed_text_of(at)) {
                split.texts[at] = text->text;
                split.hashes[at] = text->hash;
                split.with_text[run][table_of(text->hash)].push_back(at);
            }
        }
    });
    return split;
}

}  // namespace

std::optional<std::uint32_t> ParallelTextNumbers::find(std::string_view text) const {
    if (tables_.empty()) return std::nullopt;
    const std::uint64_t hash = TextNumbers::hash(text);
    const std::size_t table = table_of(hash);
    const std::optional<std::uint32_t> own = tables_[table].find(text, hash);
    if (!own) return std::nullopt;
    return joined_[table][*own];
}

ParallelTextNumbers number_in_parallel(std::size_t count,
                                       const std::function<std::optional<std::string_view>(std::size_t)>& text_of) {
    const ByTable split = split_by_table(count, [&](std::size_t at) -> std::optional<HashedText> {
        const std::optional<std::string_view> text = text_of(at);
        if (!text) return std::nullopt;
        return HashedText{*text, TextNumbers::hash(*text)};
    });
    const std::vector<std::uint64_t>& hashes = split.hashes;
    const std::vector<std::string_view>& texts = split.texts;
    const auto& with_text = split.with_text;
    const std::size_t runs = with_text.size();

    // Each table numbers its own texts, in index order; `numbers` holds the
    // table's own number until the tables are joined, and each text's first
    // index is marked (tables mark distinct indexes).
    ParallelTextNumbers result;
    result.numbers.assign(count, ParallelTextNumbers::kNone);
    std::vector<char> is_first(count, 0);
    std::vector<std::size_t> distinct(kTables, 0);
    result.tables_.resize(kTables);
    concurrency::run_indexed_tasks(kTables, 0, [&](std::size_t table) {
        TextNumbers& numbers = result.tables_[table];
        numbers = TextNumbers(split.indexes_of(table) / kIndexesPerExpectedText);
        // Counted here, not in `distinct`: the tables' counts share a cache line.
        std::size_t own_distinct = 0;
        for (const auto& run : with_text) {
            for (const std::size_t at : run[table]) {
                const std::uint32_t number = numbers.number(texts[at], hashes[at]);
                if (number == own_distinct) {
                    ++own_distinct;
                    is_first[at] = 1;
                }
                result.numbers[at] = number;
            }
        }
        distinct[table] = own_distinct;
        return true;
    });

    // In index order, each text's first index gives it the next number.
    result.joined_.resize(kTables);
    for (std::size_t table = 0; table < kTables; ++table) result.joined_[table].resize(distinct[table]);
    for (std::size_t at = 0; at < count; ++at) {
        if (!is_first[at]) continue;
        result.joined_[table_of(hashes[at])][result.numbers[at]] = static_cast<std::uint32_t>(result.first.size());
        result.first.push_back(at);
    }
    concurrency::run_indexed_tasks(runs, 0, [&](std::size_t run) {
        for (std::size_t table = 0; table < kTables; ++table) {
            const std::vector<std::uint32_t>& joined = result.joined_[table];
            for (const std::size_t at : with_text[run][table]) result.numbers[at] = joined[result.numbers[at]];
        }
        return true;
    });
    return result;
}

std::vector<std::vector<std::size_t>> repeated_texts_in_parallel(
    std::size_t count, const std::function<std::optional<HashedText>(std::size_t)>& hashed_text_of) {
    const ByTable split = split_by_table(count, hashed_text_of);

    // Each table numbers its own texts in index order, counts each text's
    // indexes, then lists those of the texts met more than once.
    std::array<std::vector<std::vector<std::size_t>>, kTables> repeated;
    concurrency::run_indexed_tasks(kTables, 0, [&](std::size_t table) {
        const std::size_t indexes = split.indexes_of(table);
        TextNumbers numbers(indexes / kIndexesPerExpectedText);
        std::vector<std::uint32_t> number_of;  // by the table's own indexes, in order
        number_of.reserve(indexes);
        std::vector<std::uint32_t> met;  // by number: how many indexes have the text
        for (const auto& run : split.with_text) {
            for (const std::size_t at : run[table]) {
                const std::uint32_t number = numbers.number(split.texts[at], split.hashes[at]);
                if (number == met.size()) met.push_back(0);
                ++met[number];
                number_of.push_back(number);
            }
        }
        std::vector<std::uint32_t> group_of(met.size(), ParallelTextNumbers::kNone);
        std::vector<std::vector<std::size_t>>& groups = repeated[table];
        std::size_t own = 0;
        for (const auto& run : split.with_text) {
            for (const std::size_t at : run[table]) {
                const std::uint32_t number = number_of[own++];
                if (met[number] < 2) continue;
                if (group_of[number] == ParallelTextNumbers::kNone) {
                    group_of[number] = static_cast<std::uint32_t>(groups.size());
                    groups.emplace_back().reserve(met[number]);
                }
                groups[group_of[number]].push_back(at);
            }
        }
        return true;
    });

    std::vector<std::vector<std::size_t>> groups;
    for (std::vector<std::vector<std::size_t>>& own : repeated) {
        for (std::vector<std::size_t>& group : own) groups.push_back(std::move(group));
    }
    // No two groups share an index, so their first indexes order them.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

}  // namespace corv::text
