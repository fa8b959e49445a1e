#include "common/text/parallel_text_numbers.h"

#include <algorithm>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/text_numbers.h"

namespace corv::text {

namespace {

constexpr std::size_t kIndexesPerRun = 4096;
// The tables are chosen by the hash's top bits: a table's slots use its low ones.
constexpr std::size_t kTableBits = 4;
constexpr std::size_t kTables = std::size_t{1} << kTableBits;

std::size_t table_of(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kTableBits)); }

}  // namespace

ParallelTextNumbers number_in_parallel(std::size_t count,
                                       const std::function<std::optional<std::string_view>(std::size_t)>& text_of) {
    std::vector<std::uint64_t> hashes(count);
    std::vector<std::string_view> texts(count);
    const std::size_t runs = (count + kIndexesPerRun - 1) / kIndexesPerRun;
    std::vector<std::vector<std::size_t>> with_text(runs);  // by run: its indexes that have a text
    concurrency::run_indexed_tasks(runs, 0, [&](std::size_t run) {
        const std::size_t end = std::min(count, (run + 1) * kIndexesPerRun);
        for (std::size_t at = run * kIndexesPerRun; at < end; ++at) {
            if (const std::optional<std::string_view> text = text_of(at)) {
                texts[at] = *text;
                hashes[at] = TextNumbers::hash(*text);
                with_text[run].push_back(at);
            }
        }
        return true;
    });

    // Each table numbers its own texts, in index order; `numbers` holds the
    // table's own number until the tables are joined.
    ParallelTextNumbers result;
    result.numbers.assign(count, ParallelTextNumbers::kNone);
    std::vector<std::vector<std::size_t>> firsts(kTables);  // by table, by its own number
    concurrency::run_indexed_tasks(kTables, 0, [&](std::size_t table) {
        TextNumbers numbers;
        for (const std::vector<std::size_t>& run : with_text) {
            for (const std::size_t at : run) {
                if (table_of(hashes[at]) != table) continue;
                const std::uint32_t number = numbers.number(texts[at], hashes[at]);
                if (number == firsts[table].size()) firsts[table].push_back(at);
                result.numbers[at] = number;
            }
        }
        return true;
    });

    // In index order, each text's first index gives it the next number.
    std::vector<std::vector<std::uint32_t>> joined(kTables);
    for (std::size_t table = 0; table < kTables; ++table) joined[table].resize(firsts[table].size());
    for (const std::vector<std::size_t>& run : with_text) {
        for (const std::size_t at : run) {
            const std::size_t table = table_of(hashes[at]);
            const std::uint32_t own = result.numbers[at];
            if (firsts[table][own] != at) continue;
            joined[table][own] = static_cast<std::uint32_t>(result.first.size());
            result.first.push_back(at);
        }
    }
    concurrency::run_indexed_tasks(runs, 0, [&](std::size_t run) {
        for (const std::size_t at : with_text[run]) result.numbers[at] = joined[table_of(hashes[at])][result.numbers[at]];
        return true;
    });
    return result;
}

}  // namespace corv::text
