// Silencers left in source to mute outside linters and checkers (Rust `allow`
// attributes, `nosemgrep`, `@ts-ignore`, `# noqa`, `unsafe` blocks, ...),
// found line by line by literal patterns. Only Rust gets a small lexer, so
// that markers inside strings and comments do not count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

// Declaration order is the tie-break of the inventory's sort.
enum class SilencerKind {
    Allow,
    DeadCode,
    Nosemgrep,
    TsIgnore,
    TsExpectError,
    TsNocheck,
    EslintDisable,
    Noqa,
    TypeIgnore,
    PylintDisable,
    MypyIgnore,
    Shellcheck,
    Unsafe,
    UnsafeEnvVar,
    Ignore,
};

std::string_view name_of(SilencerKind kind);

// The order in which people see every kind listed.
inline constexpr std::array<SilencerKind, 15> silencer_display_order{
    SilencerKind::Nosemgrep,     SilencerKind::DeadCode,     SilencerKind::Allow,        SilencerKind::Ignore,
    SilencerKind::Unsafe,        SilencerKind::UnsafeEnvVar, SilencerKind::TsIgnore,     SilencerKind::TsExpectError,
    SilencerKind::TsNocheck,     SilencerKind::EslintDisable, SilencerKind::Noqa,        SilencerKind::TypeIgnore,
    SilencerKind::PylintDisable, SilencerKind::MypyIgnore,   SilencerKind::Shellcheck,
};

// Empty admits every kind.
using SilencerFilter = std::set<SilencerKind>;

struct SilencerRecord {
    SilencerKind kind = SilencerKind::Allow;
    std::string file;
    std::uint32_t line = 0;
    std::string snippet;  // the whole line, trimmed
    std::optional<std::string> rule_id;
    bool operator==(const SilencerRecord&) const = default;
};

// Whether `extension` (exact, case-sensitive) is of a scanned language.
bool is_silencer_extension(std::string_view extension);

// Appends the file's records in line order.
void scan_file_silencers(std::string_view file, std::string_view content, std::string_view extension,
                         const SilencerFilter& filter, std::vector<SilencerRecord>& records);

// The Rust lexer's state at a line boundary.
struct RustLexState {
    enum class Mode { Code, String, RawString, BlockComment };
    Mode mode = Mode::Code;
    std::size_t count = 0;  // raw string: closing "#" marks; block comment: depth
    bool operator==(const RustLexState&) const = default;
};

struct RustLineScan {
    RustLexState after;
    bool column_in_code = false;
};

// The state after `line`, and whether the byte at `column` lies in code.
RustLineScan rust_scan_line(std::string_view line, RustLexState state, std::size_t column);

}  // namespace corv::analyzer::findings
