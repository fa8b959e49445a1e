// Answers remembered by text key for the threads of one run: the keys are
// spread over shards, each with its own lock, and an answer is computed
// outside any lock (a system call must not stall the other threads of the
// shard). Two threads racing on one new key may both compute it, once each;
// the first answer stored is the one every caller gets. Nothing is evicted.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace corv::concurrency {

template <class Value>
class ShardedMemo {
public:
    // The answer stored for `key`, if any.
    std::optional<Value> find(const std::string& key) {
        Shard& shard = shard_of(key);
        std::lock_guard lock(shard.mutex);
        auto found = shard.entries.find(key);
        return found == shard.entries.end() ? std::nullopt : std::make_optional(found->second);
    }

    // The answer stored for `key`, else `compute()`'s, stored unless another
    // thread stored one first.
    template <class Compute>
    Value get(const std::string& key, Compute&& compute) {
        if (std::optional<Value> known = find(key)) return std::move(*known);
        Value computed = compute();
        Shard& shard = shard_of(key);
        std::lock_guard lock(shard.mutex);
        return shard.entries.try_emplace(key, std::move(computed)).first->second;
    }

    // Stores `value` for `key`, replacing an answer stored before.
    void assign(std::string key, Value value) {
        Shard& shard = shard_of(key);
        std::lock_guard lock(shard.mutex);
        shard.entries.insert_or_assign(std::move(key), std::move(value));
    }

private:
    static constexpr std::size_t kShards = 32;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Value> entries;
    };
    Shard& shard_of(const std::string& key) { return shards_[std::hash<std::string>{}(key) % kShards]; }

    std::array<Shard, kShards> shards_;
};

}  // namespace corv::concurrency
