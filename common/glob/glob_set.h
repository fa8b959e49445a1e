// A set of compiled globs matched as one: a path matches the set when it
// matches any member. The members are combined into RE2 programs of at most
// a few hundred globs each (a program too large for RE2's budget is split in
// two until each part compiles), so a test costs one linear pass per program
// and a list of any length is matched whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "common/glob/glob.h"
#include "common/regex/regex.h"

namespace corv::glob {

class GlobSet {
public:
    // Fails only when one glob alone exceeds RE2's memory budget (its message
    // is the error text). An empty list gives a set matching nothing.
    static Result<GlobSet> build(const std::vector<Glob>& globs);

    bool matches(std::string_view path) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    GlobSet(std::size_t size, std::vector<regex::Regex> programs) : size_(size), programs_(std::move(programs)) {}

    std::size_t size_ = 0;
    std::vector<regex::Regex> programs_;
};

}  // namespace corv::glob
