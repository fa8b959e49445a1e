#include "findings/dead_exports/pair_counts.h"

#include <bit>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/text_numbers.h"

namespace corv::analyzer::findings {

PairCounts::Module::Module(std::string_view module_key) : key(module_key) {
    const std::uint64_t module_hash = text::TextNumbers::hash(module_key);
    hash = (module_hash * 0x9e3779b97f4a7c15ULL) ^ (module_hash >> 29);
}

std::uint64_t PairCounts::hash(const Module& module, std::string_view name) {
    return text::TextNumbers::hash(name) ^ module.hash;
}

PairCounts::PairCounts(const std::vector<Uses>& runs) {
    concurrency::run_indexed_tasks(tables_.size(), 0, [&](std::size_t at) {
        Table& table = tables_[at];
        std::size_t uses = 0;
        for (const Uses& run : runs) uses += run.by_table_[at].size();
        table.slots.resize(std::bit_ceil(std::max<std::size_t>(16, uses * 2)));
        const std::size_t mask = table.slots.size() - 1;
        for (const Uses& run : runs) {
            for (const Use& use : run.by_table_[at]) {
                for (std::size_t slot = use.hash & mask;; slot = (slot + 1) & mask) {
                    Slot& place = table.slots[slot];
                    if (place.entry == kEmpty) {
                        place = {use.hash, static_cast<std::uint32_t>(table.entries.size())};
                        table.entries.push_back(use);
                        break;
                    }
                    Use& known = table.entries[place.entry];
                    if (place.hash == use.hash && known.module == use.module && known.name == use.name) {
                        known.count += use.count;
                        break;
                    }
                }
            }
        }
        return true;
    });
}

const PairCounts::Use* PairCounts::find(const Module& module, std::string_view name) const {
    const std::uint64_t pair_hash = hash(module, name);
    const Table& table = tables_[table_of(pair_hash)];
    if (table.slots.empty()) return nullptr;
    const std::size_t mask = table.slots.size() - 1;
    for (std::size_t slot = pair_hash & mask;; slot = (slot + 1) & mask) {
        const Slot& place = table.slots[slot];
        if (place.entry == kEmpty) return nullptr;
        const Use& known = table.entries[place.entry];
        if (place.hash == pair_hash && known.module == module.key && known.name == name) return &known;
    }
}

std::uint64_t PairCounts::count(std::string_view module, std::string_view name) const {
    return find_count(Module(module), name).value_or(0);
}

std::optional<std::uint64_t> PairCounts::find_count(const Module& module, std::string_view name) const {
    const Use* known = find(module, name);
    return known ? std::optional(known->count) : std::nullopt;
}

}  // namespace corv::analyzer::findings
