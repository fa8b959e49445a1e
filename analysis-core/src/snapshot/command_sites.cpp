#include "snapshot/command_sites.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

std::string normalize_symbol_name(std::string_view name) { return text::lower_alphanumerics(name); }

std::string snake_form(std::string_view name) {
    std::string snake;
    snake.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) snake.push_back('_');
            snake.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            snake.push_back(c);
        }
    }
    return snake;
}

}  // namespace corv::snapshot
