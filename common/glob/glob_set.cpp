#include "common/glob/glob_set.h"

namespace corv::glob {

Result<GlobSet> GlobSet::build(const std::vector<Glob>& globs) {
    if (globs.empty()) return GlobSet(0, std::nullopt);
    std::string alternatives;
    for (const Glob& glob : globs) {
        if (!alternatives.empty()) alternatives += '|';
        alternatives += "(?:" + glob.regex_source() + ")";
    }
    auto compiled = regex::Regex::compile("(?s)^(?:" + alternatives + ")$");
    if (!compiled) return compiled.take_error();
    return GlobSet(globs.size(), std::move(compiled).value());
}

bool GlobSet::matches(std::string_view path) const { return regex_ && regex_->is_match(path); }

}  // namespace corv::glob
