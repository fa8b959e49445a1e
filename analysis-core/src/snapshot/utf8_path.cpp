/*
 * Checks the native bytes of a path and returns them unchanged, or the shared error when they are
 * not UTF-8.
 */
#include "snapshot/utf8_path.h"

#include "common/text/utf8.h"

namespace corv::snapshot {

Result<std::string> path_to_utf8_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (!text::is_valid_utf8(bytes)) {
        return Error::custom(ErrorKind::InvalidData, std::string(invalid_utf8_path_message));
    }
    return bytes;
}

}  // namespace corv::snapshot
