/*
 * Reads the "scripts" object of a JSON file and turns the assignments that open each command into
 * env sites, all carrying the same file stamp and the caller's rank. A file that can't be read,
 * isn't a JSON object or has no object under "scripts" gives an empty list, not an error.
 */
#include "findings/env_truth/npm_script_reader.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "common/text/split.h"
#include "findings/env_truth/masked_reference.h"

namespace corv::analyzer::findings {

namespace {

EnvValueState state_of(std::string_view value) {
    if (value.starts_with('$')) return {EnvValueState::Kind::EnvFrom, mask_after_leading_variable(value)};
    return plain_or_empty(value);
}

}  // namespace

std::vector<NamedEnvSource> parse_npm_scripts(const EnvFileInput& file, std::uint8_t rank) {
    const std::optional<std::string> text = read_env_file_text(file);
    if (!text) return {};
    // With exceptions off, malformed JSON comes back as a discarded value, which the object test
    // below also turns away.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) return {};
    const auto scripts = document.find("scripts");
    if (scripts == document.end() || !scripts->is_object()) return {};
    const EnvFileStamp stamp = stamp_of(file);
    std::vector<NamedEnvSource> found;
    for (const auto& [script_name, command] : scripts->items()) {  // in byte order of the names
        if (!command.is_string()) continue;
        for (std::string_view word : text::split_whitespace(command.get_ref<const std::string&>())) {
            const std::size_t equals = word.find('=');
            // The first word that is no assignment ends the command's scan, since what follows
            // belongs to the program being run: "A=1 node B=2" yields A only.
            if (equals == std::string_view::npos || equals == 0 || !is_env_variable_name(word.substr(0, equals))) break;
            found.push_back(env_site(std::string(word.substr(0, equals)), EnvSourceKind::NpmScript, rank, stamp,
                                     std::nullopt, state_of(without_matching_quotes(word.substr(equals + 1)))));
        }
    }
    return found;
}

}  // namespace corv::analyzer::findings
