// Class and function lines of the Python line pass (local symbols, module
// level exports, class bases as used names), the exports named by
// `__all__`, and the exported flag of every local symbol. Not here: what
// decorators hand to a function (decorators).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lang/python/usages.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// Where a declaration line stands.
struct DeclarationPlace {
    std::string_view physical_line;  // the whole line, comment included
    std::uint64_t line = 0;
    std::size_t indentation = 0;
};

// `statement` starts with "class ".
void read_class_line(std::string_view statement, const DeclarationPlace& place,
                     std::vector<snapshot::LocalSymbol>& locals, snapshot::FileAnalysis& record, UsedNames& uses);

// `statement` starts with "def " or "async def ". Returns the function's
// name, or nothing when it is not an identifier.
std::optional<std::string_view> read_function_line(std::string_view statement, const DeclarationPlace& place,
                                                   std::vector<snapshot::LocalSymbol>& locals,
                                                   snapshot::FileAnalysis& record);

// Exports for the `__all__` names not exported yet.
void add_all_exports(std::string_view text, snapshot::FileAnalysis& record);

// Marks the local symbols whose name is exported and stores them.
void store_local_symbols(std::vector<snapshot::LocalSymbol> locals, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
