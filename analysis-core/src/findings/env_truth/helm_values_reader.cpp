/*
 * Walks a parsed values document, finds the `env` blocks and turns their entries into sites of one
 * rank. The walk keeps its own stack of tasks, each marked as a plain value to descend into or as
 * a block to read. Whether a value is recorded as a reference or as a hash is decided per string,
 * by the presence of template braces. The walk also accepts a document that a caller has already
 * parsed, while the file entry point reads, parses and stamps first.
 */
#include "findings/env_truth/helm_values_reader.h"

#include <string>

#include "findings/env_truth/masked_reference.h"
#include "findings/env_truth/yaml_env_values.h"

namespace corv::analyzer::findings {

namespace {

using yaml::Value;

bool is_template(const std::string& text) {
    return text.find("{{") != std::string::npos && text.find("}}") != std::string::npos;
}

EnvValueState helm_string_state(const std::string& text) {
    if (is_template(text)) return {EnvValueState::Kind::EnvFrom, "helm:" + mask_outside_expressions(text, "{{", "}}")};
    return plain_or_empty(text);
}

void read_env_block(const Value& block, const EnvFileStamp& stamp, std::uint8_t rank,
                    std::vector<NamedEnvSource>& out) {
    const auto site = [&](const std::string& name, EnvValueState state) {
        out.push_back(env_site(name, EnvSourceKind::HelmValues, rank, stamp, std::nullopt, std::move(state)));
    };
    // An `env` that is neither a mapping nor a list falls through both branches and adds nothing.
    if (block.kind == Value::Kind::Mapping) {
        for (const auto& [key, value] : block.entries) {
            if (const std::string* name = yaml::string_of(key.get())) {
                site(*name, yaml_value_state(*value, helm_string_state));
            }
        }
    } else if (block.kind == Value::Kind::Sequence) {
        for (const yaml::ValuePtr& item : block.items) {
            const std::string* name = yaml::string_of(yaml::lookup(*item, "name"));
            if (name == nullptr) continue;
            const std::string* value = yaml::string_of(yaml::lookup(*item, "value"));
            // An item with a name but no string value still declares the variable, so it is
            // recorded with the default state.
            site(*name, value != nullptr ? helm_string_state(*value) : EnvValueState{});
        }
    }
}

}  // namespace

void collect_yaml_env_pairs(const Value& document, const EnvFileStamp& stamp, std::uint8_t rank,
                            std::vector<NamedEnvSource>& out) {
    // Depth first in document order, on a stack of tasks: walk a value, or
    // read an `env` block when its turn comes. A shared (anchored) value is
    // walked wherever it is referenced, within the budget it was built under.
    struct Task {
        const Value* value;
        bool env_block;
    };
    std::vector<Task> pending{{&yaml::untagged(document), false}};
    while (!pending.empty()) {
        const Task task = pending.back();
        pending.pop_back();
        const Value& value = *task.value;
        if (task.env_block) {
            read_env_block(value, stamp, rank, out);
        } else if (value.kind == Value::Kind::Sequence) {
            // The stack pops the last push first, so children go on in reverse to come off in
            // document order.
            for (auto item = value.items.rbegin(); item != value.items.rend(); ++item) {
                pending.push_back({&yaml::untagged(**item), false});
            }
        } else if (value.kind == Value::Kind::Mapping) {
            for (auto entry = value.entries.rbegin(); entry != value.entries.rend(); ++entry) {
                const std::string* name = yaml::string_of(entry->first.get());
                if (name == nullptr) continue;
                const Value& inner = yaml::untagged(*entry->second);
                if (*name == "env") {
                    // Queued instead of read at once, so that its sites keep their place among
                    // those of sibling entries. A block is not descended into, so an `env` key
                    // inside it is just a variable name.
                    pending.push_back({&inner, true});
                } else if (inner.kind == Value::Kind::Mapping || inner.kind == Value::Kind::Sequence) {
                    // Scalars hold no blocks and are left off the stack.
                    pending.push_back({&inner, false});
                }
            }
        }
    }
}

std::vector<NamedEnvSource> parse_helm_values(const EnvFileInput& file, std::uint8_t rank) {
    const std::optional<std::string> text = read_env_file_text(file);
    if (!text) return {};
    const yaml::ValuePtr document = yaml::single_document(*text);
    if (!document) return {};
    std::vector<NamedEnvSource> found;
    collect_yaml_env_pairs(*document, stamp_of(file), rank, found);
    return found;
}

}  // namespace corv::analyzer::findings
