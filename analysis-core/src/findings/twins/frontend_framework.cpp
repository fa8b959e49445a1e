/*
 * Probes directories for known configuration file names and turns the first hit into a framework.
 * detect_project_frameworks runs that probe on the root, then on the sorted subfolders of apps and
 * packages, and add_framework drops repeats, so the result keeps the order of first discovery.
 * File system errors are taken as error codes, so an unreadable place counts as having no marker.
 */
#include "findings/twins/frontend_framework.h"

#include <algorithm>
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
        // With an error code, exists returns false on failure instead of throwing, and the loop
        // goes on to the next marker.
        std::error_code error;
        if (std::filesystem::exists(root / marker, error)) return framework;
    }
    return std::nullopt;
}

namespace {

void add_framework(std::vector<FrontendFramework>& found, const std::filesystem::path& directory) {
    const auto framework = detect_frontend_framework(directory);
    if (framework && std::find(found.begin(), found.end(), *framework) == found.end()) found.push_back(*framework);
}

}  // namespace

std::vector<FrontendFramework> detect_project_frameworks(const std::filesystem::path& root) {
    std::vector<FrontendFramework> found;
    add_framework(found, root);
    for (const char* workspace : {"apps", "packages"}) {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        // A missing workspace folder sets the error and ends the loop at once; a failure while
        // stepping ends it too, keeping the entries gathered so far.
        for (std::filesystem::directory_iterator it(root / workspace, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code kind;
            if (it->is_directory(kind)) entries.push_back(it->path());
        }
        // Directory iteration has no fixed order, so sorting keeps the result the same from run to
        // run.
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) add_framework(found, entry);
    }
    return found;
}

}  // namespace corv::analyzer::findings
