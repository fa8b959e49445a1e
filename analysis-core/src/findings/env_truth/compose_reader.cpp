/*
 * Turns a parsed compose file into environment sites, walking its services in document order. For
 * each service the `environment` entries are recorded first, then every `env_file` reference is
 * both queued for the caller and recorded as a marker. The referenced files are not opened here:
 * read_all drains the queue once all compose files are parsed.
 */
#include "findings/env_truth/compose_reader.h"

#include <string>
#include <string_view>

#include "common/text/unicode.h"
#include "common/yaml/value.h"
#include "findings/env_truth/yaml_env_values.h"

namespace corv::analyzer::findings {

namespace {

using yaml::Value;

// A tagged `environment` or `env_file` counts as absent.
const Value* untagged_member(const Value& service, std::string_view key) {
    // A tag on the service itself is looked through, unlike a tag on the member found below.
    const Value& mapping = yaml::untagged(service);
    if (mapping.kind != Value::Kind::Mapping) return nullptr;
    for (const auto& [entry_key, entry_value] : mapping.entries) {
        const std::string* name = yaml::string_of(entry_key.get());
        if (name != nullptr && *name == key) {
            // The first key that matches decides, so a tagged first match ends the search with
            // null.
            return entry_value->kind == Value::Kind::Tagged ? nullptr : entry_value.get();
        }
    }
    return nullptr;
}

void read_environment(const Value& environment, const EnvFileStamp& stamp, std::uint8_t rank,
                      std::vector<NamedEnvSource>& out) {
    // Compose sites carry no line number, hence the nullopt.
    const auto site = [&](std::string name, EnvValueState state) {
        out.push_back(env_site(std::move(name), EnvSourceKind::DockerCompose, rank, stamp, std::nullopt,
                               std::move(state)));
    };
    if (environment.kind == Value::Kind::Mapping) {
        for (const auto& [key, value] : environment.entries) {
            if (const std::string* name = yaml::string_of(key.get())) {
                site(*name, yaml_value_state(*value, [](const std::string& text) { return plain_or_empty(text); }));
            }
        }
    } else if (environment.kind == Value::Kind::Sequence) {
        for (const yaml::ValuePtr& item : environment.items) {
            const std::string* entry = yaml::string_of(item.get());
            if (entry == nullptr) continue;
            // Only the first '=' splits, so "A=b=c" gives the name A and the value "b=c". The name
            // is trimmed, while the value keeps its spaces.
            const std::size_t equals = entry->find('=');
            if (equals == std::string::npos) {
                // A bare "KEY" has no value in the file and is recorded as taken from the host.
                site(*entry, {EnvValueState::Kind::EnvFrom, "host"});
            } else {
                site(std::string(text::trim(std::string_view(*entry).substr(0, equals))),
                     plain_or_empty(std::string_view(*entry).substr(equals + 1)));
            }
        }
    }
}

}  // namespace

std::vector<NamedEnvSource> parse_compose_file(const EnvFileInput& file, std::uint8_t rank,
                                               std::vector<std::filesystem::path>& env_file_queue) {
    const std::optional<std::string> text = read_env_file_text(file);
    if (!text) return {};
    const yaml::ValuePtr document = yaml::single_document(*text);
    if (!document) return {};
    const Value* services = yaml::lookup(*document, "services");
    if (services == nullptr || services->kind != Value::Kind::Mapping) return {};
    const EnvFileStamp stamp = stamp_of(file);
    // References are joined to the compose file's own directory; a path without a parent falls
    // back to the root.
    const std::filesystem::path base = file.path.has_parent_path() ? file.path.parent_path() : file.root;
    std::vector<NamedEnvSource> found;
    for (const auto& [name, service] : services->entries) {
        if (yaml::untagged(*service).kind != Value::Kind::Mapping) continue;
        if (const Value* environment = untagged_member(*service, "environment")) {
            read_environment(*environment, stamp, rank, found);
        }
        const Value* env_file = untagged_member(*service, "env_file");
        if (env_file == nullptr) continue;
        // A single value is treated as a list of one, so both forms share the loop below, where
        // entries that are not strings are skipped.
        std::vector<const Value*> entries{env_file};
        if (env_file->kind == Value::Kind::Sequence) {
            entries.clear();
            for (const yaml::ValuePtr& item : env_file->items) entries.push_back(item.get());
        }
        for (const Value* entry : entries) {
            const std::string* reference = yaml::string_of(entry);
            if (reference == nullptr) continue;
            // The join does not settle "..": base "/srv/app" with "../common.env" is queued as
            // "/srv/app/../common.env". An absolute reference replaces the base altogether. The
            // marker is pushed whether or not the file exists.
            env_file_queue.push_back(base / *reference);
            push_env_file_marker(*reference, stamp, rank, found);
        }
    }
    return found;
}

}  // namespace corv::analyzer::findings
