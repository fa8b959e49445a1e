/*
 * Turns a raw symbol search result into the paged answer of a find request. The buckets are
 * filtered by language, capped, optionally narrowed to dead files or to cross matches, and only
 * then cut into pages, so page offsets count items of the filtered lists. A cursor therefore
 * continues correctly only when the same search and filters are applied again. The literal road
 * skips all this: it shapes a finished occurrence scan and adds similar names, leaving the
 * analysed buckets empty.
 */
#include "language-server/src/requests/find_query.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "artifacts/analysis_document/location_json.h"
#include "common/text/split.h"
#include "query/search/literal_render.h"

namespace corv::lsp::requests {

namespace {

using protocol::CursorError;

constexpr std::uint64_t kDefaultFindLimit = 50;

// The values index both the offsets array and kFindBucketKeys, so the order here and the order of
// the keys must change together.
enum Bucket : std::size_t { symbols, params, semantic, suppressions, cross };

// Changes A to Z only, by adding 32 ('T' 84 becomes 't' 116); bytes outside that range, including
// those of multi-byte characters, stay as they are whatever the locale.
std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lowered;
}

// Rows with fewer than five names are padded with empty views, which a lookup must not match.
struct LangTag {
    std::string_view tag;
    std::array<std::string_view, 5> names;
};

constexpr std::array<LangTag, 12> kLangTags{{
    {"rs", {"rs", "rust"}},
    {"ts", {"ts", "tsx", "typescript"}},
    {"js", {"js", "jsx", "javascript"}},
    {"py", {"py", "python"}},
    {"shell", {"sh", "zsh", "bash", "fish", "shell"}},
    {"go", {"go"}},
    {"css", {"css"}},
    {"zig", {"zig", "zon"}},
    {"make", {"make", "makefile"}},
    {"dart", {"dart"}},
    {"astro", {"astro"}},
    {"svelte", {"svelte"}},
}};

// The file an item is filtered by.
std::string_view item_file(const search::FileSymbolMatches& item) { return item.file; }
std::string_view item_file(const search::ParamMatch& item) { return item.file; }
std::string_view item_file(const search::SemanticMatch& item) { return item.file; }
std::string_view item_file(const search::SuppressionMatch& item) { return item.file; }
std::string_view item_file(const search::CrossMatch& item) { return item.file; }

// Keep says what stays, the reverse of erase_if's own predicate; the order of the remaining items
// does not change.
template <class Item, class Keep>
void keep_if(std::vector<Item>& items, Keep keep) {
    std::erase_if(items, [&keep](const Item& item) { return !keep(item_file(item)); });
}

// Cuts the tail, so whatever should survive has to be in front already. A limit of 0 empties the
// bucket.
template <class Item>
void cap(std::vector<Item>& items, std::uint64_t limit) {
    if (items.size() > limit) items.resize(limit);
}

template <class Item>
protocol::Page<Item> page_of(const std::vector<Item>& items, std::uint64_t offset, std::uint64_t page_size,
                             std::string_view identity, Bucket bucket) {
    return protocol::encode_page_cursor(std::span<const Item>(items), offset, page_size, identity,
                                        kFindBucketKeys[bucket]);
}

FindResult empty_find_result(std::string query, std::optional<std::string> symbol_id) {
    FindResult result;
    result.query = std::move(query);
    result.symbol_id = std::move(symbol_id);
    return result;
}

}  // namespace

const std::vector<std::string_view> kFindBucketKeys{
    "corvane/find.symbol_matches", "corvane/find.param_matches", "corvane/find.semantic_matches",
    "corvane/find.suppression_matches", "corvane/find.cross_matches"};

bool is_literal_mode(std::string_view mode) { return ascii_lower(mode) == "literal"; }

// The mode is compared case-sensitively, unlike in is_literal_mode. In split mode "load  config"
// becomes "load|config", and a query of white space alone becomes empty.
std::string expand_find_query(std::string_view query, std::string_view mode) {
    if (mode != "split" && mode != "and") return std::string(query);
    std::string joined;
    for (std::string_view piece : text::split_whitespace(query)) {
        if (!joined.empty()) joined += '|';
        joined += piece;
    }
    return joined;
}

std::optional<std::string> normalize_lang_tag(std::string_view lang) {
    const std::string lowered = ascii_lower(lang);
    for (const LangTag& row : kLangTags) {
        // The empty check keeps an empty lang from matching the padding of a short row, which
        // would otherwise give the first such tag, "rs".
        if (std::find(row.names.begin(), row.names.end(), lowered) != row.names.end() && !lowered.empty()) {
            return std::string(row.tag);
        }
    }
    return std::nullopt;
}

// Takes the results by value because it filters them in place and moves parts of them into the
// answer. The only failure is a cursor that does not decode; it is returned before any filtering.
Result<FindResult, CursorError> run_find_query(search::SymbolSearchResults results, const FindFilters& filters,
                                               std::uint64_t page_size, std::string_view identity) {
    const std::optional<std::string> tag = filters.lang ? normalize_lang_tag(*filters.lang) : std::nullopt;
    const std::uint64_t limit = filters.limit.value_or(kDefaultFindLimit);

    // A cursor names one bucket, so only that bucket moves on; the other four start again at
    // offset 0.
    std::array<std::uint64_t, 5> offsets{};
    if (filters.cursor) {
        auto state = protocol::decode_page_cursor(*filters.cursor, identity, kFindBucketKeys);
        if (!state) return state.take_error();
        // The position found is used as an index unchecked, so it relies on the decoder accepting
        // just the keys it was handed.
        const auto named = std::find(kFindBucketKeys.begin(), kFindBucketKeys.end(), state->k);
        offsets[static_cast<std::size_t>(named - kFindBucketKeys.begin())] = state->o;
    }

    // An unknown lang gives no tag, and then every file passes instead of none.
    const auto in_language = [&tag](std::string_view file) {
        return !tag || analyzer::language_for_path(file) == *tag;
    };
    auto& groups = results.symbol_matches.files;
    keep_if(groups, in_language);
    // Runs before the cap, so groups left without a definition are dropped and do not use up the
    // limit.
    if (filters.exported_only) {
        for (auto& group : groups) {
            std::erase_if(group.matches,
                          [](const search::SymbolHit& hit) { return hit.kind != search::SymbolHitKind::definition; });
        }
        std::erase_if(groups, [](const search::FileSymbolMatches& group) { return group.matches.empty(); });
    }
    // The limit counts file groups here, not single hits: one group with 30 matches uses one place
    // of the 50.
    cap(groups, limit);
    keep_if(results.param_matches, in_language);
    cap(results.param_matches, limit);
    keep_if(results.semantic_matches, in_language);
    // Sorting before the cap keeps the best scores. Being stable, it leaves equal scores in search
    // order, so offsets mean the same from one page request to the next.
    std::stable_sort(results.semantic_matches.begin(), results.semantic_matches.end(),
                     [](const search::SemanticMatch& a, const search::SemanticMatch& b) { return a.score > b.score; });
    cap(results.semantic_matches, limit);
    keep_if(results.suppression_matches, in_language);
    cap(results.suppression_matches, limit);
    keep_if(results.cross_matches, in_language);
    cap(results.cross_matches, limit);
    // The dead file list is filtered by language but not capped, and the dead-only filter below
    // works from this reduced list.
    std::erase_if(results.dead_status.dead_in_files, [&in_language](const std::string& file) { return !in_language(file); });

    if (filters.dead_only) {
        // The set holds views into dead_in_files, which must stay untouched until the filters have
        // run; it is moved into the answer only later.
        const std::unordered_set<std::string_view> dead(results.dead_status.dead_in_files.begin(),
                                                        results.dead_status.dead_in_files.end());
        const auto is_dead = [&dead](std::string_view file) { return dead.contains(file); };
        keep_if(groups, is_dead);
        keep_if(results.param_matches, is_dead);
        keep_if(results.semantic_matches, is_dead);
        keep_if(results.suppression_matches, is_dead);
        keep_if(results.cross_matches, is_dead);
    }
    // Of the analysed buckets, "and" mode answers with the cross matches alone. The cleared ones
    // are still paged below, so the answer keeps its shape.
    if (filters.mode == "and") {
        groups.clear();
        results.param_matches.clear();
        results.semantic_matches.clear();
        results.suppression_matches.clear();
    }

    FindResult result = empty_find_result(std::move(results.query), filters.symbol_id);
    // The symbol page is copied over member by member because its data is a SymbolMatches record
    // rather than a plain list.
    auto symbol_page = page_of(groups, offsets[symbols], page_size, identity, symbols);
    result.symbol_matches.chunk = symbol_page.chunk;
    result.symbol_matches.total_chunks = symbol_page.total_chunks;
    result.symbol_matches.next_cursor = std::move(symbol_page.next_cursor);
    result.symbol_matches.data.files = std::move(symbol_page.data);
    // Counts the hits in this page's groups only: two groups with 3 and 1 matches give 4, however
    // many groups other pages hold.
    for (const auto& group : result.symbol_matches.data.files) {
        result.symbol_matches.data.total_matches += group.matches.size();
    }
    result.symbol_matches.data.found = !result.symbol_matches.data.files.empty();
    result.param_matches = page_of(results.param_matches, offsets[params], page_size, identity, params);
    result.semantic_matches = page_of(results.semantic_matches, offsets[semantic], page_size, identity, semantic);
    result.suppression_matches =
        page_of(results.suppression_matches, offsets[suppressions], page_size, identity, suppressions);
    result.cross_matches = page_of(results.cross_matches, offsets[cross], page_size, identity, cross);
    result.dead_status = std::move(results.dead_status);
    // A sum over the current pages, not over the whole buckets, so it can differ from page to
    // page.
    result.total_matches = result.symbol_matches.data.total_matches + result.param_matches.data.size() +
                           result.semantic_matches.data.size() + result.suppression_matches.data.size() +
                           result.cross_matches.data.size();
    return result;
}

FindResult literal_find_result(std::string query, search::OccurrenceReport scan,
                               const search::OccurrenceOptions& paging,
                               const std::vector<search::SemanticMatch>& similar,
                               std::optional<std::string> symbol_id) {
    search::group_occurrences_by_file(scan, paging);
    FindResult result = empty_find_result(std::move(query), std::move(symbol_id));
    result.total_matches = scan.total;
    // Copied back from the result because the query parameter was moved from above.
    scan.query = result.query;
    result.literal_matches = std::move(scan);
    // Creating the list even when nothing is similar makes the member appear as an empty list;
    // left unset, it would be omitted from the answer.
    auto& fuzzy = result.literal_fuzzy.emplace();
    for (const search::SemanticMatch& match : search::fuzzy_suggestions(similar)) {
        fuzzy.push_back(FuzzySuggestion{match.symbol, match.file, match.line, match.score, "fuzzy"});
    }
    return result;
}

}  // namespace corv::lsp::requests
