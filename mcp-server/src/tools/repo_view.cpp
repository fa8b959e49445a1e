/*
 * Hands the guarded project's cached snapshot and canonical root to the overview builder and
 * returns its document as indented JSON; a guard or cache failure is passed on unchanged.
 */
#include "mcp-server/src/tools/repo_view.h"

#include "artifacts/repo_view.h"
#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {

ToolAnswer run_repo_view(CorvaneServer& server, const ForAiParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    return pretty_json_text(analyzer::repo_view_document(*found.snapshot, found.root));
}

}  // namespace corv::mcp
