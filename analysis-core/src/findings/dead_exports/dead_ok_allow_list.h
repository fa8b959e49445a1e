// The dead-export allow list of a run: the dead-ok patterns of every root's
// ignore file, sorted and without repeats.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corv::analyzer::findings {

// A root without an ignore file adds nothing.
std::vector<std::string> dead_ok_allow_list(const std::vector<std::filesystem::path>& roots);

}  // namespace corv::analyzer::findings
