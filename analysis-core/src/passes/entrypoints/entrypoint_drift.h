// The drift between the entry points manifests declare and those the
// analysers found in code: declared files that are missing, declared files
// without an entry-point marker, code entry points no manifest declares, and
// declarations that map to no file. Nothing here fails or prints; only
// existence checks touch the file system.
#pragma once

#include <vector>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// `manifests`: one summary per root in root order; `entrypoints`: what
// `collect_entrypoint_summaries` gave. Items keep the order they are met in.
snapshot::EntrypointDriftSummary compute_entrypoint_drift(const std::vector<snapshot::ManifestSummary>& manifests,
                                                          const std::vector<snapshot::EntrypointSummary>& entrypoints);

}  // namespace corv::analyzer
