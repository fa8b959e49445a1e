// Declarations in Kubernetes manifests: container `env` and `envFrom` of the
// workloads, config map data, secrets (string data hashed, encoded data
// never read), sealed secrets and external secrets. Read one document at a
// time; a syntax error ends the file and keeps what came before it.
#pragma once

#include <vector>

#include "findings/env_truth/env_precedence.h"
#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

std::vector<NamedEnvSource> parse_k8s_manifest(const EnvFileInput& file, const PrecedenceTable& table);

}  // namespace corv::analyzer::findings
