#include "query/search/search_bound.h"

#include <algorithm>
#include <vector>

#include "output/visible_text.h"

namespace corv::query::search {
namespace {

// What an entry costs an answer beyond its texts: its keys, numbers and
// indentation in the pretty JSON forms, the widest of the outputs.
constexpr std::size_t entry_overhead = 160;

// The text an entry adds to an answer.
std::size_t text_of(const SymbolHit& hit) { return hit.context.size(); }
std::size_t text_of(const ParamMatch& match) {
    return match.file.size() + match.function.size() + match.param_name.size() + match.param_type.value_or("").size();
}
std::size_t text_of(const SemanticMatch& match) { return match.symbol.size() + match.file.size(); }
std::size_t text_of(const SuppressionMatch& match) {
    return match.file.size() + match.context.size() + match.lint_name.size() + match.suppression_type.size();
}
std::size_t text_of(const CrossTermMatch& term) { return term.term.size() + term.context.size(); }

// Counts what a list held and what stays of it under both bounds.
class Cutter {
public:
    explicit Cutter(std::size_t max_entries) : max_entries_(max_entries) {}
    void limit_to(std::size_t max_entries) { max_entries_ = max_entries; }

    template <class T>
    void cut(std::vector<T>& entries) {
        total_ += entries.size();
        std::size_t kept = 0;
        while (kept < entries.size() && kept < max_entries_ && fits(text_of(entries[kept]))) ++kept;
        if (kept < entries.size()) {
            entries.resize(kept);
            cut_ = true;
        }
    }

    void cut(std::vector<CrossMatch>& matches) {
        total_ += matches.size();
        std::size_t kept = 0;
        for (; kept < matches.size() && kept < max_entries_ && fits(matches[kept].file.size()); ++kept) {
            cut(matches[kept].matched_terms);
        }
        if (kept < matches.size()) {
            matches.resize(kept);
            cut_ = true;
        }
    }

    // Hits are counted one by one across their files.
    void cut(SymbolMatches& matches) {
        std::size_t room = max_entries_;
        for (FileSymbolMatches& group : matches.files) {
            total_ += group.matches.size();
            if (room == 0 || !fits(group.file.size())) {
                cut_ = cut_ || !group.matches.empty();
                group.matches.clear();
                continue;
            }
            std::size_t kept = 0;
            // Answers repeat the file beside each of its hits.
            while (kept < group.matches.size() && kept < room &&
                   fits(group.file.size() + text_of(group.matches[kept]))) {
                ++kept;
            }
            if (kept < group.matches.size()) cut_ = true;
            group.matches.resize(kept);
            room -= kept;
        }
        std::erase_if(matches.files, [](const FileSymbolMatches& group) { return group.matches.empty(); });
    }

    bool cut_any() const { return cut_; }
    std::uint64_t total() const { return total_; }

private:
    // Texts count twice: escaping (quotes, control and non-ASCII bytes in
    // minified code) can double them in JSON.
    bool fits(std::size_t bytes) {
        const std::size_t cost = 2 * bytes + entry_overhead;
        if (used_ + cost > search_text_limit) return false;
        used_ += cost;
        return true;
    }

    std::size_t max_entries_;
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
    bool cut_ = false;
};

}  // namespace

std::string budget_exceeded_message(std::string_view pattern) {
    return "search stopped: the pattern '" + output::visible(pattern) + "' ran past the " +
           std::to_string(search_budget.count()) + " s search budget; narrow the pattern";
}

void bound_search_results(SymbolSearchResults& results, const SearchLimits& limits) {
    Cutter cutter(limits.matches);
    cutter.cut(results.symbol_matches);
    cutter.cut(results.param_matches);
    cutter.limit_to(limits.side_lists);
    cutter.cut(results.semantic_matches);
    cutter.cut(results.suppression_matches);
    cutter.cut(results.cross_matches);
    if (!cutter.cut_any()) return;
    results.truncated = true;
    results.total = cutter.total();
}

}  // namespace corv::query::search
