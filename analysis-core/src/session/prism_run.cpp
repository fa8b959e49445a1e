#include "session/prism_run.h"

#include <algorithm>

#include "findings/prism/prism_pack_facts.h"
#include "session/task_context_pack.h"

namespace corv::session {

namespace findings = analyzer::findings;

namespace {

findings::ContextOptions framing_request(const PrismRequest& request, const std::string& task) {
    findings::ContextOptions options;
    options.task = task;
    options.project = request.root;
    if (request.sorrel_project && !request.sorrel_project->empty()) options.sorrel_project = request.sorrel_project;
    options.with_sorrel = request.use_sorrel;
    options.no_sorrel = !request.use_sorrel;
    options.json = true;
    return options;
}

}  // namespace

std::variant<findings::PrismReport, PrismFramingFailure> run_prism_framings(const PrismRequest& request,
                                                                           const Rescan& rescan) {
    std::vector<findings::PrismPackFacts> facts;
    for (const std::string& task : request.tasks) {
        auto pack = build_task_context_pack(framing_request(request, task), request.root, {}, rescan);
        if (auto* error = std::get_if<TaskPackError>(&pack)) return PrismFramingFailure{task, std::move(*error)};
        facts.push_back(findings::prism_pack_facts(std::get<findings::ContextPack>(pack)));
    }
    return findings::score_prism(request.root, request.tasks, facts, std::max<std::uint64_t>(request.limit, 1));
}

}  // namespace corv::session
