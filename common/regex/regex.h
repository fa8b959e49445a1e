// Regular expressions, always through RE2: linear-time matching, so no input
// can make a scan hang. Patterns are written in a Perl-like dialect whose
// `\d`, `\w` and `\s` (and their negations, also inside classes) have their
// Unicode meanings: `\d` is \p{Nd}, `\w` is [\p{L}\p{M}\p{Nd}\p{Pc}], `\s` is
// the White_Space property. `(?<name>...)` is accepted besides
// `(?P<name>...)`.
//
// Known difference: `\b` and `\B` are ASCII word boundaries (RE2 has no
// Unicode word boundary), so "é" next to a letter is a boundary.
// Look-around and back-references do not exist (RE2); such patterns fail to
// compile with RE2's message.
//
// Patterns written in the code are compiled once per process:
//
//     const corv::regex::Regex& re = CORV_STATIC_REGEX(R"(^import\s+(\w+))");
//
// which compiles on first use (thread-safe) and treats an invalid pattern as
// a bug (std::logic_error). User-supplied patterns go through
// `Regex::compile`, which returns RE2's message as an error.
//
// Matches and captures hold views into the searched text: keep the text alive
// while using them. A compiled Regex is immutable and may be shared by threads.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace re2 {
class RE2;
}

namespace corv::regex {

struct Match {
    std::size_t start = 0;  // byte offsets into the searched text
    std::size_t end = 0;
    std::string_view text;
};

// The groups of one match. Group 0 is the whole match; a group that did not
// take part in the match is std::nullopt.
class Captures {
public:
    std::size_t size() const { return groups_.size(); }
    const std::optional<Match>& get(std::size_t index) const;
    const std::optional<Match>& name(std::string_view group_name) const;
    // The group's text, or "" when it did not take part or does not exist.
    std::string_view str(std::size_t index) const;
    std::string_view str(std::string_view group_name) const;
    const Match& whole() const { return *groups_.front(); }

private:
    friend class Regex;
    std::vector<std::optional<Match>> groups_;
    std::shared_ptr<const re2::RE2> owner_;  // keeps `names_` alive
    const std::map<std::string, int>* names_ = nullptr;
};

class Regex {
public:
    static Result<Regex> compile(std::string_view pattern);
    // For patterns written in the code: an invalid one is a bug and throws
    // std::logic_error, whose text starts with `invariant` when one is given
    // (what the pattern is, e.g. "valid decorator regex"). Prefer
    // CORV_STATIC_REGEX.
    static Regex must_compile(std::string_view pattern);
    static Regex must_compile(std::string_view pattern, std::string_view invariant);

    // The pattern as written (before translation).
    const std::string& pattern() const { return pattern_; }
    // Number of capturing groups, not counting group 0.
    std::size_t group_count() const;
    std::optional<std::size_t> group_index(std::string_view group_name) const;

    bool is_match(std::string_view text) const;
    // Leftmost-first match at or after byte `start` (the text before `start`
    // still counts for `^` and `\b`).
    std::optional<Match> find(std::string_view text, std::size_t start = 0) const;
    std::optional<Captures> captures(std::string_view text, std::size_t start = 0) const;
    // Successive non-overlapping matches; an empty match right after the
    // previous match is skipped.
    std::vector<Match> find_all(std::string_view text) const;
    std::vector<Captures> captures_all(std::string_view text) const;
    // Replaces every match of `find_all`. In `replacement`, `$1` / `${1}`
    // insert a group by number, `$name` / `${name}` by name (a `$name`
    // reference takes the longest run of letters, digits and "_"), `$$` is a
    // "$"; a group that does not exist or did not take part inserts nothing.
    std::string replace_all(std::string_view text, std::string_view replacement) const;

private:
    Regex(std::string pattern, std::shared_ptr<const re2::RE2> re);
    bool search(std::string_view text, std::size_t start, std::size_t group_slots, std::vector<std::optional<Match>>& out) const;

    std::string pattern_;
    std::shared_ptr<const re2::RE2> re_;
};

}  // namespace corv::regex

// A process-wide compiled regex for a pattern written in the code, compiled on
// first use. Each use site gets its own instance.
#define CORV_STATIC_REGEX(pattern)                                                          \
    ([]() -> const ::corv::regex::Regex& {                                                 \
        static const ::corv::regex::Regex corv_static_regex_ = ::corv::regex::Regex::must_compile(pattern); \
        return corv_static_regex_;                                                          \
    }())

// The same, for a pattern whose failure to compile should say what it is
// (the text of the std::logic_error starts with `invariant`).
#define CORV_STATIC_REGEX_AS(pattern, invariant)                                            \
    ([]() -> const ::corv::regex::Regex& {                                                 \
        static const ::corv::regex::Regex corv_static_regex_ =                              \
            ::corv::regex::Regex::must_compile(pattern, invariant);                         \
        return corv_static_regex_;                                                          \
    }())
