#include "snapshot/command_sites.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

std::string normalize_symbol_name(std::string_view name) {
    const std::string lowered = text::to_lower(name);
    std::string key;
    for (std::size_t offset = 0; offset < lowered.size();) {
        const char32_t c = text::decode_next(lowered, offset);
        if (text::is_alphanumeric(c)) text::append_utf8(key, c);
    }
    return key;
}

}  // namespace corv::snapshot
