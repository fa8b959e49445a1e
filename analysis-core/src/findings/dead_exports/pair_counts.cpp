/*
 * Merges the uses gathered by several runs into 16 hash tables, one task per table, and answers
 * lookups from them. A use already lies in the bucket of its table, picked by the top four bits of
 * its module hash, so a task reads all runs but writes one table. Filling goes over the uses twice
 * in the same order, first to number the modules, then to place and sum their names. A lookup
 * finds the module by linear probing and then searches its sorted names.
 */
#include "findings/dead_exports/pair_counts.h"

#include <algorithm>
#include <bit>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/same_bytes.h"

namespace corv::analyzer::findings {

PairCounts::Entry::Entry(std::uint64_t name_hash, std::string_view text, const Head& held, std::uint64_t uses)
    : hash(name_hash), name(text), count(uses), head(held) {}

// By hash, then size, then text: a short name is compared in the copy
// kept beside it, not in the records.
bool PairCounts::Entry::before(const Entry& other) const {
    if (hash != other.hash) return hash < other.hash;
    if (name.size() != other.name.size()) return name.size() < other.name.size();
    // A name of up to 16 bytes lies whole in the head, so just the longer ones need the full text.
    // The sizes are equal by now, so one test serves both sides.
    if (name.size() > kHeld) return name < other.name;
    return std::string_view(head.data(), name.size()) < std::string_view(other.head.data(), name.size());
}

bool PairCounts::Entry::names(std::uint64_t name_hash, std::string_view text) const {
    if (hash != name_hash || name.size() != text.size()) return false;
    if (text.size() <= kHeld) return text::same_bytes(head.data(), text.data(), text.size());
    return name.data() == text.data() || text::same_text(name, text);
}

void PairCounts::grow(std::vector<Slot>& slots) {
    std::vector<Slot> old = std::move(slots);
    // Doubling keeps the size a power of two, which the mask relies on, so the slots must not be
    // empty on entry. The modules are distinct and their hashes are stored, so no key is compared
    // while they move.
    slots.assign(old.size() * 2, Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.module == kEmpty) continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].module != kEmpty) at = (at + 1) & mask;
        slots[at] = slot;
    }
}

PairCounts::PairCounts(const std::vector<Uses>& runs) {
    concurrency::run_indexed_tasks(tables_.size(), 0, [&](std::size_t at) {
        fill(tables_[at], runs, at);
        return true;
    });
}

// The modules first, each use's module noted and its names counted; then
// the names laid out module by module, sorted and their counts summed.
// The keys are copied side by side: a use's key is compared with the
// table's copy, not with the first use's, which lies far off in its run.
void PairCounts::fill(Table& table, const std::vector<Uses>& runs, std::size_t at) {
    std::size_t uses = 0;
    for (const Uses& run : runs) uses += run.by_table_[at].size();
    // A table without uses keeps no slots; find tests for that before it builds a mask.
    if (uses == 0) return;
    // Most modules have several uses: the slots start at a quarter of the
    // uses and double when half full.
    table.slots.resize(std::bit_ceil(std::max<std::size_t>(16, uses / 2)));
    std::vector<std::uint32_t> module_of;
    module_of.reserve(uses);
    std::vector<std::uint32_t> named_uses;  // per module
    std::vector<std::size_t> key_at;        // per module, in table.keys
    const auto key_of = [&](std::uint32_t module) {
        return std::string_view(table.keys.data() + key_at[module], table.modules[module].key.size());
    };
    for (const Uses& run : runs) {
        for (const Uses::Use& use : run.by_table_[at]) {
            // Checked before each probe, so a free slot is left and the loop below ends: with 16
            // slots and 8 modules, 9 * 2 > 16 doubles them to 32.
            if ((table.modules.size() + 1) * 2 > table.slots.size()) grow(table.slots);
            const std::size_t mask = table.slots.size() - 1;
            for (std::size_t slot = use.module_hash & mask;; slot = (slot + 1) & mask) {
                Slot& place = table.slots[slot];
                if (place.module == kEmpty) {
                    place = {use.module_hash, static_cast<std::uint32_t>(table.modules.size())};
                    Module& module = table.modules.emplace_back();
                    module.hash = use.module_hash;
                    module.key = use.module;
                    named_uses.push_back(0);
                    key_at.push_back(table.keys.size());
                    table.keys.insert(table.keys.end(), use.module.begin(), use.module.end());
                }
                if (place.hash == use.module_hash && text::same_text(key_of(place.module), use.module)) {
                    module_of.push_back(place.module);
                    if (use.named) ++named_uses[place.module];
                    break;
                }
            }
        }
    }
    std::vector<std::uint32_t> next(named_uses.size());
    std::uint32_t total = 0;
    for (std::size_t module = 0; module < named_uses.size(); ++module) {
        // The start of each module's names: named uses of 2, 0 and 3 give 0, 2 and 2. Placing the
        // names moves each start to the end of its range, here 2, 2 and 5.
        next[module] = total;
        total += named_uses[module];
    }
    table.names.resize(total, Entry(0, {}, {}, 0));
    std::size_t use_at = 0;
    for (const Uses& run : runs) {
        for (const Uses::Use& use : run.by_table_[at]) {
            // There is one number per use, named or not, so the index advances even for a use
            // without a name.
            const std::uint32_t module = module_of[use_at++];
            if (use.named) table.names[next[module]++] = Entry(use.name_hash, use.name, use.name_head, use.count);
        }
    }
    for (std::size_t module = 0; module < table.modules.size(); ++module) {
        // The start is the end reached less the count: 5 - 3 = 2 for the third module above.
        Entry* const begin = table.names.data() + (next[module] - named_uses[module]);
        Entry* const end = begin + named_uses[module];
        std::sort(begin, end, [](const Entry& a, const Entry& b) { return a.before(b); });
        // Equal names are now side by side: each keeps the sum of its uses.
        Entry* kept = begin;
        for (Entry* entry = begin; entry != end; ++entry) {
            if (entry != begin && (kept - 1)->names(entry->hash, entry->name)) {
                (kept - 1)->count += entry->count;
            } else {
                *kept++ = *entry;
            }
        }
        // Entries past kept stay in the vector outside the span. Resizing table.names after this
        // would leave the spans dangling.
        table.modules[module].names = std::span<const Entry>(begin, kept);
        // Until now the key viewed the run's text and gave key_of its size; table.keys has stopped
        // growing, so a view into it stays valid.
        table.modules[module].key = key_of(static_cast<std::uint32_t>(module));
    }
}

const PairCounts::Module* PairCounts::find(const Text& module) const {
    const Table& table = tables_[table_of(module.hash)];
    if (table.slots.empty()) return nullptr;
    const std::size_t mask = table.slots.size() - 1;
    for (std::size_t slot = module.hash & mask;; slot = (slot + 1) & mask) {
        const Slot& place = table.slots[slot];
        if (place.module == kEmpty) return nullptr;
        if (place.hash == module.hash && text::same_text(table.modules[place.module].key, module.text)) {
            return &table.modules[place.module];
        }
    }
}

std::optional<std::uint64_t> PairCounts::Module::find_count(const Text& name) const {
    constexpr std::size_t kScanned = 8;
    auto entry = names.begin();
    // Up to 8 names are scanned from the front, more are entered by binary search at the first
    // hash not below the one asked. Names sharing a hash are then told apart by text.
    if (names.size() > kScanned) {
        entry = std::lower_bound(names.begin(), names.end(), name.hash,
                                 [](const Entry& known, std::uint64_t hash) { return known.hash < hash; });
    }
    for (; entry != names.end() && entry->hash <= name.hash; ++entry) {
        if (entry->names(name.hash, name.text)) return entry->count;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> PairCounts::count_of(std::string_view module, std::string_view name) const {
    const Module* known = find(Text(module));
    // A pair used with count 0 yields 0, not nothing, which is how contains tells it from an
    // unused pair.
    return known ? known->find_count(Text(name)) : std::nullopt;
}

}  // namespace corv::analyzer::findings
