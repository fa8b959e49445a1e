#include "common/glob/glob_set.h"

#include <algorithm>
#include <span>

namespace corv::glob {

namespace {

// Globs per program: RE2 compiles a few hundred alternatives well within its
// budget, and its simplifier gives up (and logs) on many thousands.
constexpr std::size_t kGlobsPerProgram = 512;

Result<regex::Regex> compile_alternatives(std::span<const Glob> globs) {
    std::string alternatives;
    for (const Glob& glob : globs) {
        if (!alternatives.empty()) alternatives += '|';
        alternatives += "(?:" + glob.regex_source() + ")";
    }
    return regex::Regex::compile("(?s)^(?:" + alternatives + ")$");
}

// Compiles `globs` as one program, or as two halves each compiled the same
// way when the whole is too large.
Result<void> compile_into(std::span<const Glob> globs, std::vector<regex::Regex>& programs) {
    Result<regex::Regex> compiled = compile_alternatives(globs);
    if (compiled) {
        programs.push_back(std::move(compiled).value());
        return {};
    }
    if (globs.size() == 1) return compiled.take_error();
    const std::size_t half = globs.size() / 2;
    if (Result<void> first = compile_into(globs.first(half), programs); !first) return first;
    return compile_into(globs.subspan(half), programs);
}

}  // namespace

Result<GlobSet> GlobSet::build(const std::vector<Glob>& globs) {
    std::vector<regex::Regex> programs;
    const std::span<const Glob> all(globs);
    for (std::size_t at = 0; at < all.size(); at += kGlobsPerProgram) {
        Result<void> compiled = compile_into(all.subspan(at, std::min(kGlobsPerProgram, all.size() - at)), programs);
        if (!compiled) return compiled.take_error();
    }
    return GlobSet(globs.size(), std::move(programs));
}

bool GlobSet::matches(std::string_view path) const {
    return std::any_of(programs_.begin(), programs_.end(),
                       [&](const regex::Regex& program) { return program.is_match(path); });
}

}  // namespace corv::glob
