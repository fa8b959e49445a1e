// The file a slice or impact call names: matched against the snapshot's
// files (exactly, else by a unique "/"-suffix), checked on disk, and, when it
// exists there but not in the snapshot, looked for once more after a fresh
// scan, with the reason the scan left it out. That answer is remembered per
// project, file text and snapshot, so asking again does not rescan.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mcp-server/src/cache/shared_snapshots.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

// The stored path of the matched file, or the message.
std::variant<std::string, std::string> match_snapshot_file(const std::vector<snapshot::FileAnalysis>& files,
                                                           const std::filesystem::path& project_root,
                                                           std::string_view file_text);

struct RequestedFile {
    std::filesystem::path path;  // canonical
    std::string relative;        // to the project root, "/"-separated
};

// The regular file on disk the text names, confined to the project root.
std::variant<RequestedFile, std::string> resolve_requested_file(const std::filesystem::path& project_root,
                                                                std::string_view file_text);

struct ResolvedFile {
    SharedSnapshot snapshot;  // the one that holds the file
    std::string path;         // as stored in it
};

std::variant<ResolvedFile, std::string> resolve_file_in_snapshot(CorvaneServer& server,
                                                                 const std::filesystem::path& project_root,
                                                                 const SharedSnapshot& snapshot,
                                                                 std::string_view file_text, bool force_no_git);

}  // namespace corv::mcp
