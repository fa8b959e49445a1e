#include "common/text/substring_counts.h"

#include <unordered_map>

namespace corv::text {

namespace {
constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kNone = 0xffffffffU;
}  // namespace

std::uint32_t SubstringCounts::child(std::uint32_t node, unsigned char byte) const {
    for (std::uint32_t at = nodes_[node].first_child; at != kNone; at = nodes_[at].next_sibling) {
        if (nodes_[at].label == byte) return at;
    }
    return kNone;
}

SubstringCounts::SubstringCounts(const std::vector<std::string_view>& patterns) {
    std::size_t bytes = 0;
    for (const std::string_view pattern : patterns) bytes += pattern.size();
    nodes_.reserve(bytes + 1);
    nodes_.push_back(Node{.first_child = kNone, .next_sibling = kNone, .label = 0});
    std::unordered_map<std::string_view, std::size_t> distinct;
    distinct_of_.reserve(patterns.size());
    for (std::string_view pattern : patterns) {
        if (pattern.empty()) {
            distinct_of_.push_back(static_cast<std::size_t>(-1));
            continue;
        }
        auto [slot, added] = distinct.try_emplace(pattern, distinct_);
        distinct_of_.push_back(slot->second);
        if (!added) continue;
        std::uint32_t node = kRoot;
        for (const char c : pattern) {
            const auto byte = static_cast<unsigned char>(c);
            std::uint32_t next = child(node, byte);
            if (next == kNone) {
                next = static_cast<std::uint32_t>(nodes_.size());
                nodes_.push_back(Node{.first_child = kNone, .next_sibling = nodes_[node].first_child, .label = byte});
                nodes_[node].first_child = next;
            }
            node = next;
        }
        nodes_[node].pattern = static_cast<std::int64_t>(distinct_++);
    }
    own_ = tally();

    // Fail links breadth first: a node's fail is the longest proper suffix
    // of its text that is a prefix of some pattern.
    std::vector<std::uint32_t> queue;
    queue.reserve(nodes_.size());
    for (std::uint32_t at = nodes_[kRoot].first_child; at != kNone; at = nodes_[at].next_sibling) queue.push_back(at);
    for (std::size_t front = 0; front < queue.size(); ++front) {
        const std::uint32_t node = queue[front];
        for (std::uint32_t target = nodes_[node].first_child; target != kNone; target = nodes_[target].next_sibling) {
            const unsigned char byte = nodes_[target].label;
            std::uint32_t fail = nodes_[node].fail;
            std::uint32_t next = child(fail, byte);
            while (next == kNone && fail != kRoot) {
                fail = nodes_[fail].fail;
                next = child(fail, byte);
            }
            nodes_[target].fail = next == kNone || next == target ? kRoot : next;
            const Node& suffix = nodes_[nodes_[target].fail];
            nodes_[target].output = suffix.pattern >= 0 ? nodes_[target].fail : suffix.output;
            queue.push_back(target);
        }
    }
}

SubstringCounts::Tally SubstringCounts::tally() const {
    Tally tally;
    tally.counts_.assign(distinct_, 0);
    tally.last_text_.assign(distinct_, 0);
    return tally;
}

void SubstringCounts::add_text(Tally& tally, std::string_view text, std::uint64_t weight) const {
    ++tally.texts_;
    std::uint32_t node = kRoot;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::uint32_t next = child(node, byte);
        while (next == kNone && node != kRoot) {
            node = nodes_[node].fail;
            next = child(node, byte);
        }
        node = next == kNone ? kRoot : next;
        for (std::uint32_t hit = nodes_[node].pattern >= 0 ? node : nodes_[node].output; hit != kRoot;
             hit = nodes_[hit].output) {
            const auto pattern = static_cast<std::size_t>(nodes_[hit].pattern);
            if (tally.last_text_[pattern] == tally.texts_) break;  // the rest of the chain was counted with it
            tally.last_text_[pattern] = tally.texts_;
            tally.counts_[pattern] += weight;
        }
    }
}

void SubstringCounts::add(const Tally& tally) {
    for (std::size_t pattern = 0; pattern < distinct_; ++pattern) own_.counts_[pattern] += tally.counts_[pattern];
}

std::uint64_t SubstringCounts::count(std::size_t index) const {
    const std::size_t pattern = distinct_of_.at(index);
    return pattern == static_cast<std::size_t>(-1) ? 0 : own_.counts_[pattern];
}

}  // namespace corv::text
