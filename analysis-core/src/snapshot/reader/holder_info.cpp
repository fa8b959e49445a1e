// Reading the watch lock's holder record; see holder_info.h.
#include "snapshot/reader/holder_info.h"

#include "snapshot/reader/record_reader.h"

namespace corv::snapshot {

HolderInfo holder_info_from_text(std::string_view text) {
    HolderInfo holder;
    json::ReadError error;
    if (reading::read_document(text, holder, error)) return holder;
    return HolderInfo{};
}

}  // namespace corv::snapshot
