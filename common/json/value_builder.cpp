/*
 * Puts each value into the innermost open container, found through a stack of pointers into the
 * tree, or at the root when none is open. Begin calls place an empty container and push its
 * address; end calls pop it.
 */
#include "common/json/value_builder.h"

#include <stdexcept>
#include <utility>

namespace corv::json {

nlohmann::json& ValueBuilder::place(nlohmann::json value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return root_;
    }
    nlohmann::json& container = *open_.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        return container.back();
    }
    if (!key_) throw std::logic_error("invariant: a member value needs its key first");
    // A repeated name yields the existing member, overwritten below.
    nlohmann::json& member = container[*key_];
    key_.reset();
    member = std::move(value);
    return member;
}

// The pointer holds while the container is open: values go only into the innermost one, so a
// parent array cannot grow and move it.
void ValueBuilder::begin_object() { open_.push_back(&place(nlohmann::json::object())); }
void ValueBuilder::begin_array() { open_.push_back(&place(nlohmann::json::array())); }
void ValueBuilder::end_object() { open_.pop_back(); }
void ValueBuilder::end_array() { open_.pop_back(); }
void ValueBuilder::key(std::string_view name) { key_.emplace(name); }

void ValueBuilder::string(std::string_view text) { place(std::string(text)); }
void ValueBuilder::u64(std::uint64_t value) { place(value); }
void ValueBuilder::i64(std::int64_t value) { place(value); }
void ValueBuilder::f64(double value) { place(value); }
void ValueBuilder::boolean(bool value) { place(value); }
void ValueBuilder::null() { place(nullptr); }

nlohmann::json ValueBuilder::take() {
    open_.clear();
    key_.reset();
    return std::exchange(root_, nlohmann::json());
}

}  // namespace corv::json
