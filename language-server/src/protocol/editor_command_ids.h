// The commands of the code actions and lenses that the server executes
// itself, as `executeCommandProvider` announces them.
#pragma once

#include <array>
#include <string_view>

namespace corv::lsp::protocol {

inline constexpr std::array<std::string_view, 9> kEditorCommandIds{
    "corvane.showCycleDetails", "corvane.navigateToFile", "corvane.showCycles",    "corvane.analyzeCycle",
    "corvane.analyzeImpact",    "corvane.openReport",     "corvane.findImporters", "corvane.checkDeadExports",
    "corvane.openAtlasCard"};

}  // namespace corv::lsp::protocol
