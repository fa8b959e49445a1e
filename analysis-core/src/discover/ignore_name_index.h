// A quick "surely not" for git's ignore questions: the positive patterns of
// the ignore files read so far, indexed by the literal start of their last
// path component, so that one lookup per entry name tells whether any pattern
// could match that name at all. Only when one could is git's own (pattern by
// pattern) verdict worth asking for.
//
// The index answers a superset question on purpose: a name it lets through
// may still not be ignored, but a name it refuses is matched by no pattern
// (classes count as any byte, trailing blanks as any tail). It does not read
// files, decide precedence, negation or directory-only rules; the caller
// feeds it the ignore files' text and keeps git as the judge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corv::analyzer {

// One step of the index's simplified globs: a literal byte, any one byte (`?`
// and every class), or any run of bytes.
struct IgnoreGlobStep {
    enum Kind : std::uint8_t { literal, any_byte, any_run } kind;
    char byte = 0;
};

class IgnoreNameIndex {
public:
    explicit IgnoreNameIndex(bool ignore_case = false) : ignore_case_(ignore_case) {}

    // Adds every positive pattern line of an ignore file's text.
    void add_patterns(std::string_view file_text);
    // Whether some pattern added so far could match an entry of this name (a
    // single path component).
    bool may_match(std::string_view name) const;

private:
    void add_pattern(std::string_view line);

    bool ignore_case_;
    // Last components (folded when ignoring case) as steps, filed by their
    // literal start cut to a few bytes.
    std::vector<std::vector<IgnoreGlobStep>> steps_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_start_;
};

}  // namespace corv::analyzer
