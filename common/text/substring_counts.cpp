/*
 * Builds a trie of the distinct patterns, links its nodes for fallback, then walks each text
 * through it byte by byte. Construction must finish the trie before the links, and the links
 * before any text is added. Adding to a tally only reads the trie, so threads can each fill a
 * tally of their own; their sums are joined afterwards.
 */
#include "common/text/substring_counts.h"

#include <algorithm>

namespace corv::text {

namespace {
constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kNone = 0xffffffffU;
}  // namespace

// Walks the sibling list, so the cost grows with the number of children, at most 256.
std::uint32_t SubstringCounts::child(std::uint32_t node, unsigned char byte) const {
    for (std::uint32_t at = nodes_[node].first_child; at != kNone; at = nodes_[at].next_sibling) {
        if (nodes_[at].label == byte) return at;
    }
    return kNone;
}

SubstringCounts::SubstringCounts(const std::vector<std::string_view>& patterns) {
    // Inserted in byte order, a pattern shares the path of its common prefix
    // with the one before it and adds the rest of its nodes below that path:
    // no child is looked up (an earlier pattern with the same next byte would
    // sort after the one before), and repeats are neighbours.
    std::vector<std::size_t> order;
    order.reserve(patterns.size());
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        // Skipped patterns keep the -1 set below, and so the root never ends a pattern, which lets
        // 0 stand for "none" in `output`.
        if (patterns[index].empty()) continue;
        order.push_back(index);
        bytes += patterns[index].size();
    }
    const auto by_text = [&](std::size_t a, std::size_t b) { return patterns[a] < patterns[b]; };
    if (!std::is_sorted(order.begin(), order.end(), by_text)) std::sort(order.begin(), order.end(), by_text);
    distinct_of_.assign(patterns.size(), static_cast<std::size_t>(-1));
    nodes_.reserve(bytes + 1);
    nodes_.push_back(Node{.first_child = kNone, .next_sibling = kNone, .label = 0});
    std::vector<std::uint32_t> path{kRoot};  // the nodes of the previous pattern's prefixes, by length
    std::string_view previous;
    for (const std::size_t index : order) {
        const std::string_view pattern = patterns[index];
        // Repeats share the number handed out last; `previous` starts empty, which no pattern in
        // `order` is.
        if (pattern == previous) {
            distinct_of_[index] = distinct_ - 1;
            continue;
        }
        const std::size_t shared = static_cast<std::size_t>(
            std::mismatch(pattern.begin(), pattern.begin() + std::min(pattern.size(), previous.size()), previous.begin())
                .first -
            pattern.begin());
        // Keeps the root and the shared prefix: after "abc", "abd" shares two bytes, so the path
        // is cut to root, "a", "ab" and only "d" is added.
        path.resize(shared + 1);
        std::uint32_t node = path.back();
        for (const char c : pattern.substr(shared)) {
            const auto next = static_cast<std::uint32_t>(nodes_.size());
            nodes_.push_back(Node{.first_child = kNone,
                                  .next_sibling = nodes_[node].first_child,
                                  .label = static_cast<unsigned char>(c)});
            nodes_[node].first_child = next;
            node = next;
            path.push_back(node);
        }
        nodes_[node].pattern = static_cast<std::int64_t>(distinct_);
        distinct_of_[index] = distinct_++;
        previous = pattern;
    }
    // Sized only now, when the number of distinct patterns is final.
    own_ = tally();

    // Fail links breadth first: a node's fail is the longest proper suffix
    // of its text that is a prefix of some pattern.
    std::vector<std::uint32_t> queue;
    queue.reserve(nodes_.size());
    // The root's children keep their default fail link, the root: a one-byte text has no shorter
    // non-empty suffix.
    for (std::uint32_t at = nodes_[kRoot].first_child; at != kNone; at = nodes_[at].next_sibling) queue.push_back(at);
    for (std::size_t front = 0; front < queue.size(); ++front) {
        const std::uint32_t node = queue[front];
        for (std::uint32_t target = nodes_[node].first_child; target != kNone; target = nodes_[target].next_sibling) {
            const unsigned char byte = nodes_[target].label;
            // Tries ever shorter suffixes of the parent's text until one can be extended by this
            // byte. Those nodes are less deep than the target, so breadth first order has already
            // set their links.
            std::uint32_t fail = nodes_[node].fail;
            std::uint32_t next = child(fail, byte);
            while (next == kNone && fail != kRoot) {
                fail = nodes_[fail].fail;
                next = child(fail, byte);
            }
            nodes_[target].fail = next == kNone || next == target ? kRoot : next;
            const Node& suffix = nodes_[nodes_[target].fail];
            // Skips suffixes that end no pattern. With "she" and "he", the node for "she" fails to
            // "he", which ends a pattern and becomes its output.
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
    // Raised before use, so texts count from 1 and the 0 in `last_text_` means not counted yet.
    ++tally.texts_;
    std::uint32_t node = kRoot;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::uint32_t next = child(node, byte);
        // On a missing child, falls back to shorter suffixes of what was read, without rereading
        // the text. Each fallback shortens the match and each byte lengthens it by at most one, so
        // the fallbacks never outnumber the bytes.
        while (next == kNone && node != kRoot) {
            node = nodes_[node].fail;
            next = child(node, byte);
        }
        node = next == kNone ? kRoot : next;
        // Visits every pattern ending at this byte, longest first: reaching "she" counts "she",
        // then "he".
        for (std::uint32_t hit = nodes_[node].pattern >= 0 ? node : nodes_[node].output; hit != kRoot;
             hit = nodes_[hit].output) {
            const auto pattern = static_cast<std::size_t>(nodes_[hit].pattern);
            if (tally.last_text_[pattern] == tally.texts_) break;  // the rest of the chain was counted with it
            tally.last_text_[pattern] = tally.texts_;
            tally.counts_[pattern] += weight;
        }
    }
}

// Joins sums by distinct pattern number, so the tally must come from this same counter. It writes
// the counter's own sums, so threads must not call it at once.
void SubstringCounts::add(const Tally& tally) {
    for (std::size_t pattern = 0; pattern < distinct_; ++pattern) own_.counts_[pattern] += tally.counts_[pattern];
}

// Repeated patterns answer with the same sum; an index beyond the list throws std::out_of_range.
std::uint64_t SubstringCounts::count(std::size_t index) const {
    const std::size_t pattern = distinct_of_.at(index);
    return pattern == static_cast<std::size_t>(-1) ? 0 : own_.counts_[pattern];
}

}  // namespace corv::text
