#include "discover/glob_list.h"

#include <utility>

#include "common/text/unicode.h"
#include "platform/stdio.h"

namespace corv::analyzer {

std::optional<glob::GlobSet> compile_glob_list(const std::vector<std::string>& patterns) {
    std::vector<glob::Glob> globs;
    for (const std::string& pattern : patterns) {
        if (text::trim(pattern).empty()) continue;
        Result<glob::Glob> compiled = glob::compile_glob(pattern);
        if (!compiled) {
            platform::write_stderr("[corvane][warn] invalid glob '" + pattern + "': " + compiled.error().message + "\n");
            continue;
        }
        globs.push_back(std::move(compiled).value());
    }
    if (globs.empty()) return std::nullopt;
    Result<glob::GlobSet> set = glob::GlobSet::build(globs);
    if (!set) return std::nullopt;
    return std::move(set).value();
}

}  // namespace corv::analyzer
