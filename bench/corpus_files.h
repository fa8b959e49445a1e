// The source files an analyser benchmark reads: every regular file below a
// directory whose extension is one of a set, in path order, each read whole
// (invalid UTF-8 replaced, as the scan does). Read once, before timing.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/utf8.h"

namespace corv::bench {

struct CorpusFile {
    std::filesystem::path path;  // as the walk met it
    std::string relative;        // below the corpus directory, '/'-separated
    std::string text;
};

// The directory named by the environment variable `variable`, else `fallback`.
inline std::filesystem::path corpus_dir(const char* variable, std::filesystem::path fallback) {
    const char* configured = std::getenv(variable);
    return configured != nullptr ? std::filesystem::path(configured) : std::move(fallback);
}

// Nothing when `dir` is no directory.
inline std::vector<CorpusFile> read_corpus(const std::filesystem::path& dir,
                                           std::initializer_list<std::string_view> extensions) {
    namespace fs = std::filesystem;
    std::vector<CorpusFile> files;
    std::error_code error;
    if (dir.empty() || !fs::is_directory(dir, error)) return files;
    std::vector<fs::path> paths;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, error), end;
         it != end && !error; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file(error) && std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.push_back({path, path.lexically_relative(dir).generic_string(), text::from_utf8_lossy(bytes.str())});
    }
    return files;
}

}  // namespace corv::bench
