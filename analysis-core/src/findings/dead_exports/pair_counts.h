// Counts of (module key, name) pairs, gathered a run of files at a time on
// several threads and looked up without building a key text. A module is
// found once, then its names among the few used under it: a file's
// exports all share its module. The names are views: they must outlive
// the table. The modules are kept in flat tables split by hash, each filled
// on a thread of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/text/text_numbers.h"

namespace corv::analyzer::findings {

class PairCounts {
    static constexpr std::size_t kTableBits = 4;
    static constexpr std::size_t kTables = std::size_t{1} << kTableBits;

    // A name with its first bytes kept beside it: most names fit, and are
    // then compared without reaching into the records.
    struct Entry {
        static constexpr std::size_t kHeld = 16;
        using Head = std::array<char, kHeld>;
        // The first bytes of a name, zeros after its end.
        static Head head_of(std::string_view text) {
            Head head{};
            text.copy(head.data(), kHeld);
            return head;
        }
        Entry(std::uint64_t name_hash, std::string_view text, const Head& held, std::uint64_t uses);
        bool names(std::uint64_t name_hash, std::string_view text) const;
        // An order in which equal names lie side by side.
        bool before(const Entry& other) const;
        std::uint64_t hash;
        std::string_view name;
        std::uint64_t count;
        Head head;
    };

public:
    // A module key or a name with its hash, worked out once for adding or
    // asking about it many times.
    struct Text {
        explicit Text(std::string_view text) : text(text), hash(text::TextNumbers::hash(text)) {}
        std::string_view text;
        std::uint64_t hash;
    };

    // The uses of one run, already split by the table each goes to.
    class Uses {
    public:
        // Room for about `uses` uses, spread evenly over the tables.
        void reserve(std::size_t uses) {
            for (std::vector<Use>& table : by_table_) table.reserve(uses / kTables + uses / (4 * kTables) + 8);
        }
        void add(std::string_view module, std::string_view name, std::uint64_t count) {
            add(Text(module), Text(name), count);
        }
        // A use of the pair, adding `count` to it (0 only marks it used). The
        // name's head is taken now, while its text is at hand: the table is
        // filled after every run, when the records lie far out of cache.
        void add(const Text& module, const Text& name, std::uint64_t count) {
            by_table_[table_of(module.hash)].push_back(
                {module.hash, name.hash, module.text, name.text, count, Entry::head_of(name.text), true});
        }
        // A use of the module without a name: the module is known, no pair.
        void add(const Text& module) {
            by_table_[table_of(module.hash)].push_back({module.hash, 0, module.text, {}, 0, {}, false});
        }

    private:
        friend class PairCounts;
        struct Use {
            std::uint64_t module_hash;
            std::uint64_t name_hash;
            std::string_view module;
            std::string_view name;
            std::uint64_t count;
            Entry::Head name_head;
            bool named;
        };
        std::array<std::vector<Use>, kTables> by_table_;
    };

    // The names used under one module key.
    class Module {
    public:
        // The pair's count, nothing for a pair never used.
        std::optional<std::uint64_t> find_count(const Text& name) const;
        bool contains(const Text& name) const { return find_count(name).has_value(); }

    private:
        friend class PairCounts;
        std::uint64_t hash = 0;
        std::string_view key;
        std::span<const Entry> names;  // sorted by hash, then text
    };

    PairCounts() = default;
    // Every run's uses: a pair's count is the sum of its uses' counts.
    explicit PairCounts(const std::vector<Uses>& runs);

    // The module's names, nothing for a module no use names.
    const Module* find(const Text& module) const;
    bool contains(const Text& module) const { return find(module) != nullptr; }
    // Starts loading where `find(module)` looks first.
    void prefetch(const Text& module) const {
        const Table& table = tables_[table_of(module.hash)];
        if (!table.slots.empty()) __builtin_prefetch(&table.slots[module.hash & (table.slots.size() - 1)]);
    }
    bool contains(std::string_view module, std::string_view name) const { return count_of(module, name).has_value(); }
    // The pair's count, 0 for a pair never used.
    std::uint64_t count(std::string_view module, std::string_view name) const { return count_of(module, name).value_or(0); }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t module = kEmpty;
    };
    struct Table {
        std::vector<Slot> slots;  // a power of two, at most half full
        std::vector<Module> modules;
        std::vector<char> keys;    // the modules' keys side by side
        std::vector<Entry> names;  // each module's names side by side
    };
    static std::size_t table_of(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kTableBits)); }
    static void grow(std::vector<Slot>& slots);
    static void fill(Table& table, const std::vector<Uses>& runs, std::size_t at);
    std::optional<std::uint64_t> count_of(std::string_view module, std::string_view name) const;

    std::array<Table, kTables> tables_;
};

}  // namespace corv::analyzer::findings
