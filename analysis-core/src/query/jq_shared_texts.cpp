#include "query/jq_shared_texts.h"

#include <cstring>
#include <functional>

namespace corv::analyzer {

SharedTexts::~SharedTexts() {
    for (const Slot& slot : slots_) {
        if (slot.data) jv_free(slot.value);
    }
}

jv SharedTexts::shared(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    Slot& slot = slots_[hash % kSlots];
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    if (slot.data && slot.check == check && slot.size == text.size() &&
        std::memcmp(slot.data, text.data(), text.size()) == 0) {
        return jv_copy(slot.value);
    }
    const jv made = jv_string_sized(text.data(), static_cast<int>(text.size()));
    const char* data = jv_string_value(made);
    // The engine replaces bytes that are not UTF-8; such a string would
    // never match its text, so it is not kept.
    if (static_cast<std::size_t>(jv_string_length_bytes(jv_copy(made))) != text.size() ||
        std::memcmp(data, text.data(), text.size()) != 0) {
        return made;
    }
    if (slot.data) jv_free(slot.value);
    slot = Slot{data, static_cast<std::uint32_t>(text.size()), check, jv_copy(made)};
    return made;
}

}  // namespace corv::analyzer
