// What the memory and React lint tables compare: each finding's line, column
// and rule, in the order the rule family reported them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace corv::analyzer::lint {

struct Found {
    std::uint64_t line;
    std::uint64_t column;
    std::string rule;
    bool operator==(const Found&) const = default;
};

inline void PrintTo(const Found& f, std::ostream* out) {
    *out << "{" << f.line << ", " << f.column << ", " << f.rule << "}";
}

template <class Finding>
std::vector<Found> found(const std::vector<Finding>& findings) {
    std::vector<Found> result;
    for (const Finding& f : findings) result.push_back({f.line, f.column, f.rule});
    return result;
}

}  // namespace corv::analyzer::lint
