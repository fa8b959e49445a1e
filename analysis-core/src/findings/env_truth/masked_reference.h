// Reference texts that would otherwise copy a value: only the expressions
// that point elsewhere are kept, and every run of other text (a password
// written next to an expression) becomes "***".
#pragma once

#include <string>
#include <string_view>

namespace corv::analyzer::findings {

// Keeps each expression from `open` up to and including the next `close`;
// an expression that never closes counts as other text.
// ("postgres://u:pw@h/${{ env.DB }}", "${{", "}}") -> "***${{ env.DB }}".
std::string mask_outside_expressions(std::string_view value, std::string_view open, std::string_view close);

// Keeps a leading "$NAME" or "${NAME}": "$HOST" stays, "$HOST:8080" is
// "$HOST***", "$(cat key)" is "***".
std::string mask_after_leading_variable(std::string_view value);

}  // namespace corv::analyzer::findings
