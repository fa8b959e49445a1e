// The one glob dialect for every user glob (ignore files, tsconfig include and
// exclude, dead-ok directives, command-line glob options, scope globs).
//
// Syntax: `?` one character, `*` any run of characters, `**` as a whole path
// component any number of components ("**/a", "a/**", "a/**/b"; elsewhere it
// is two `*`), `[abc]` / `[a-z]` a class, `[!x]` or `[^x]` a negated class
// (a leading "]" is a member), `{a,b}` alternatives (may nest), and a
// backslash escapes the next character. Matching is case-sensitive and is done
// on the whole text.
//
// Paths are matched as UTF-8 text (`?` is one character); convert native
// paths with paths::from_native first, since no wildcard matches an invalid
// byte.
//
// By default `*`, `?` and negated classes also match "/"; with
// `literal_separator` they do not (then only `**` crosses "/").
//
// Compiled to an RE2 program, so matching is linear-time: no pattern can make
// matching backtrack exponentially. Invalid globs (an unclosed class or
// alternative group, a stray "}", a reversed range, a trailing backslash)
// fail with an InvalidInput error whose message is the reason alone; callers
// frame it in their own warnings.
#pragma once

#include <string>
#include <string_view>

#include "common/error/result.h"
#include "common/regex/regex.h"

namespace corv::glob {

struct GlobOptions {
    bool literal_separator = false;
};

class Glob {
public:
    const std::string& pattern() const { return pattern_; }
    // The RE2 expression the glob compiled to, without the anchors that make
    // it a whole-text match.
    const std::string& regex_source() const { return regex_source_; }
    bool matches(std::string_view path) const;

private:
    friend Result<Glob> compile_glob(std::string_view pattern, GlobOptions options);
    Glob(std::string pattern, std::string regex_source, regex::Regex regex);

    std::string pattern_;
    std::string regex_source_;
    regex::Regex regex_;
};

Result<Glob> compile_glob(std::string_view pattern, GlobOptions options = {});

}  // namespace corv::glob
