/*
 * Walks a line byte by byte with two quote flags, of which at most one is set, and returns a view
 * into the caller's text.
 */
#include "lang/shell/comments.h"

namespace corv::lang::shell {

std::string_view without_comment(std::string_view line) {
    bool in_double = false;
    bool in_single = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '\\') {
            ++at;  // skips the escaped byte too
        } else if (in_double) {
            if (c == '"') in_double = false;
        } else if (in_single) {
            if (c == '\'') in_single = false;
        } else if (c == '"') {
            in_double = true;
        } else if (c == '\'') {
            in_single = true;
        } else if (c == '#' && (at == 0 || (line[at - 1] != '$' && line[at - 1] != '{'))) {
            // `echo "#1" # note` is cut at the second "#"; the blank before it stays.
            return line.substr(0, at);
        }
    }
    return line;
}

}  // namespace corv::lang::shell
