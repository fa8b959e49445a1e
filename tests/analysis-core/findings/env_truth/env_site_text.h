// Env-truth sites as one line each, so that reader tests can compare whole
// results in a table: "NAME kind value" where value is "plain(hash of X)"
// written as plain:X, "env_from:REF", "encrypted:MARKER", "secret" or
// "empty".
#pragma once

#include <string>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_source_facts.h"

namespace corv::analyzer::findings {

inline std::string plain(const std::string& value) { return "plain:" + env_value_hash(value); }

inline std::string site_text(const NamedEnvSource& site) {
    const EnvValueState& state = site.source.value_present;
    std::string value;
    switch (state.kind) {
        case EnvValueState::Kind::Plain: value = "plain:" + state.detail; break;
        case EnvValueState::Kind::Encrypted: value = "encrypted:" + state.detail; break;
        case EnvValueState::Kind::EnvFrom: value = "env_from:" + state.detail; break;
        case EnvValueState::Kind::Secret: value = "secret"; break;
        case EnvValueState::Kind::Empty: value = "empty"; break;
    }
    return site.name + " " + std::string(names_of(site.source.kind).json) + " " + value;
}

inline std::vector<std::string> site_texts(const std::vector<NamedEnvSource>& sites) {
    std::vector<std::string> texts;
    for (const NamedEnvSource& site : sites) texts.push_back(site_text(site));
    return texts;
}

}  // namespace corv::analyzer::findings
