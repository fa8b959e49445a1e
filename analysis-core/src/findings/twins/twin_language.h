// The language class of a twin group: one source language (by extension),
// several languages, or one name for different things (mixed export kinds,
// or fingerprints with nothing in common).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "findings/twins/exact_twins.h"

namespace corv::analyzer::findings {

// The first six values are the source-extension classes.
enum class TwinLanguageClass : std::uint8_t { TypeScript, JavaScript, Rust, Python, Go, Other, CrossLanguage, Namesake };

// Display names of the six extension classes.
inline constexpr std::array<std::string_view, 6> source_class_names{"TypeScript", "JavaScript", "Rust",
                                                                     "Python",     "Go",         "Other"};

// By the path's end, case-sensitively: .ts/.tsx/.mts TypeScript,
// .js/.jsx/.mjs/.cjs JavaScript, .rs Rust, .py/.pyi Python, .go Go; anything
// else, and any path shorter than three bytes, Other.
TwinLanguageClass rank_source_extension(std::string_view path);

// The display name of an extension class; Other for the two group classes.
std::string_view source_class_name(TwinLanguageClass language);

TwinLanguageClass classify_twin_group_language(const ExactTwin& twin);

}  // namespace corv::analyzer::findings
