// The canonical forms of the folders one run reads files from, each found
// once: a folder's form is its parent's plus its name unless it is a link
// (one lstat per folder), so many files cost one look-up per folder instead
// of a readlink per component per file. The tree is taken not to change
// during the run: nothing is looked up twice.
//
// Threads: shared by the threads of a run; a look-up locks only to read or
// store an answer.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace corv::analyzer {

class CanonicalFolders {
public:
    // The canonical form of an absolute folder path, or nothing when it cannot
    // be canonicalised.
    std::optional<std::filesystem::path> canonical(const std::string& folder);

private:
    // The remembered answer, if any (an answer may be "nothing").
    std::optional<std::optional<std::filesystem::path>> known(const std::string& folder);
    // Keeps the first answer stored for `folder` and returns it.
    std::optional<std::filesystem::path> store(const std::string& folder, std::optional<std::filesystem::path> canonical);

    std::mutex mutex_;
    std::unordered_map<std::string, std::optional<std::filesystem::path>> entries_;
};

}  // namespace corv::analyzer
