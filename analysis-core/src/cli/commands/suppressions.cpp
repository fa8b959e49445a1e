#include "cli/commands/suppressions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "findings/silencers/silencer_inventory.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

namespace fs = std::filesystem;
using analyzer::findings::SilencerFilter;
using analyzer::findings::SilencerKind;

// The `--type` tokens each kind answers to.
struct KindTokens {
    SilencerKind kind;
    std::initializer_list<std::string_view> tokens;
};
const KindTokens kKindTokens[] = {
    {SilencerKind::Allow, {"allow"}},
    {SilencerKind::DeadCode, {"dead-code", "dead_code", "deadcode"}},
    {SilencerKind::Nosemgrep, {"nosemgrep"}},
    {SilencerKind::TsIgnore, {"ts-ignore", "tsignore"}},
    {SilencerKind::TsExpectError, {"ts-expect-error", "ts-expect", "tsexpecterror"}},
    {SilencerKind::TsNocheck, {"ts-nocheck", "tsnocheck"}},
    {SilencerKind::EslintDisable, {"eslint-disable", "eslintdisable", "eslint"}},
    {SilencerKind::Noqa, {"noqa"}},
    {SilencerKind::TypeIgnore, {"type-ignore", "type_ignore", "typeignore"}},
    {SilencerKind::PylintDisable, {"pylint-disable", "pylintdisable", "pylint"}},
    {SilencerKind::MypyIgnore, {"mypy-ignore", "mypyignore", "mypy"}},
    {SilencerKind::Shellcheck, {"shellcheck", "shell"}},
    {SilencerKind::Unsafe, {"unsafe"}},
    {SilencerKind::UnsafeEnvVar, {"unsafe-env-var", "unsafe_env_var", "unsafe-env", "envvar"}},
    {SilencerKind::Ignore, {"ignore"}},
};

std::optional<SilencerKind> kind_of_token(std::string_view token) {
    const std::string lowered = text::to_lower(token);
    for (const KindTokens& entry : kKindTokens) {
        for (std::string_view accepted : entry.tokens) {
            if (accepted == lowered) return entry.kind;
        }
    }
    return std::nullopt;
}

std::string valid_kind_names() {
    std::string names;
    for (SilencerKind kind : analyzer::findings::silencer_display_order) {
        names += (names.empty() ? "" : ", ") + std::string(name_of(kind));
    }
    return names;
}

// The kinds the `--type` values select, or the first unknown token.
std::optional<std::string> build_filter(const std::vector<std::string>& values, SilencerFilter& filter) {
    for (const std::string& value : values) {
        std::string_view rest = value;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view piece = text::trim(rest.substr(0, comma));
            if (!piece.empty()) {
                const std::optional<SilencerKind> kind = kind_of_token(piece);
                if (!kind) return std::string(piece);
                filter.insert(*kind);
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

Exit run_suppressions_command(const SuppressionsCommand& command, const GlobalFlags& flags) {
    const std::string root = command.root.value_or(".");
    const fs::path native_root = paths::to_native(root);
    std::error_code error;
    (void)fs::status(native_root, error);
    if (error) {
        platform::write_stderr("[corv][suppressions] root '" + output::visible(root) + "' does not exist\n");
        return Exit{2};
    }
    SilencerFilter filter;
    if (std::optional<std::string> unknown = build_filter(command.kinds, filter)) {
        platform::write_stderr("[corv][suppressions] unknown --type token '" + output::visible(*unknown) +
                               "'. Valid: " + valid_kind_names() + "\n");
        return Exit{2};
    }
    const std::vector<std::string> patterns =
        command.include_fixtures ? std::vector<std::string>{} : analyzer::findings::load_semgrepignore(native_root);
    const analyzer::findings::SilencerInventory inventory =
        analyzer::findings::collect_silencers(native_root, filter, patterns);
    if (command.json || flags.json) {
        platform::write_stdout(analyzer::findings::silencers_to_json(inventory.records) + "\n");
    } else if (command.summary || filter.empty()) {
        platform::write_stdout(output::visible_lines(
            analyzer::findings::silencer_summary_text(inventory, root, !command.include_fixtures)));
    } else {
        platform::write_stdout(output::visible_lines(analyzer::findings::silencer_list_text(inventory.records)));
    }
    return Exit{0};
}

}  // namespace corv::cli
