// For a fixed set of patterns, the weighted number of texts each pattern
// occurs in, found in one pass over every text (Aho-Corasick), whatever the
// number of patterns: what a pattern-by-text search would cost quadratically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace corv::text {

class SubstringCounts {
public:
    // Empty patterns occur nowhere. The texts need not outlive the counter.
    explicit SubstringCounts(const std::vector<std::string_view>& patterns);

    // The sums of the texts one thread adds; the tallies of several threads
    // over one counter join its own sums with `add`.
    class Tally {
        friend class SubstringCounts;
        std::vector<std::uint64_t> counts_;     // per distinct pattern
        std::vector<std::uint64_t> last_text_;  // per distinct pattern: the text that last counted it
        std::uint64_t texts_ = 0;
    };
    Tally tally() const;

    // Adds `weight` to every pattern that occurs in `text`, once per text
    // however often it occurs: to the counter's own sums, or to a tally's.
    void add_text(std::string_view text, std::uint64_t weight) { add_text(own_, text, weight); }
    void add_text(Tally& tally, std::string_view text, std::uint64_t weight) const;
    void add(const Tally& tally);

    // The sum for the pattern at `index` in the constructor's list.
    std::uint64_t count(std::size_t index) const;

private:
    // The nodes of the trie in one table, a node's children linked from its
    // first through their siblings: building and reading it takes no
    // allocation per node, and the trie of a few thousand paths has tens of
    // thousands of nodes.
    struct Node {
        std::uint32_t first_child;
        std::uint32_t next_sibling;
        std::uint32_t fail = 0;
        std::uint32_t output = 0;  // nearest node on the fail chain that ends a pattern, 0 for none
        std::int64_t pattern = -1;  // the distinct pattern this node ends
        unsigned char label;
    };

    std::uint32_t child(std::uint32_t node, unsigned char byte) const;

    std::vector<Node> nodes_;
    std::vector<std::size_t> distinct_of_;  // per given pattern: its distinct pattern, or npos when empty
    std::size_t distinct_ = 0;
    Tally own_;
};

}  // namespace corv::text
