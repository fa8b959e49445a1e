#include "cli/banner.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace {

constexpr std::string_view kWord = "corv";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kBrightWhite = "\x1b[97m";
constexpr std::string_view kBrightCyan = "\x1b[96m";
constexpr std::string_view kDim = "\x1b[2m";
constexpr std::string_view kReset = "\x1b[0m";

std::string cyan_word(std::string_view letters) {
    return "\r" + std::string(kBold) + std::string(kBrightCyan) + std::string(letters);
}

}  // namespace

std::vector<BannerStep> startup_banner_steps() {
    std::vector<BannerStep> steps;
    steps.push_back({"\r", 0});
    for (std::size_t k = 1; k <= kWord.size(); ++k) {
        steps.push_back({std::string(kBold) + std::string(kBrightWhite) + kWord[k - 1], 35});
        steps.push_back({cyan_word(kWord.substr(0, k)), 25});
    }
    for (int dots : {0, 1, 2, 3, 2, 1, 0}) {
        std::string frame = cyan_word(kWord) + std::string(kDim) + std::string(static_cast<std::size_t>(dots), '.');
        steps.push_back({frame + "   " + frame, 40});
    }
    steps.push_back({cyan_word(kWord) + std::string(kReset) + " \u25b8" + std::string(kReset) + "\n", 0});
    return steps;
}

void play_startup_banner() {
    if (!platform::is_terminal(platform::Stream::Stderr)) return;
    for (const BannerStep& step : startup_banner_steps()) {
        platform::write_stderr(step.text);
        // sleep_for resumes after a signal with the time that remains.
        if (step.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.pause_ms));
    }
}

}  // namespace corv::cli
