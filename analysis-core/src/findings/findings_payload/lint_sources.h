// Reading the files the per-file lints look at: each record's path from the
// first base directory that holds a regular file there, through the
// root-confined checks (an escaping path, a link that leaves the root, an
// unreadable file or one that is not UTF-8 is skipped). It does not lint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"
#include "support/canonical_folders.h"
#include "support/folder_files.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

// A base the sources are read under, with what every file read there shares.
struct SourceBase {
    std::filesystem::path path;
    RootConfinement confinement;
    std::string prefix;  // the generic path with a trailing "/"
    bool checked;        // no NUL and no ".." component: the reader's own checks pass
};

std::vector<SourceBase> source_bases(const std::vector<std::filesystem::path>& bases);

// One reader per run of neighbouring records (records come folder after
// folder): it keeps the folder of the last file open (`FolderFiles`), so
// that a file there costs an open and a read, and an fstat only when the
// read does not end at the size the scan recorded.
class SourceReader {
public:
    SourceReader(const std::vector<SourceBase>& bases, CanonicalFolders& folders);

    // The index of the base the file at the relative `path` was read from
    // (its text is then `text()`), or none when it is skipped.
    // `recorded_size` is the file's size when it was scanned (0 unknown).
    std::optional<std::size_t> read(const std::string& path, std::uint64_t recorded_size);
    std::string_view text() const { return {buffer_.get(), size_}; }

private:
    enum class Reading;
    std::optional<Reading> read_in_folder(std::size_t base, std::string_view folder, std::string_view name,
                                          std::uint64_t recorded_size);
    Reading read_by_path(const SourceBase& base, const std::string& path);
    void reserve(std::size_t size);
    std::optional<Reading> read_regular(int fd, std::uint64_t recorded_size);
    enum class ReadEnd;
    ReadEnd read_on(int fd);

    const std::vector<SourceBase>& bases_;
    CanonicalFolders& folders_;
    std::vector<platform::UniqueFd> base_fds_;  // each base's own folder, open
    FolderFiles files_;

    // Grown, never shrunk nor cleared: the text is its first `size_` bytes.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace corv::analyzer::findings
