// What every import resolver receives besides the specifier: the scan's
// extension set (none: probing adds no extension), the project directory no
// probe may leave and the scan's shared file-system memo. Copies share the
// memo, so a context built once per scan can be handed to every file and
// every worker thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "discover/extension_set.h"
#include "discover/path_probes.h"

namespace corv::analyzer {

class JsPackages;

struct ResolverContext {
    std::optional<ExtensionSet> extensions;
    // Canonical; candidates outside it are never probed and never resolve.
    // Empty: the root handed to the resolver is the limit.
    std::filesystem::path boundary{};
    std::shared_ptr<PathProbes> probes = std::make_shared<PathProbes>();
    // The root's package.json files, read as JavaScript specifiers need
    // them; none: no package is resolved through.
    std::shared_ptr<const JsPackages> js_packages{};
};

}  // namespace corv::analyzer
