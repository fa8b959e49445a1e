// The command line every repository generator shares: `--out DIR [--files N]
// [--seed S]`, refusal of a non-empty output directory, and the writing of
// the generated files. Each generator supplies only its name, the word its
// summary counts ("source files", "modules") and the generation itself.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace corv::bench {

// Turns the command line into one options value, checks the target directory, calls the generator
// once and writes the pairs it returns. All content is in memory before the first write. The exit
// code is 2 for a bad command line, 1 for an occupied directory or a failed write, and 0 on
// success.
struct GeneratorOptions {
    std::filesystem::path out;
    std::size_t files = 1000;
    std::uint64_t seed = 1;
};

// `generate(options)` returns (relative path, content) pairs.
template <class Generate>
int run_generator(int argc, char** argv, const char* name, const char* counted, Generate generate) {
    namespace fs = std::filesystem;
    const auto usage = [name](const std::string& message) {
        std::fprintf(stderr, "%s: %s\nusage: %s --out DIR [--files N] [--seed S]\n", name, message.c_str(), name);
        return 2;
    };
    // The whole text must be consumed: "12x", "-1", an empty string and a number beyond 64 bits
    // are all refused.
    const auto parse_number = [](std::string_view text, std::uint64_t& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Checked before the option's name, as all options take a value.
        if (i + 1 >= argc) return usage("missing value after " + std::string(arg));
        const std::string_view value = argv[++i];
        std::uint64_t number = 0;
        if (arg == "--out") {
            options.out = fs::path(std::string(value));
        } else if (arg == "--files" && parse_number(value, number) && number > 0) {
            // A count of 0 fails the condition above and ends in the usage message.
            options.files = static_cast<std::size_t>(number);
        } else if (arg == "--seed" && parse_number(value, number)) {
            options.seed = number;
        } else {
            return usage("invalid option or value: " + std::string(arg) + " " + std::string(value));
        }
    }
    if (options.out.empty()) return usage("--out is required");

    std::error_code error;
    if (fs::exists(options.out, error) && !fs::is_empty(options.out, error)) {
        std::fprintf(stderr, "%s: %s exists and is not empty\n", name, options.out.c_str());
        return 1;
    }
    const auto files = generate(options);
    for (const auto& [relative, content] : files) {
        const fs::path path = options.out / relative;
        // The error code is not read here; a folder that could not be made shows up as a failed
        // stream below.
        fs::create_directories(path.parent_path(), error);
        std::ofstream stream(path, std::ios::binary);
        stream << content;
        // Flushing by hand brings out write errors that the destructor would swallow. Files
        // written earlier stay on disk.
        if (!stream.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", name, path.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s: %zu %s (%zu files in all) in %s\n", name, options.files, counted, files.size(),
                 options.out.c_str());
    return 0;
}

}  // namespace corv::bench
