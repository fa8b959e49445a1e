/*
 * Holds the parts of the read-back copy that need no template: floats really go through their
 * written text, paths through UTF-8, and KeyCheck judges the keys gathered by describe. A false
 * answer makes the calling copy give up.
 */
#include "reports/model/read_back_copy.h"

#include <algorithm>

#include "common/json/writer.h"
#include "snapshot/reader/record_reader.h"
#include "snapshot/utf8_path.h"

namespace corv::reports::read_back {

namespace {

// The number `text` reads back as where a float of `expected` is wanted.
bool read_float_text(const std::string& text, double& value, std::string_view expected) {
    json::Tokenizer tokens(text);
    snapshot::reading::Context cx{tokens};
    return snapshot::reading::read_float(cx, value, expected) && tokens.finish();
}

}  // namespace

bool copy_f64(double from, double& to) { return read_float_text(json::format_f64(from), to, "f64"); }

bool copy_f32(float from, float& to) {
    double wide = 0;
    if (!read_float_text(json::format_f32(from), wide, "f32")) return false;
    // Narrowed only after the read has succeeded, so a failure leaves the target untouched.
    to = static_cast<float>(wide);
    return true;
}

bool copy_path(const std::filesystem::path& from, std::filesystem::path& to) {
    Result<std::string> text = snapshot::path_to_utf8_text(from);
    if (!text || !text::is_valid_utf8(*text)) return false;
    to = std::filesystem::path(std::move(*text));
    return true;
}

bool KeyCheck::unique(bool tagged) const {
    // The reader's table marks members by the bits of one 64-bit word.
    if (read_members > 64) return false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (tagged && keys[i].first == snapshot::variant_tag_key) return false;
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            // The same key twice under one member is fine: a member written and read as "id" adds
            // two entries with the same index. Only different indexes make a key ambiguous.
            if (keys[i].first == keys[j].first && keys[i].second != keys[j].second) return false;
        }
    }
    return true;
}

}  // namespace corv::reports::read_back
