/*
 * Turns already fetched intents into the memory entries of a pack. Words cut from the pack's file
 * paths, symbols, tags and hints become a set of lower-case terms; each intent is scored by how
 * many of them its summary contains, and the scored list is sorted, stripped of repeats and cut at
 * the limit. Separately, the wording and kind of each kept intent decide its authority label.
 * Ranking and labelling do not influence each other: a failure note ranks no higher than an agent
 * note with the same score.
 */
#include "findings/context/memory_slice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <set>
#include <tuple>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/context/pack_text_pieces.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::uint64_t kDefaultMemoryLimit = 50;
constexpr std::uint64_t kDefaultMemoryHours = 168;
constexpr std::size_t kMinTermBytes = 3;
// How far before a marker word a qualifier is looked for (in characters).
constexpr std::size_t kQualifierWindow = 41;

// An unset variable and a malformed one look the same to the caller, so value_or supplies the
// default in both cases.
std::optional<std::uint64_t> setting(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return parse_positive_setting(value);
}

// Drops everything but letters and digits, so "pack_assembly.cpp" becomes "packassemblycpp". The
// length floor counts UTF-8 bytes after lower-casing: "io" is dropped, while two accented Latin
// letters take four bytes and stay.
void add_term(TermSet& terms, std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = text::decode_next(text, at);
        if (text::is_alphanumeric(c)) text::append_utf8(kept, c);
    }
    std::string term = text::to_lower(kept);
    if (term.size() >= kMinTermBytes) terms.insert(std::move(term));
}

// Cuts at the last dot, so "a.test.cpp" gives "a.test". A name whose only dot comes first, such as
// ".gitignore", stays whole, and a path ending in a separator has no stem.
std::optional<std::string_view> path_file_stem(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The code point just before and just after [begin, end) of `text`.
bool joins_word(char32_t c) { return text::is_alphanumeric(c) || c == '-' || c == '_'; }

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte before decoding. At the
// start of the text it returns 0, which joins_word does not count as part of a word.
char32_t code_point_before(std::string_view text, std::size_t begin) {
    if (begin == 0) return 0;
    std::size_t start = begin - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return text::decode_next(text, start);
}

// Counts a character when its lead byte is reached, so the result starts on a character boundary
// and a multi-byte character is not split. A text shorter than the count comes back whole.
std::string_view last_chars(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    std::size_t taken = 0;
    while (start > 0 && taken < count) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) ++taken;
    }
    return text.substr(start);
}

// Tells whether the marker at bytes [begin, end) should be disregarded because its surroundings
// negate, condition or rename it. Three things are tried in turn: a word glued to either side
// ("non-failed", "failed_count"), wording before it and wording after it. The text must already be
// lower case, as the phrase lists are.
template <std::size_t P, std::size_t S>
bool is_qualified(std::string_view text, std::size_t begin, std::size_t end, const std::array<std::string_view, P>& prefixes,
                  const std::array<std::string_view, S>& suffixes) {
    // Decoding advances its position argument, so a copy is passed and end stays usable for the
    // suffix check below.
    std::size_t after = end;
    if (joins_word(code_point_before(text, begin)) || (end < text.size() && joins_word(text::decode_next(text, after)))) {
        return true;
    }
    const std::string_view window = last_chars(text.substr(0, begin), kQualifierWindow);
    const std::string_view trimmed_window = text::trim_end(window);
    // A prefix has to stand directly before the marker. Trimming both sides lets "no failure"
    // match "no " even when several spaces separate the words.
    for (std::string_view prefix : prefixes) {
        if (trimmed_window.ends_with(text::trim_end(prefix))) return true;
    }
    // Unlike the prefixes, a condition counts anywhere in the window: in "when deploy is failed"
    // the word before the marker is "is", yet "when " still qualifies it. The untrimmed window is
    // used because these needles end in a space.
    if (text::contains_any(window, {"if ", "when ", "unless ", "until "})) return true;
    const std::string_view rest = text::trim_start(text.substr(end));
    for (std::string_view suffix : suffixes) {
        if (rest.starts_with(text::trim_start(suffix))) return true;
    }
    return false;
}

// One unqualified occurrence is enough, so the search goes on past qualified ones. In "no failure
// at first, then failure" the first hit is negated and the second one decides.
template <std::size_t W, std::size_t P, std::size_t S>
bool has_unqualified(std::string_view text, const std::array<std::string_view, W>& words,
                     const std::array<std::string_view, P>& prefixes, const std::array<std::string_view, S>& suffixes) {
    for (std::string_view word : words) {
        for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) {
            if (!is_qualified(text, at, at + word.size(), prefixes, suffixes)) return true;
        }
    }
    return false;
}

// Explicit status fields, matched as plain substrings of the lower-cased summary. They settle the
// outcome without the qualifier check that the looser words below go through, so an entry added
// here must be unambiguous by itself.
constexpr std::array<std::string_view, 11> kFailureMarkers = {
    "status: failed", "status:failed",  "status: rolled_back", "status:rolled_back", "status: rolled back",
    "result: failure", "result:failure", "outcome: failed",     "outcome:failed",     "rolled_back: true",
    "failed: true"};
constexpr std::array<std::string_view, 6> kFailureWords = {"failed",   "failure",    "rolled back",
                                                           "rollback", "regression", "broken build"};
constexpr std::array<std::string_view, 27> kFailurePrefixes = {
    "not ",        "no ",         "never ",        "without ",         "avoid ",
    "avoids ",     "avoiding ",   "prevent ",      "prevents ",        "preventing ",
    "don't ",      "don't introduce ", "don't introduce any ", "do not ", "do not introduce ",
    "do not introduce any ", "should not ", "should not introduce ", "must not ", "must not introduce ",
    "if ",         "when ",       "unless ",       "until ",           "risk of ",
    "possible ",   "potential "};
// Wording after the marker that turns it into a topic instead of an event, as in "regression
// tests" or "failure budget", or that denies it, as in "failed: false".
constexpr std::array<std::string_view, 12> kFailureSuffixes = {"?",      ": false", " false", " risk",  " risks",
                                                               " test",  " tests",  " suite", " guard", " guards",
                                                               " prevention", " budget"};
constexpr std::array<std::string_view, 5> kOperatorMarkers = {"operator: confirmed", "operator:confirmed",
                                                              "operator_confirmed: true", "shipped: true",
                                                              "merged: true"};
constexpr std::array<std::string_view, 6> kOperatorPhrases = {"operator decision", "operator confirmed",
                                                              "operator approved", "merged to develop",
                                                              "merged to main",    "shipped"};
constexpr std::array<std::string_view, 14> kOperatorPrefixes = {
    "not ", "no ", "never ", "pending ", "should be ", "should not be ", "should not ", "must not be ",
    "must not ", "if ", "when ", "unless ", "until ", "only when "};
constexpr std::array<std::string_view, 5> kOperatorSuffixes = {": false", "?", "pending", "still pending", "not yet"};

// A tool status that does not vouch for the scope outranks the wording: such a row stays a guess
// even if its summary says "status: failed". A record with no status at all is judged by its
// outcome, and Agent and Other both end as SorrelAgent.
Authority authority_of(const IntentRecord& intent) {
    if (intent.oracle_status && !intent.oracle_status->corvane_scope_safe) return Authority::SemanticGuess;
    switch (classify_intent_outcome(intent)) {
        case IntentOutcome::Failure: return Authority::SorrelFailure;
        case IntentOutcome::Operator: return Authority::SorrelOperator;
        case IntentOutcome::Agent:
        case IntentOutcome::Other: break;
    }
    return Authority::SorrelAgent;
}

// Greatest first; an absent timestamp after every present one.
bool later_timestamp(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return a.has_value();
    // Timestamps compare as text, so this order follows time as long as they share one sortable
    // format.
    return a && *a > *b;
}

}  // namespace

std::optional<std::uint64_t> parse_positive_setting(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With the largest value 18446744073709551615, the
        // last digit 5 leaves a bound of 1844674407370955161, which the value read so far just
        // meets; a last digit of 6 lowers the bound by one and the text is rejected.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value == 0) return std::nullopt;
    return value;
}

std::uint64_t context_memory_limit() { return setting("CORV_CONTEXT_MEMORY_LIMIT").value_or(kDefaultMemoryLimit); }

std::uint64_t context_memory_hours() { return setting("CORV_CONTEXT_MEMORY_HOURS").value_or(kDefaultMemoryHours); }

MemoryWindow context_memory_window() { return {context_memory_hours(), context_memory_limit()}; }

std::uint64_t context_memory_fetch_limit() { return memory_fetch_limit(context_memory_window()); }

// With 168 hours and a cap of 50, twice the cap is 100 and half the hours is 84, so 100 rows are
// asked for. With 2400 hours the second figure is held at 1000 and wins. A raw limit from the
// environment bypasses both figures and their bounds.
std::uint64_t memory_fetch_limit(const MemoryWindow& window) {
    if (std::optional<std::uint64_t> raw = setting("CORV_CONTEXT_MEMORY_RAW_LIMIT")) return *raw;
    // Saturates instead of doubling, since a huge cap would otherwise wrap round to a small fetch
    // limit.
    const std::uint64_t twice = window.cap > std::numeric_limits<std::uint64_t>::max() / 2
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : window.cap * 2;
    const std::uint64_t by_hours = std::min<std::uint64_t>(std::max<std::uint64_t>(window.hours / 2, 50), 1000);
    return std::max(twice, by_hours);
}

// Adds the whole text as one term and then its parts, so a summary can match either spelling.
// "MemoryStep" gives "memorystep", "memory" and "step". Each capital opens a new part, so
// "HTTPClient" gives "httpclient" and "client", its single letters being too short to keep.
void add_text_terms(TermSet& terms, std::string_view text) {
    add_term(terms, text);
    std::string piece;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = text::decode_next(text, at);
        if (c == '-' || c == '.' || c == '_') {
            add_term(terms, piece);
            piece.clear();
            continue;
        }
        if (text::is_uppercase(c) && !piece.empty()) {
            add_term(terms, piece);
            piece.clear();
        }
        // Copies the original bytes, capital included, because case boundaries are still needed
        // here; add_term lower-cases the finished part.
        piece.append(text.substr(start, at - start));
    }
    add_term(terms, piece);
}

// For "src/foo_bar.h" the pieces give "src", "foobarh", "foo" and "bar". The stem then adds
// "foobar", the joined name without its extension, which no piece yields.
void add_path_terms(TermSet& terms, std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t separator = path.find_first_of("/\\", start);
        const std::string_view piece = path.substr(start, separator == std::string_view::npos ? std::string_view::npos
                                                                                             : separator - start);
        if (!piece.empty()) add_text_terms(terms, piece);
        if (separator == std::string_view::npos) break;
        start = separator + 1;
    }
    if (std::optional<std::string_view> stem = path_file_stem(path)) add_text_terms(terms, *stem);
}

TermSet pack_terms(const StructuralSlice& structural, const RuntimeSlice& runtime) {
    TermSet terms;
    for (const PackFile& file : structural.files) add_path_terms(terms, file.path);
    for (const PackSymbol& symbol : structural.symbols) add_text_terms(terms, last_path_segment(symbol.name));
    for (const PackIdiomTag& tag : runtime.idiom_tags) {
        add_text_terms(terms, last_path_segment(tag.symbol));
        add_text_terms(terms, last_path_segment(tag.name));
    }
    for (const PackFrameworkHint& hint : runtime.framework_hints) add_text_terms(terms, last_path_segment(hint.symbol));
    return terms;
}

// Terms match as substrings, so "pack" also hits "unpacked", and a term repeated in the summary
// still counts once. The 1 for an empty set lets every intent through when the pack offers nothing
// to compare with.
std::uint32_t count_term_hits(std::string_view summary, const TermSet& terms) {
    if (terms.empty()) return 1;
    const std::string lowered = text::to_lower(summary);
    std::uint32_t hits = 0;
    for (const std::string& term : terms) {
        if (text::contains(lowered, term)) ++hits;
    }
    return hits;
}

// Failure wording is tested before the kind, so an "intent" reading "rollback needed" is a Failure
// and not an Operator decision. Only an "outcome" needs operator wording to count as Operator;
// "not shipped" leaves it with Agent.
IntentOutcome classify_intent_outcome(const IntentRecord& intent) {
    const std::string t = text::to_lower(intent.summary);
    if (text::contains_any(t, kFailureMarkers)) return IntentOutcome::Failure;
    if (has_unqualified(t, kFailureWords, kFailurePrefixes, kFailureSuffixes)) return IntentOutcome::Failure;
    const std::string k = text::to_lower(intent.kind);
    if (k == "task") return IntentOutcome::Agent;
    if (k == "intent" || k == "decision") return IntentOutcome::Operator;
    if (k == "outcome") {
        if (text::contains_any(t, kOperatorMarkers) ||
            has_unqualified(t, kOperatorPhrases, kOperatorPrefixes, kOperatorSuffixes)) {
            return IntentOutcome::Operator;
        }
        return IntentOutcome::Agent;
    }
    return IntentOutcome::Other;
}

MemorySlice build_memory_slice(const StructuralSlice& structural, const RuntimeSlice& runtime,
                               const std::vector<IntentRecord>& intents) {
    return build_memory_slice(structural, runtime, intents, context_memory_limit());
}

MemorySlice build_memory_slice(const StructuralSlice& structural, const RuntimeSlice& runtime,
                               const std::vector<IntentRecord>& intents, std::uint64_t limit) {
    const TermSet terms = pack_terms(structural, runtime);
    // Points into the caller's intents, which stay unchanged for the whole call, so sorting moves
    // small pairs and no strings.
    struct Candidate {
        const IntentRecord* intent;
        std::uint32_t relevance;
    };
    std::vector<Candidate> candidates;
    for (const IntentRecord& intent : intents) {
        const std::uint32_t hits = count_term_hits(intent.summary, terms);
        if (hits > 0) candidates.push_back({&intent, hits});
    }
    const bool lexical = !candidates.empty();
    // Reached when terms exist but no summary contains one. All intents then enter with relevance
    // 0, which leaves date, timestamp and session to order them.
    if (!lexical) {
        for (const IntentRecord& intent : intents) candidates.push_back({&intent, 0});
    }
    // Higher relevance first, then later date, later timestamp and smaller session id. The sort is
    // stable, so complete ties keep the order in which the tool returned them.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.relevance != b.relevance) return a.relevance > b.relevance;
        if (a.intent->date != b.intent->date) return a.intent->date > b.intent->date;
        if (a.intent->timestamp != b.intent->timestamp) return later_timestamp(a.intent->timestamp, b.intent->timestamp);
        return a.intent->session_id < b.intent->session_id;
    });
    MemorySlice slice;
    std::set<std::pair<std::string_view, std::string_view>> seen;
    std::set<std::string> chunks;
    for (const Candidate& candidate : candidates) {
        // Checked against entries kept, so repeats skipped below do not use up the limit. With a
        // limit of 0 the slice stays empty.
        if (slice.entries.size() >= limit) break;
        const IntentRecord& intent = *candidate.intent;
        // Candidates are already ranked, so the best-placed copy of a repeated summary and chunk
        // is the one that stays.
        if (!seen.emplace(intent.summary, intent.source_chunk).second) continue;
        std::optional<std::string> mode;
        if (intent.oracle_status) mode = std::string(backend_name(intent.oracle_status->backend));
        slice.entries.push_back({.kind = intent.kind,
                                 .text = intent.summary,
                                 .authority = authority_of(intent),
                                 .source_chunk = intent.source_chunk,
                                 .agent = intent.agent,
                                 .date = intent.date,
                                 .timestamp = intent.timestamp,
                                 .session_id = intent.session_id,
                                 .project = intent.project,
                                 .relevance = candidate.relevance,
                                 .retrieval_score = std::nullopt,
                                 .retrieval_label = std::nullopt,
                                 .retrieval_mode = std::move(mode),
                                 .low_lexical_match = !lexical});
        // Filled from kept entries alone; the set makes the final chunk list sorted and free of
        // repeats.
        chunks.insert(intent.source_chunk);
    }
    slice.source_chunks.assign(chunks.begin(), chunks.end());
    return slice;
}

}  // namespace corv::analyzer::findings
