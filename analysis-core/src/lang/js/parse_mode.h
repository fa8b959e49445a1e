// How the parser reads one text, and the choice of that mode from a path.
#pragma once

#include <string_view>

namespace corv::analyzer::js {

enum class ModuleKind { module, commonjs, unambiguous };

// Every text goes through the TypeScript grammar (plain JavaScript included);
// `jsx` picks the TSX flavour of it.
struct ParseMode {
    ModuleKind module_kind = ModuleKind::module;
    bool jsx = false;
    bool operator==(const ParseMode&) const = default;
};

// The mode of a file by the extension of its name (exact, case-sensitive):
// components take their script row, unknown extensions the module row.
ParseMode parse_mode_for_path(std::string_view path);

// The text after the last "." of the file name, or empty when the name has no
// extension (no dot, only a leading dot, or "..").
std::string_view file_extension(std::string_view path);

// The last path component ("/" separated).
std::string_view file_name(std::string_view path);

}  // namespace corv::analyzer::js
