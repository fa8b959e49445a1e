/*
 * Keeps a mutex-guarded map from project and requested text to the last answer, which holds only
 * for the very snapshot it was stored with.
 */
#include "mcp-server/src/cache/absent_files.h"

namespace corv::mcp {

std::optional<std::string> AbsentFiles::find(const std::filesystem::path& project, std::string_view file_text,
                                             const SharedSnapshot& snapshot) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find({project.string(), std::string(file_text)});
    // The weak pointer keeps no old snapshot in memory; an expired one locks to null and so
    // matches no live snapshot.
    if (found == entries_.end() || found->second.snapshot.lock() != snapshot) return std::nullopt;
    return found->second.answer;
}

void AbsentFiles::remember(const std::filesystem::path& project, std::string_view file_text,
                           const SharedSnapshot& snapshot, std::string answer) {
    std::lock_guard lock(mutex_);
    entries_[{project.string(), std::string(file_text)}] = Entry{snapshot, std::move(answer)};
}

}  // namespace corv::mcp
