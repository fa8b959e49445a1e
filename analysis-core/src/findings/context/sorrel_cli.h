// The outside context tool's command line: its name, the time-out of the
// memory step every call of the tool obeys (memory_deadline.h), one intents
// run, and the version probe. A run never outlives the step: the child's
// whole process group is killed and reaped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "findings/context/memory_deadline.h"

namespace corv::analyzer::findings {

// CORV_SORREL_TIMEOUT_SECS, read at every call; 3 when unset, refused or 0.
std::uint64_t sorrel_cli_timeout();
// CORV_SORREL_BINARY unchanged (even empty), else "sorrel".
std::string sorrel_binary_name();
// How long the version probe waits for the tool at most (less when the
// step has less left).
inline constexpr std::uint64_t kSorrelProbeSecs = 2;

// How the tool met "--version": status 0 within the probe's time, no answer
// in time (the child is killed), or missing or failing.
enum class SorrelCliProbe { Answers, TimedOut, Unavailable };
SorrelCliProbe probe_sorrel_cli(const MemoryDeadline& deadline);

// Runs "intents -p <project> -H <hours> --limit <limit> --emit json" and
// returns its standard output; nothing (after a debug line) when it cannot
// start, runs out of the step's time or fails.
std::optional<std::string> run_sorrel_intents_cli(const std::string& project, std::uint64_t hours, std::uint64_t limit,
                                                  const MemoryDeadline& deadline);

}  // namespace corv::analyzer::findings
