// How a context-pack page or cursor fails: one of four kinds and a message.
// Each server maps the kind to its own answer (a JSON-RPC code, an HTTP
// status); the messages are the same for both.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::analyzer {

enum class PackErrorKind { bad_request, not_found, gone, internal };

inline constexpr std::array<std::string_view, 4> pack_error_kind_names = {"bad_request", "not_found", "gone",
                                                                          "internal"};
constexpr const std::array<std::string_view, 4>& enum_names(PackErrorKind) { return pack_error_kind_names; }

// The wire name: "bad_request", "not_found", "gone" or "internal".
constexpr std::string_view pack_error_kind_name(PackErrorKind kind) {
    return pack_error_kind_names[static_cast<std::size_t>(kind)];
}

struct PackError {
    PackErrorKind kind = PackErrorKind::internal;
    std::string message;
};

template <class T>
using PackResult = Result<T, PackError>;

}  // namespace corv::analyzer
