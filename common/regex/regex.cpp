/*
 * Searches, captures and replaces text with patterns that are translated to RE2 syntax before
 * compiling. Each query ends in `search`, which turns RE2's pieces into byte offsets and views:
 * `find` and `captures` call it directly, `find_all` and `captures_all` repeat those two through
 * `for_each_match`, and `replace_all` builds on `captures_all`. Copies of a Regex and the Captures
 * it returns share one RE2 object, so group names stay valid after the Regex is gone.
 */
#include "common/regex/regex.h"

#include <stdexcept>

#include <re2/re2.h>

#include "common/regex/translate.h"

namespace corv::regex {
namespace {

// The getters return references, so a miss needs an object that outlives the call; this one empty
// optional serves them all.
const std::optional<Match>& no_group() {
    static const std::optional<Match> none;
    return none;
}

RE2::Options re2_options() {
    RE2::Options options;
    options.set_log_errors(false);  // errors are returned, never printed
    options.set_max_mem(int64_t{64} << 20);  // Unicode classes make large programs
    return options;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

const std::optional<Match>& Captures::get(std::size_t index) const {
    return index < groups_.size() ? groups_[index] : no_group();
}

// A default-constructed Captures has no name table, hence the null check. The index found goes
// back through `get`, which checks its range.
const std::optional<Match>& Captures::name(std::string_view group_name) const {
    if (names_ == nullptr) return no_group();
    const auto it = names_->find(std::string(group_name));
    return it == names_->end() ? no_group() : get(static_cast<std::size_t>(it->second));
}

std::string_view Captures::str(std::size_t index) const {
    const auto& group = get(index);
    return group ? group->text : std::string_view();
}

std::string_view Captures::str(std::string_view group_name) const {
    const auto& group = name(group_name);
    return group ? group->text : std::string_view();
}

Regex::Regex(std::string pattern, std::shared_ptr<const re2::RE2> re) : pattern_(std::move(pattern)), re_(std::move(re)) {}

// The Regex keeps the pattern as the caller wrote it, while RE2 compiles the translated text, so
// an error message speaks of the translation.
Result<Regex> Regex::compile(std::string_view pattern) {
    const std::string translated = translate_to_re2(pattern);
    auto re = std::make_shared<const RE2>(translated, re2_options());
    if (!re->ok()) return Error::custom(ErrorKind::InvalidInput, re->error());
    return Regex(std::string(pattern), std::move(re));
}

Regex Regex::must_compile(std::string_view pattern) { return must_compile(pattern, {}); }

Regex Regex::must_compile(std::string_view pattern, std::string_view invariant) {
    auto compiled = compile(pattern);
    if (!compiled) {
        const std::string lead = invariant.empty() ? std::string() : std::string(invariant) + ": ";
        throw std::logic_error(lead + "invalid built-in regex '" + std::string(pattern) + "': " + compiled.error().message);
    }
    return std::move(compiled).value();
}

std::size_t Regex::group_count() const { return static_cast<std::size_t>(re_->NumberOfCapturingGroups()); }

std::optional<std::size_t> Regex::group_index(std::string_view group_name) const {
    const auto& names = re_->NamedCapturingGroups();
    const auto it = names.find(std::string(group_name));
    if (it == names.end()) return std::nullopt;
    return static_cast<std::size_t>(it->second);
}

// On a match `out` is resized to `group_slots` entries, slot 0 being the whole match; on failure
// it is left as it was.
bool Regex::search(std::string_view text, std::size_t start, std::size_t group_slots,
                   std::vector<std::optional<Match>>& out) const {
    if (start > text.size()) return false;
    // Most searches ask for one or two groups: keep their slots on the stack.
    constexpr std::size_t kInlineSlots = 8;
    re2::StringPiece inline_pieces[kInlineSlots];
    std::vector<re2::StringPiece> heap_pieces(group_slots > kInlineSlots ? group_slots : 0);
    // Exactly 8 slots still fit inline; from 9 on the vector is used.
    re2::StringPiece* pieces = group_slots > kInlineSlots ? heap_pieces.data() : inline_pieces;
    const re2::StringPiece subject(text.data(), text.size());
    // The full text goes in with `start` beside it, not a substring: `^` and `\b` then see what
    // comes before `start`.
    if (!re_->Match(subject, start, text.size(), RE2::UNANCHORED, pieces, static_cast<int>(group_slots))) return false;
    out.assign(group_slots, std::nullopt);
    for (std::size_t i = 0; i < group_slots; ++i) {
        // The test is on the pointer, not the size: for `a(b*)` on "a", group 1 matched empty text
        // and is kept as start 1, end 1.
        if (pieces[i].data() == nullptr) continue;  // the group did not take part
        const auto begin = static_cast<std::size_t>(pieces[i].data() - text.data());
        out[i] = Match{begin, begin + pieces[i].size(), text.substr(begin, pieces[i].size())};
    }
    return true;
}

bool Regex::is_match(std::string_view text) const {
    // With zero slots RE2 need not work out where the match lies, and the vector stays empty.
    std::vector<std::optional<Match>> unused;
    return search(text, 0, 0, unused);
}

std::optional<Match> Regex::find(std::string_view text, std::size_t start) const {
    std::vector<std::optional<Match>> groups;
    if (!search(text, start, 1, groups)) return std::nullopt;
    return groups.front();
}

std::optional<Captures> Regex::captures(std::string_view text, std::size_t start) const {
    Captures captures;
    // Group 0 needs a slot besides the numbered groups, hence the + 1.
    if (!search(text, start, group_count() + 1, captures.groups_)) return std::nullopt;
    captures.owner_ = re_;
    // This points into the RE2 object, so it is only valid together with `owner_`.
    captures.names_ = &re_->NamedCapturingGroups();
    return captures;
}

namespace {

// Walks successive matches as find_all documents; `next` returns the match
// starting its search at a position, `visit` receives each kept match.
template <class Next, class Visit>
void for_each_match(std::string_view text, Next next, Visit visit) {
    // For `a*` on "baac": the empty match at 0 is kept, its repeat is dropped and the search moves
    // to 1; "aa" from 1 to 3 is kept; the empty match at 3 touches it and is dropped; the one at 4
    // is kept. Its repeat moves the position to 5, past the size, which ends the loop.
    std::size_t position = 0;
    std::optional<std::size_t> last_end;
    // The position may equal the size, since an empty match can lie at the very end.
    while (position <= text.size()) {
        auto found = next(position);
        if (!found) return;
        const Match& whole = found->first;
        if (whole.start == whole.end && last_end && whole.start == *last_end) {
            // An empty match touching the previous one: retry one character on.
            std::size_t step = whole.start + 1;
            while (step < text.size() && (static_cast<unsigned char>(text[step]) & 0xC0) == 0x80) ++step;
            // At least one byte further, so the loop cannot stall. From an "é" at 0 the step
            // passes its continuation byte and lands on 2, not inside the character.
            position = step;
            continue;
        }
        last_end = whole.end;
        position = whole.end;
        visit(std::move(found->second));
    }
}

}  // namespace

std::vector<Match> Regex::find_all(std::string_view text) const {
    std::vector<Match> matches;
    for_each_match(
        text,
        [&](std::size_t position) -> std::optional<std::pair<Match, Match>> {
            auto match = find(text, position);
            if (!match) return std::nullopt;
            return std::pair{*match, *match};
        },
        [&](Match match) { matches.push_back(match); });
    return matches;
}

std::vector<Captures> Regex::captures_all(std::string_view text) const {
    std::vector<Captures> all;
    for_each_match(
        text,
        [&](std::size_t position) -> std::optional<std::pair<Match, Captures>> {
            auto found = captures(text, position);
            if (!found) return std::nullopt;
            // `first` is initialised before `second`, so the whole match is copied out before the
            // Captures is moved from.
            return std::pair{found->whole(), std::move(*found)};
        },
        [&](Captures captures) { all.push_back(std::move(captures)); });
    return all;
}

std::string Regex::replace_all(std::string_view text, std::string_view replacement) const {
    std::string out;
    // End of the last match handled: the text from here to the next match is copied unchanged.
    std::size_t copied = 0;
    for (const Captures& captures : captures_all(text)) {
        const Match& whole = captures.whole();
        out.append(text.substr(copied, whole.start - copied));
        copied = whole.end;
        for (std::size_t i = 0; i < replacement.size();) {
            const char c = replacement[i];
            if (c != '$' || i + 1 >= replacement.size()) {
                out += c;
                ++i;
                continue;
            }
            if (replacement[i + 1] == '$') {
                out += '$';
                i += 2;
                continue;
            }
            std::string_view reference;
            std::size_t after = i + 1;
            if (replacement[after] == '{') {
                const std::size_t close = replacement.find('}', after + 1);
                if (close == std::string_view::npos) {
                    out += c;  // no closing brace: a literal "$"
                    ++i;
                    continue;
                }
                reference = replacement.substr(after + 1, close - after - 1);
                after = close + 1;
            } else {
                while (after < replacement.size() && is_name_char(replacement[after])) ++after;
                // The run is greedy: `$1x` asks for a group named "1x"; `${1}x` is group 1
                // followed by "x".
                reference = replacement.substr(i + 1, after - i - 1);
            }
            // Reached by `${}` and by a "$" before a character such as "-": only the "$" is
            // written here, and the following rounds copy the rest as plain text.
            if (reference.empty()) {
                out += c;
                ++i;
                continue;
            }
            const bool numeric = reference.find_first_not_of("0123456789") == std::string_view::npos;
            if (numeric) {
                std::size_t index = 0;
                for (char digit : reference) {
                    index = index * 10 + static_cast<std::size_t>(digit - '0');
                    // With 3 groups in all, `$99` stops at 9, and `str` gives "" for an index past
                    // the end.
                    if (index > captures.size()) break;  // cannot exist; avoids overflow
                }
                out += captures.str(index);
            } else {
                out += captures.str(reference);
            }
            i = after;
        }
    }
    // The tail after the last match, or the whole text when nothing matched.
    out.append(text.substr(copied));
    return out;
}

}  // namespace corv::regex
