/*
 * Reads a stream of Kubernetes documents and records the environment names that each one declares.
 * A document's `kind` picks one handler, and the handlers pass their finds to a single emitter,
 * which looks up the rank and applies the file's stamp. Values end up in one of three forms: a
 * hash for text in the clear, a textual reference for something held elsewhere, or a bare marker
 * for secret and encrypted data. The sites gather in one list shared by all documents of the file,
 * in the order the handlers meet them.
 */
#include "findings/env_truth/k8s_manifest_reader.h"

#include <string>
#include <string_view>

#include "common/yaml/value.h"

namespace corv::analyzer::findings {

namespace {

using yaml::Value;

// First character an ASCII capital or "_", the others capitals, digits or "_".
bool is_upper_case_key(std::string_view key) {
    if (key.empty()) return false;
    const auto capital = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!capital(key.front())) return false;
    for (char c : key.substr(1)) {
        if (!capital(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Keeps a reference readable when a part is absent or is not a string: the gap shows as "?" and
// the site is not dropped.
std::string text_or_unknown(const Value* value) {
    const std::string* text = yaml::string_of(value);
    return text != nullptr ? *text : "?";
}

// Stops at the first missing key, so a caller makes one null test for the whole path. The result
// points into the document and lives as long as it does.
const Value* at_path(const Value& root, std::initializer_list<std::string_view> keys) {
    const Value* at = &root;
    for (std::string_view key : keys) {
        at = yaml::lookup(*at, key);
        if (at == nullptr) return nullptr;
    }
    return at;
}

const std::vector<yaml::ValuePtr>* sequence_of(const Value* value) {
    // Takes null as well, so the result of a lookup or a path can be passed straight in.
    if (value == nullptr || yaml::untagged(*value).kind != Value::Kind::Sequence) return nullptr;
    return &yaml::untagged(*value).items;
}

// Calls `each(key, value)` for every entry of a mapping whose key passes the
// upper-case key rule.
template <class Each>
void for_each_upper_case_entry(const Value* mapping, Each each) {
    if (mapping == nullptr || mapping->kind != Value::Kind::Mapping) return;
    for (const auto& [key, value] : mapping->entries) {
        const std::string* name = yaml::string_of(key.get());
        // The name test keeps out keys that look like file names: `LOG_LEVEL` passes,
        // `app.properties` does not. The value arrives without its tag, so handlers can test its
        // kind directly.
        if (name != nullptr && is_upper_case_key(*name)) each(*name, yaml::untagged(*value));
    }
}

// Holds the stamp, rank table and output list by reference, so all three must outlive the reader.
// It keeps nothing from one document to the next.
class ManifestReader {
public:
    ManifestReader(const EnvFileStamp& stamp, const PrecedenceTable& table, std::vector<NamedEnvSource>& out)
        : stamp_(stamp), table_(table), out_(out) {}

    void read(const Value& document) {
        const std::string* kind = yaml::string_of(yaml::lookup(document, "kind"));
        // Documents without a string `kind`, like those of a kind not listed here, add nothing.
        if (kind == nullptr) return;
        if (is_workload(*kind)) return read_workload(document);
        if (*kind == "ConfigMap") return read_config_map(document);
        if (*kind == "Secret") return read_secret(document);
        if (*kind == "SealedSecret") return read_sealed_secret(document);
        if (*kind == "ExternalSecret") return read_external_secret(document);
    }

private:
    static bool is_workload(std::string_view kind) {
        for (std::string_view workload : {"Pod", "Job", "CronJob", "DaemonSet", "Deployment", "ReplicaSet",
                                          "StatefulSet"}) {
            if (kind == workload) return true;
        }
        return false;
    }

    void emit(std::string name, EnvSourceKind kind, EnvValueState state) {
        // The rank follows from the source kind alone, so handlers choose a kind and never pass a
        // rank.
        out_.push_back(env_site(std::move(name), kind, rank_of(table_, kind), stamp_, std::nullopt, std::move(state)));
    }

    void read_workload(const Value& document) {
        // The path is found by shape, not by kind. A pod keeps its containers directly under
        // `spec`, and when that list exists the nested paths are not tried.
        if (const auto* containers = sequence_of(at_path(document, {"spec", "containers"}))) {
            return read_containers(*containers);
        }
        // The first path is the pod template of deployments, jobs and similar kinds; the second is
        // that of a cron job, one level deeper.
        for (const Value* containers :
             {at_path(document, {"spec", "template", "spec", "containers"}),
              at_path(document, {"spec", "jobTemplate", "spec", "template", "spec", "containers"})}) {
            if (const auto* list = sequence_of(containers)) read_containers(*list);
        }
    }

    void read_containers(const std::vector<yaml::ValuePtr>& containers) {
        for (const yaml::ValuePtr& container : containers) {
            if (const auto* env = sequence_of(yaml::lookup(*container, "env"))) {
                for (const yaml::ValuePtr& entry : *env) read_env_entry(*entry);
            }
            if (const auto* env_from = sequence_of(yaml::lookup(*container, "envFrom"))) {
                for (const yaml::ValuePtr& entry : *env_from) {
                    // The variables an import brings in are not listed in the manifest, so each
                    // `envFrom` entry becomes one site under a reserved name, with the imported
                    // object as its reference.
                    emit("__env_from__", EnvSourceKind::K8sDeploymentEnvFrom,
                         {EnvValueState::Kind::EnvFrom, env_from_reference(*entry)});
                }
            }
        }
    }

    void read_env_entry(const Value& entry) {
        const std::string* name = yaml::string_of(yaml::lookup(entry, "name"));
        if (name == nullptr) return;
        EnvValueState state;
        // A string `value` wins over `valueFrom`. With neither, the variable is still recorded, in
        // the default state.
        if (const std::string* value = yaml::string_of(yaml::lookup(entry, "value"))) {
            state = plain_or_empty(*value);
        } else if (const Value* value_from = yaml::lookup(entry, "valueFrom")) {
            state = {EnvValueState::Kind::EnvFrom, value_from_reference(*value_from)};
        }
        emit(*name, EnvSourceKind::K8sDeploymentEnv, std::move(state));
    }

    // Builds for example `secretKeyRef:db.password`, or `secretKeyRef:db.?` when the key is
    // missing. A source of another type gives the fixed text at the end, so the state still says
    // that the value comes from elsewhere.
    static std::string value_from_reference(const Value& value_from) {
        for (std::string_view source : {"configMapKeyRef", "secretKeyRef"}) {
            if (const Value* ref = yaml::lookup(value_from, source)) {
                return std::string(source) + ":" + text_or_unknown(yaml::lookup(*ref, "name")) + "." +
                       text_or_unknown(yaml::lookup(*ref, "key"));
            }
        }
        if (const Value* ref = yaml::lookup(value_from, "fieldRef")) {
            return "fieldRef:" + text_or_unknown(yaml::lookup(*ref, "fieldPath"));
        }
        return "valueFrom:?";
    }

    static std::string env_from_reference(const Value& entry) {
        for (std::string_view source : {"configMapRef", "secretRef"}) {
            if (const Value* ref = yaml::lookup(entry, source)) {
                return std::string(source) + ":" + text_or_unknown(yaml::lookup(*ref, "name"));
            }
        }
        return "envFrom:?";
    }

    void read_config_map(const Value& document) {
        for_each_upper_case_entry(yaml::lookup(document, "data"), [&](const std::string& key, const Value& value) {
            EnvValueState state;
            // A null value leaves the default state. Other non-string values, such as a number or
            // a mapping, are written back as YAML text and that text is hashed.
            if (value.kind == Value::Kind::String) {
                state = plain_or_empty(value.text);
            } else if (value.kind != Value::Kind::Null) {
                state = plain_or_empty(yaml::emit(value));
            }
            emit(key, EnvSourceKind::K8sConfigMap, std::move(state));
        });
    }

    void read_secret(const Value& document) {
        // A key present in both `stringData` and `data` gives two sites of different kinds, the
        // `stringData` one first.
        for_each_upper_case_entry(yaml::lookup(document, "stringData"), [&](const std::string& key, const Value& value) {
            emit(key, EnvSourceKind::K8sSecretStringData,
                 value.kind == Value::Kind::String ? plain_or_empty(value.text) : EnvValueState{});
        });
        // The value parameter is left unnamed because the encoded data must not reach the record,
        // not even as a hash.
        for_each_upper_case_entry(yaml::lookup(document, "data"), [&](const std::string& key, const Value&) {
            emit(key, EnvSourceKind::K8sSecret, {EnvValueState::Kind::Secret, ""});
        });
    }

    void read_sealed_secret(const Value& document) {
        // The key names are readable while their values are ciphertext, so a fixed marker stands
        // in for the value.
        for_each_upper_case_entry(at_path(document, {"spec", "encryptedData"}), [&](const std::string& key, const Value&) {
            emit(key, EnvSourceKind::SealedSecret, {EnvValueState::Kind::Encrypted, "SealedSecret"});
        });
    }

    void read_external_secret(const Value& document) {
        const auto* items = sequence_of(at_path(document, {"spec", "data"}));
        if (items == nullptr) return;
        for (const yaml::ValuePtr& item : *items) {
            const std::string* key = yaml::string_of(yaml::lookup(*item, "secretKey"));
            if (key == nullptr || !is_upper_case_key(*key)) continue;
            // The reference names the remote entry: a `remoteRef.key` of `prod/db` gives
            // `externalSecret:prod/db`, and a missing one gives `externalSecret:?`.
            emit(*key, EnvSourceKind::ExternalSecret,
                 {EnvValueState::Kind::EnvFrom, "externalSecret:" + text_or_unknown(at_path(*item, {"remoteRef", "key"}))});
        }
    }

    const EnvFileStamp& stamp_;
    const PrecedenceTable& table_;
    std::vector<NamedEnvSource>& out_;
};

}  // namespace

std::vector<NamedEnvSource> parse_k8s_manifest(const EnvFileInput& file, const PrecedenceTable& table) {
    const std::optional<std::string> text = read_env_file_text(file);
    if (!text) return {};
    // The stamp is taken once, so all documents of the file share one path and time. Stamp and
    // list are declared before the reader because it refers to both.
    const EnvFileStamp stamp = stamp_of(file);
    std::vector<NamedEnvSource> found;
    ManifestReader reader(stamp, table, found);
    yaml::for_each_document(*text, [&](const yaml::ValuePtr& document) {
        // A document may come as null, which is skipped while the walk goes on.
        if (document) reader.read(*document);
    });
    return found;
}

}  // namespace corv::analyzer::findings
