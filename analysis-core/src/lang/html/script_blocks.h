// The script elements of an HTML page, found by a plain scan of the text (no
// HTML parser): external scripts with a quoted src, and inline scripts with
// a non-blank body up to "</script>". The tag name is matched
// case-sensitively ("<SCRIPT" is not a script) and any attribute whose name
// ends in "src" counts as src (data-src too). It does not analyse the bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corv::lang::html {

struct ScriptBlock {
    std::string_view content;             // inline body as written; empty for an external script
    std::optional<std::string_view> src;  // trimmed src value of an external script
    // 1-based page line on which the body begins: the line of the "<script"
    // plus the newlines inside the opening tag.
    std::uint64_t body_line = 0;
};

// In page order; views into `page`.
std::vector<ScriptBlock> find_script_blocks(std::string_view page);

// The href of every `<link rel="modulepreload">`, in page order; views into
// `page`.
std::vector<std::string_view> find_module_preloads(std::string_view page);

}  // namespace corv::lang::html
