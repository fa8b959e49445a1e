// A set of compiled globs matched as one: a path matches the set when it
// matches any member. The members are combined into one RE2 program, so a
// test costs one linear pass whatever the number of globs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "common/glob/glob.h"
#include "common/regex/regex.h"

namespace corv::glob {

class GlobSet {
public:
    // Fails when the combined program exceeds RE2's memory budget (its
    // message is the error text). An empty list gives a set matching nothing.
    static Result<GlobSet> build(const std::vector<Glob>& globs);

    bool matches(std::string_view path) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    GlobSet(std::size_t size, std::optional<regex::Regex> regex) : size_(size), regex_(std::move(regex)) {}

    std::size_t size_ = 0;
    std::optional<regex::Regex> regex_;
};

}  // namespace corv::glob
