// What every env-truth reader produces: one declaration site of one
// environment variable, with the kind of file it came from and the rank that
// kind competes with. A value is never kept: a readable one is known only by
// a short hash, an encrypted or secret one by its marker alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer::findings {

enum class EnvSourceKind : std::uint8_t {
    DotEnv,
    EnvRc,
    Dockerfile,
    DockerCompose,
    DockerComposeEnvFile,
    K8sDeploymentEnv,
    K8sDeploymentEnvFrom,
    K8sConfigMap,
    K8sSecret,
    K8sSecretStringData,
    SealedSecret,
    ExternalSecret,
    SopsFile,
    HelmValues,
    GitHubActionsEnv,
    GitHubActionsSecret,
    NpmScript,
    TauriConf,
};

struct EnvSourceKindNames {
    std::string_view json;    // in `EnvSource.kind`
    std::string_view table;   // precedence table and configuration key
    std::string_view report;  // Markdown report
    std::uint8_t default_rank;
    std::string_view alias;   // a further configuration key, or empty
};

// Indexed by EnvSourceKind.
inline constexpr std::array<EnvSourceKindNames, 18> env_source_kinds{{
    {"dot_env", "dot_env", "DotEnv", 30, "dotenv"},
    {"env_rc", "env_rc", "EnvRc", 8, "envrc"},
    {"dockerfile", "dockerfile", "Dockerfile", 40, ""},
    {"docker_compose", "docker_compose", "DockerCompose", 50, ""},
    {"docker_compose_env_file", "docker_compose_env_file", "DockerComposeEnvFile", 45, ""},
    {"k8s_deployment_env", "k8s_deployment_env", "K8sDeploymentEnv", 85, ""},
    {"k8s_deployment_env_from", "k8s_deployment_env_from", "K8sDeploymentEnvFrom", 82, ""},
    {"k8s_config_map", "k8s_config_map", "K8sConfigMap", 80, "configmap"},
    {"k8s_secret", "k8s_secret", "K8sSecret", 90, ""},
    {"k8s_secret_string_data", "k8s_secret_string_data", "K8sSecretStringData", 92, ""},
    {"sealed_secret", "sealed_secret", "SealedSecret", 100, ""},
    {"external_secret", "external_secret", "ExternalSecret", 95, ""},
    {"sops_file", "sops_file", "SopsFile", 78, "sops"},
    {"helm_values", "helm_values", "HelmValues", 65, ""},
    {"git_hub_actions_env", "github_actions_env", "GitHubActionsEnv", 15, "gha_env"},
    {"git_hub_actions_secret", "github_actions_secret", "GitHubActionsSecret", 20, "gha_secret"},
    {"npm_script", "npm_script", "NpmScript", 35, ""},
    {"tauri_conf", "tauri_conf", "TauriConf", 12, ""},
}};

inline const EnvSourceKindNames& names_of(EnvSourceKind kind) {
    return env_source_kinds[static_cast<std::size_t>(kind)];
}

// What is known of the value at one site.
struct EnvValueState {
    enum class Kind { Plain, Encrypted, EnvFrom, Secret, Empty };
    Kind kind = Kind::Empty;
    // Plain: the value hash; Encrypted: the format marker; EnvFrom: the
    // reference; else empty.
    std::string detail;
    bool operator==(const EnvValueState&) const = default;
};

struct EnvSource {
    EnvSourceKind kind = EnvSourceKind::DotEnv;
    std::string path;  // relative to the audited root, "/" separators
    std::optional<std::uint32_t> line;
    std::string mtime;  // RFC 3339 UTC, whole seconds; empty when unknown
    std::optional<std::uint32_t> mtime_age_days;
    std::optional<std::uint32_t> git_age_days;  // never filled
    EnvValueState value_present;
    std::uint8_t precedence_rank = 0;
    bool operator==(const EnvSource&) const = default;
};

struct NamedEnvSource {
    std::string name;
    EnvSource source;
    bool operator==(const NamedEnvSource&) const = default;
};

}  // namespace corv::analyzer::findings
