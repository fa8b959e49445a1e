// Files that exist on disk but stayed out of a fresh scan, with the answer
// given: per project, file text and snapshot, so that asking again answers
// the same without another scan (an ignored file would otherwise rescan on
// every call). A later snapshot of the project never matches.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "mcp-server/src/cache/shared_snapshots.h"

namespace corv::mcp {

class AbsentFiles {
public:
    std::optional<std::string> find(const std::filesystem::path& project, std::string_view file_text,
                                    const SharedSnapshot& snapshot);
    void remember(const std::filesystem::path& project, std::string_view file_text, const SharedSnapshot& snapshot,
                  std::string answer);

private:
    struct Entry {
        std::weak_ptr<const snapshot::Snapshot> snapshot;
        std::string answer;
    };
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Entry> entries_;
};

}  // namespace corv::mcp
