#include "findings/twins/frontend_framework.h"

#include <array>
#include <system_error>
#include <utility>

namespace corv::analyzer::findings {

std::optional<FrontendFramework> detect_frontend_framework(const std::filesystem::path& root) {
    static constexpr std::array<std::pair<std::string_view, FrontendFramework>, 13> markers{{
        {"svelte.config.js", FrontendFramework::SvelteKit}, {"svelte.config.ts", FrontendFramework::SvelteKit},
        {"next.config.js", FrontendFramework::Next},        {"next.config.ts", FrontendFramework::Next},
        {"next.config.mjs", FrontendFramework::Next},       {"nuxt.config.js", FrontendFramework::Nuxt},
        {"nuxt.config.ts", FrontendFramework::Nuxt},        {"nuxt.config.mjs", FrontendFramework::Nuxt},
        {"remix.config.js", FrontendFramework::Remix},      {"remix.config.ts", FrontendFramework::Remix},
        {"astro.config.js", FrontendFramework::Astro},      {"astro.config.ts", FrontendFramework::Astro},
        {"astro.config.mjs", FrontendFramework::Astro},
    }};
    for (const auto& [marker, framework] : markers) {
        std::error_code error;
        if (std::filesystem::exists(root / marker, error)) return framework;
    }
    return std::nullopt;
}

}  // namespace corv::analyzer::findings
