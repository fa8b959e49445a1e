// The lines of an environment file that may hold a secret value, as a text
// search may show them: the key kept and the value replaced by
// "<redacted>". A file counts by the env-truth classification of its name
// and place: every assignment of a dotenv or envrc file, and in compose,
// Kubernetes and Helm values files every entry of an `environment`, `env`,
// `data` or `stringData` block and every key that names a secret
// ("password", "secret", "token", ...).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace corv::analyzer::findings {

// By 1-based line number, the redacted form of each line of `text` whose
// value is withheld; empty for a file of no such class. `relative_path` is
// the file's path below its root, '/' separators.
std::map<std::uint64_t, std::string> redacted_secret_lines(std::string_view relative_path, std::string_view text);

}  // namespace corv::analyzer::findings
