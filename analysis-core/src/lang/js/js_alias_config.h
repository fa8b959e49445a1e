// Import aliases declared in framework configuration files: SvelteKit's
// `kit.alias` ("svelte.config.js/ts") and Vite's `resolve.alias`
// ("vite.config.js/ts/mjs/mts"), read at the root and in every subdirectory
// of "apps" and "packages".
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace corv::analyzer {

// SvelteKit alias ("$name") -> target relative to the root; targets outside
// the root are dropped.
std::map<std::string, std::string> read_sveltekit_aliases(const std::filesystem::path& root);

// Vite alias ("@..." or "$...") -> target path (canonical when it exists);
// targets outside `boundary` are dropped without being looked at.
std::map<std::string, std::filesystem::path> read_vite_aliases(const std::filesystem::path& root,
                                                               const std::filesystem::path& boundary);

}  // namespace corv::analyzer
