// The stamp a saved snapshot document carries (an extended attribute of the
// file) saying that its bytes are exactly what this very build rendered: the
// program's build id with the file's size, modification time and inode as
// they were right after the save. A later scan by the same build may then
// copy an unchanged record's text out of the document instead of rendering
// it again. Any other writer, a hand edit, a copy or another build breaks
// the match, and the records are rendered as usual; a file system without
// extended attributes only never matches.
#pragma once

#include <filesystem>

namespace corv::snapshot {

// Stamps the document just saved at `path`. A failure leaves it unstamped.
void stamp_rendered_document(const std::filesystem::path& path);

// Whether the file open at `fd` carries the stamp this build gives it now.
bool carries_render_stamp(int fd);

}  // namespace corv::snapshot
