// The file records of a previous snapshot document whose bytes this very
// build rendered (its render stamp matched): the document stays mapped, and
// each record's text is found by the record's position in the loaded list.
// A record that a rescan takes over unchanged is written out as this text,
// which is byte for byte what rendering it again would give.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"

namespace corv::snapshot {

class RenderedRecords {
public:
    // `texts` are views into `document`, one per loaded record. Reading the
    // document touched all of it: its pages are given back to the system
    // (the views stay valid, read from the file again when the writer copies
    // them), so the mapping costs no memory while the scan runs.
    RenderedRecords(platform::MappedFile document, std::vector<std::string_view> texts)
        : document_(std::move(document)), texts_(std::move(texts)) {
        document_.release(0, document_.text().size());
    }

    // The text of the record at `index` of the loaded list; empty past its end.
    std::string_view text(std::size_t index) const { return index < texts_.size() ? texts_[index] : std::string_view(); }

    // Gives back the pages before the end of `text`, one of the texts, once
    // the writer has copied everything before it.
    void release_through(std::string_view text) const {
        document_.release(0, static_cast<std::size_t>(text.data() + text.size() - document_.text().data()));
    }

private:
    platform::MappedFile document_;
    std::vector<std::string_view> texts_;
};

// The texts a snapshot save may place instead of rendering records: one per
// file record of the snapshot (empty: render it), each a text of `source`.
struct KnownRecordTexts {
    std::span<const std::string_view> texts;
    const RenderedRecords* source = nullptr;
};

}  // namespace corv::snapshot
