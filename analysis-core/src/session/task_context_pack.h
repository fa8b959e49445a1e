// The pack of one task framing (what `corv prism` compares): a usable
// snapshot found or built, the files the task's words point at, their slices
// merged, and the memory rows of the outside tool when asked for them.
// Renders nothing; its errors are values for the caller to print.
#pragma once

#include <filesystem>
#include <variant>

#include "findings/context/context_pack.h"
#include "session/context_snapshot.h"

namespace corv::session {

// A request without a project gets `project_path`. `with_sorrel` (and not
// `no_sorrel`) opens the outside tool for the memory rows.
std::variant<analyzer::findings::ContextPack, TaskPackError> build_task_context_pack(
    analyzer::findings::ContextOptions request, const std::filesystem::path& project_path,
    const ContextSnapshotFlags& flags, const Rescan& rescan);

// The notice on stderr that the memory section stays empty because the
// outside tool is not installed, when `request` asked for memory and `pack`
// holds none.
void note_unavailable_memory(const analyzer::findings::ContextOptions& request,
                             const analyzer::findings::ContextPack& pack);

// The same on a snapshot its caller obtained for the request's project root.
analyzer::findings::ContextPack build_task_context_pack_on(analyzer::findings::ContextOptions request,
                                                           const std::filesystem::path& project_path,
                                                           const snapshot::Snapshot& loaded);

}  // namespace corv::session
