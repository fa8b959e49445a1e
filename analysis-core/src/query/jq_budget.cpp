/*
 * Builds the budget from its defaults and the environment, and words the messages for exceeding
 * it; an unusable setting is dropped silently, leaving the default.
 */
#include "query/jq_budget.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace corv::analyzer {

namespace {

// Past this a setting is no budget at all (and would overflow in bytes).
constexpr std::uint64_t kLargestSetting = std::uint64_t{1} << 32;

std::optional<std::uint64_t> positive_setting(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) return std::nullopt;
    const char* end = text + std::strlen(text);
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be digits: "90" gives 90, while "90s" and "1.5" stop before the end, and
    // an empty text, "-5" or "+5" fails to parse. Zero is refused too, as it would leave a run no
    // budget.
    if (error != std::errc() || stop != end || value == 0 || value > kLargestSetting) return std::nullopt;
    return value;
}

}  // namespace

JqBudget jq_budget_from_environment() {
    JqBudget budget;
    // Each variable is judged alone, so a bad time leaves a valid memory setting in force.
    if (const auto seconds = positive_setting("CORV_JQ_TIMEOUT_SECS")) budget.time = std::chrono::seconds(*seconds);
    if (const auto mib = positive_setting("CORV_JQ_MAX_MEMORY_MB")) budget.memory_mib = *mib;
    return budget;
}

std::string memory_budget_exceeded(const JqBudget& budget) {
    return "jq: memory budget of " + std::to_string(budget.memory_mib) + " MiB exceeded";
}

std::string time_budget_exceeded(const JqBudget& budget) {
    return "jq: time budget of " + std::to_string(budget.time.count()) + " s exceeded";
}

}  // namespace corv::analyzer
