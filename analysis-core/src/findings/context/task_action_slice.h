// The action slice of a task pack: next safe commands chosen from the
// pack's structural, runtime and risk slices, the gates of exactly one
// source (Makefile, CI workflows or manifests) with their provenance, and
// the test files that score highest against the targets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "findings/context/action_slice.h"
#include "findings/context/context_pack.h"

namespace corv::analyzer::findings {

// A task pack names at most this many next safe commands.
inline constexpr std::size_t kTaskCommandCap = 3;

struct TaskActionSlice {
    ActionSlice slice;
    std::vector<std::pair<std::string, Authority>> command_authorities;  // one per next safe command
    std::vector<std::pair<std::string, Authority>> gate_authorities;     // one per gate
};

// CORV_CONTEXT_LIKELY_TESTS_LIMIT when it is a positive number, else 10.
std::uint64_t likely_tests_limit();

TaskActionSlice build_task_action_slice(const ContextOptions& request, const ActionInputs& inputs,
                                        const StructuralSlice& structural, const RuntimeSlice& runtime,
                                        const std::vector<PackHotspot>& hotspots);

}  // namespace corv::analyzer::findings
