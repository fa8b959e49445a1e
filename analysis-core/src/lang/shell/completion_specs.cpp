#include "lang/shell/completion_specs.h"

#include "common/regex/regex.h"
#include "common/text/matching.h"

namespace corv::lang::shell {

namespace {

// Words that only completion code writes.
constexpr std::string_view kCompletionWords[] = {"_arguments", "_describe", "_alternative", "_values",
                                                 "compadd",    "compdef",   "complete"};

// Group 1 or 2: a zsh action (a "_"-name after ":") or `compdef name`.
const regex::Regex& zsh_completion_function() {
    return CORV_STATIC_REGEX(R"re(:(_[A-Za-z0-9_]+)|\bcompdef\s+([A-Za-z_][A-Za-z0-9_]*))re");
}

// Group 1: the function after a flag of bash's or fish's `complete`:
// `-F name`, `-a '(name)'`, `-n 'name'`.
const regex::Regex& complete_flag_function() {
    return CORV_STATIC_REGEX(
        R"re(\s(?:-F|-a|--arguments|-n|--condition)\s+['"]?\(?\s*([A-Za-z_][A-Za-z0-9_-]*))re");
}

}  // namespace

void collect_completion_functions(std::string_view text, std::vector<std::string>& names) {
    if (!text::contains_any(text, kCompletionWords)) return;
    for (const regex::Captures& found : zsh_completion_function().captures_all(text)) {
        const std::string_view name = found.str(1).empty() ? found.str(2) : found.str(1);
        if (!name.empty()) names.emplace_back(name);
    }
    for (std::size_t at = text.find("complete"); at != std::string_view::npos; at = text.find("complete", at + 1)) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        for (const regex::Captures& found : complete_flag_function().captures_all(text.substr(at, end - at))) {
            names.emplace_back(found.str(1));
        }
        at = end;
    }
}

}  // namespace corv::lang::shell
