// Texts the page derives from a section's root and provenance; the sidebar,
// the header and the footer show the same values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::reports::components {

// The root with every byte that is not an ASCII letter or digit as "_", one
// per character (a character of several bytes gives one "_").
std::string scope_slug(std::string_view root);

// The last three "/"-parts of the root when it has 4 or more (empty parts
// count), else the root.
std::string short_title(std::string_view root);

// "…/" and the last three parts when the root has 5 or more parts, else the
// root.
std::string cwd_hint(std::string_view root);

// "first@second", "first" without a second, "" without a first: the Git and
// Schema texts.
std::string joined_pair(const std::optional<std::string>& first, const std::optional<std::string>& second);

// The value when present and not empty, else "".
std::string present_text(const std::optional<std::string>& value);

}  // namespace corv::reports::components
