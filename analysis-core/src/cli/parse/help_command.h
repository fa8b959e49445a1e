// Parser of the `help` word; also the record that "-h", "--help",
// "--help-full" and "--help-legacy" turn into.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

struct HelpCommand {
    static constexpr std::string_view word = "help";
    std::optional<std::string> topic;  // the word as typed, aliases included
    bool legacy = false;
    bool full = false;
};

struct VersionCommand {
    static constexpr std::string_view word = "version";
};

Result<HelpCommand> parse_help_args(std::span<const std::string> words);

}  // namespace corv::cli
