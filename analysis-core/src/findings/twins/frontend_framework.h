// Which web framework a project directory uses, by its configuration file:
// the twins command turns that framework's route conventions on.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "findings/twins/exact_twins.h"

namespace corv::analyzer::findings {

inline constexpr std::array<std::string_view, 5> frontend_framework_names{"SvelteKit", "Next.js", "Nuxt", "Remix",
                                                                          "Astro"};
inline std::string_view name_of(FrontendFramework framework) {
    return frontend_framework_names[static_cast<int>(framework)];
}

// The first marker that exists in `root` decides: svelte.config.*, then
// next.config.*, nuxt.config.*, remix.config.*, astro.config.*.
std::optional<FrontendFramework> detect_frontend_framework(const std::filesystem::path& root);

// The frameworks of a project: its root's, then those of the workspace
// folders' entries (apps/*, packages/*, each folder's entries by name), each
// once; folders or entries that cannot be read are passed over.
std::vector<FrontendFramework> detect_project_frameworks(const std::filesystem::path& root);

}  // namespace corv::analyzer::findings
