// Counts of (module key, name) pairs, gathered a run of files at a time on
// several threads and looked up without building a key text. The texts are
// views: they must outlive the table. The pairs are kept in flat tables
// split by hash, each filled on a thread of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

class PairCounts {
    static constexpr std::size_t kTableBits = 4;
    static constexpr std::size_t kTables = std::size_t{1} << kTableBits;

public:
    struct Use {
        std::uint64_t hash;
        std::string_view module;
        std::string_view name;
        std::uint64_t count;  // what the use adds: 0 only marks the pair used
    };

    // A module key with its share of the pair hash, worked out once for
    // adding or asking about many names of that module.
    struct Module {
        explicit Module(std::string_view key);
        std::string_view key;
        std::uint64_t hash;
    };

    // The uses of one run, already split by the table each goes to.
    class Uses {
    public:
        void add(std::string_view module, std::string_view name, std::uint64_t count) {
            add(Module(module), name, count);
        }
        void add(const Module& module, std::string_view name, std::uint64_t count) {
            const std::uint64_t pair_hash = hash(module, name);
            by_table_[table_of(pair_hash)].push_back({pair_hash, module.key, name, count});
        }

    private:
        friend class PairCounts;
        std::array<std::vector<Use>, kTables> by_table_;
    };

    PairCounts() = default;
    // Every run's uses: a pair's count is the sum of its uses' counts.
    explicit PairCounts(const std::vector<Uses>& runs);

    bool contains(std::string_view module, std::string_view name) const { return find(Module(module), name) != nullptr; }
    bool contains(const Module& module, std::string_view name) const { return find(module, name) != nullptr; }
    // The pair's count, 0 for a pair never used.
    std::uint64_t count(std::string_view module, std::string_view name) const;
    // The pair's count, nothing for a pair never used.
    std::optional<std::uint64_t> find_count(const Module& module, std::string_view name) const;

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = kEmpty;
    };
    struct Table {
        std::vector<Slot> slots;  // a power of two, at most half full
        std::vector<Use> entries;
    };
    static std::uint64_t hash(const Module& module, std::string_view name);
    static std::size_t table_of(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kTableBits)); }
    const Use* find(const Module& module, std::string_view name) const;

    std::array<Table, kTables> tables_;
};

}  // namespace corv::analyzer::findings
