// Parsers of the commands handled wholly by one handler: `hotspots`,
// `zombie`, `health` (alias `h`), `audit` and `doctor`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct HotspotsCommand {
    static constexpr std::string_view word = "hotspots";
    std::optional<std::uint64_t> min;
    std::optional<std::uint64_t> limit;
    std::optional<std::string> root;
    bool leaves = false;
    bool coupling = false;
};

// An empty `roots` stays empty: the handler decides what no root means.
struct ZombieCommand {
    static constexpr std::string_view word = "zombie";
    std::vector<std::string> roots;
    bool include_tests = false;
};

struct HealthCommand {
    static constexpr std::string_view word = "health";
    std::vector<std::string> roots;
    bool include_tests = false;
};

struct AuditCommand {
    static constexpr std::string_view word = "audit";
    std::optional<std::uint64_t> limit;
    std::vector<std::string> roots;
    bool include_tests = false;
    bool todos = false;
    bool no_open = false;
};

struct DoctorCommand {
    static constexpr std::string_view word = "doctor";
    std::vector<std::string> roots;
    std::optional<std::string> project;
    bool cache = false;
    bool scope = false;
    bool list = false;
    bool fix = false;
    bool yes = false;
    bool include_tests = false;
    bool apply_suppressions = false;
};

// `hotspots` takes no positional words (the root comes with `--root`); the
// other four take every word that does not begin with "--" as a root.
Result<HotspotsCommand> parse_hotspots_args(std::span<const std::string> words);
Result<ZombieCommand> parse_zombie_args(std::span<const std::string> words);
Result<HealthCommand> parse_health_args(std::span<const std::string> words);
Result<AuditCommand> parse_audit_args(std::span<const std::string> words);
Result<DoctorCommand> parse_doctor_args(std::span<const std::string> words);

}  // namespace corv::cli
