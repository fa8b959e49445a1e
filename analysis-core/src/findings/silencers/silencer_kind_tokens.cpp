/*
 * A single table ties each silencer kind to its accepted spellings and serves both directions:
 * lookup of a typed word, and the listing of kinds in declaration order. Filter building splits
 * its input at commas and sends each piece through that lookup, stopping at the first word it
 * cannot place.
 */
#include "findings/silencers/silencer_kind_tokens.h"

#include <initializer_list>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

// The tokens each kind answers to, in declaration order.
struct KindTokens {
    SilencerKind kind;
    // The arrays behind these lists live as long as the table because its entries are initialised
    // in place; a list copied from a temporary would dangle.
    std::initializer_list<std::string_view> tokens;
};
// Tokens must be in lower case, since the lookup lowers only the typed word. The order of the rows
// is visible to users through valid_silencer_kinds.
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

}  // namespace

std::optional<SilencerKind> silencer_kind_of_token(std::string_view token) {
    const std::string lowered = text::to_lower(token);
    for (const KindTokens& entry : kKindTokens) {
        for (std::string_view accepted : entry.tokens) {
            if (accepted == lowered) return entry.kind;
        }
    }
    return std::nullopt;
}

std::optional<std::string> build_silencer_filter(const std::vector<std::string>& values, SilencerFilter& filter) {
    for (const std::string& value : values) {
        std::string_view rest = value;
        while (true) {
            // For "ts-ignore,,ESLint" the pieces are "ts-ignore", an empty one that is skipped,
            // and "ESLint". Without a comma, substr takes all that is left.
            const std::size_t comma = rest.find(',');
            const std::string_view piece = text::trim(rest.substr(0, comma));
            if (!piece.empty()) {
                const std::optional<SilencerKind> kind = silencer_kind_of_token(piece);
                if (!kind) return std::string(piece);
                filter.insert(*kind);
            }
            // The exit comes after the last piece is handled and before the removal: npos + 1
            // wraps to 0, so nothing would be removed and the loop would not end.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return std::nullopt;
}

std::string valid_silencer_kinds(SilencerKindOrder order) {
    std::string names;
    const auto add = [&](SilencerKind kind) { names += (names.empty() ? "" : ", ") + std::string(name_of(kind)); };
    if (order == SilencerKindOrder::display) {
        for (SilencerKind kind : silencer_display_order) add(kind);
    } else {
        for (const KindTokens& entry : kKindTokens) add(entry.kind);
    }
    return names;
}

}  // namespace corv::analyzer::findings
