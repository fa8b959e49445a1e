/*
 * Builds the banner as one string and hands it to stderr in a single write, after checking that
 * stderr itself takes colours.
 */
#include "cli/banner.h"

#include <string_view>

#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace {

constexpr std::string_view kWord = "corv";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kBrightCyan = "\x1b[96m";
constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::string startup_banner_text() {
    // The leading "\r" puts the word at column zero, over anything already on that line.
    return "\r" + std::string(kBold) + std::string(kBrightCyan) + std::string(kWord) + std::string(kReset) +
           " \u25b8" + std::string(kReset) + "\n";
}

void play_startup_banner() {
    if (!platform::colors_enabled(platform::Stream::Stderr)) return;
    platform::write_stderr(startup_banner_text());
}

}  // namespace corv::cli
