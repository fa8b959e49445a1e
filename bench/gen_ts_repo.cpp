// Generates a synthetic TypeScript repository for benchmarks: N files in
// nested folders, each exporting a few functions and a type and importing
// from other files (relative paths, the "@/" tsconfig alias, and folder index
// files that re-export their folder). Most imports point to earlier files; a
// few point forward, which makes import cycles. Exports that nobody picks stay
// dead. The output depends only on the file count and the seed.
//
//   gen_ts_repo --out DIR [--files N] [--seed S]
//
// DIR must not exist or be empty: the generator never overwrites anything.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generator_main.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFilesPerFolder = 10;
constexpr unsigned kForwardImportPercent = 3;  // imports that may close a cycle
constexpr unsigned kAliasImportPercent = 20;
constexpr unsigned kIndexImportPercent = 15;

using Options = corv::bench::GeneratorOptions;

struct FileSpec {
    std::vector<std::string> folder;  // components below the repository root
    std::string stem;
    std::size_t export_count = 0;
};

// Folder of the files of group `group`: src/area<a>/mod<b>/part<c>, so that
// the tree has three levels and a few hundred folders at most per level.
std::vector<std::string> folder_of(std::size_t group) {
    return {"src", "area" + std::to_string(group % 8), "mod" + std::to_string((group / 8) % 8),
            "part" + std::to_string(group / 64)};
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// Import specifier from a file in `from` to `to_folder`/`to_stem` (no
// extension; an empty stem names the folder, i.e. its index file).
std::string relative_specifier(const std::vector<std::string>& from, const std::vector<std::string>& to_folder,
                               const std::string& to_stem) {
    std::size_t common = 0;
    while (common < from.size() && common < to_folder.size() && from[common] == to_folder[common]) ++common;
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i) out += "../";
    if (out.empty()) out = "./";
    std::vector<std::string> rest(to_folder.begin() + static_cast<std::ptrdiff_t>(common), to_folder.end());
    if (!to_stem.empty()) rest.push_back(to_stem);
    if (rest.empty()) {
        out.pop_back();  // "../" -> ".." (the folder itself)
        return out == "." ? "./index" : out;
    }
    return out + join(rest);
}

class Generator {
public:
    explicit Generator(const Options& options) : options_(options), random_(options.seed) {}

    std::vector<std::pair<std::string, std::string>> run() {
        specs_.reserve(options_.files);
        for (std::size_t i = 0; i < options_.files; ++i) {
            specs_.push_back(FileSpec{folder_of(i / kFilesPerFolder), "file" + std::to_string(i), 2 + pick(3)});
        }
        std::vector<std::pair<std::string, std::string>> files;
        files.emplace_back("package.json", "{\n  \"name\": \"bench-repo\",\n  \"version\": \"1.0.0\",\n  \"private\": true\n}\n");
        files.emplace_back("tsconfig.json",
                           "{\n  \"compilerOptions\": {\n    \"baseUrl\": \".\",\n    \"paths\": { \"@/*\": [\"src/*\"] }\n  },\n"
                           "  \"include\": [\"src/**/*\"]\n}\n");
        for (std::size_t i = 0; i < specs_.size(); ++i) files.emplace_back(path_of(i), source_of(i));
        for (std::size_t group = 0; group * kFilesPerFolder < specs_.size(); ++group) {
            files.emplace_back(join(folder_of(group)) + "/index.ts", index_of(group));
        }
        return files;
    }

private:
    std::size_t pick(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(random_() % bound); }
    bool chance(unsigned percent) { return pick(100) < percent; }

    static bool named_reexports(std::size_t group) { return group % 3 == 2; }
    std::string path_of(std::size_t i) const { return join(specs_[i].folder) + "/" + specs_[i].stem + ".ts"; }
    static std::string function_name(std::size_t file, std::size_t k) { return "fn" + std::to_string(file) + "_" + std::to_string(k); }

    // Another file to import from: usually a nearby earlier one, rarely a later one.
    std::optional<std::size_t> import_target(std::size_t i) {
        if (i + 1 < specs_.size() && chance(kForwardImportPercent)) return i + 1 + pick(std::min<std::size_t>(specs_.size() - i - 1, 50));
        if (i == 0) return std::nullopt;
        const std::size_t window = std::min<std::size_t>(i, 200);
        return i - 1 - pick(window);
    }

    std::string specifier(std::size_t from, std::size_t to, bool through_index) {
        const auto& target = specs_[to];
        if (chance(kAliasImportPercent)) {
            std::vector<std::string> below_src(target.folder.begin() + 1, target.folder.end());
            return "@/" + join(below_src) + (through_index ? "" : "/" + target.stem);
        }
        return relative_specifier(specs_[from].folder, target.folder, through_index ? "" : target.stem);
    }

    std::string source_of(std::size_t i) {
        std::string imports;
        std::string body;
        std::set<std::size_t> used_targets;
        const std::size_t import_count = 1 + pick(4);
        for (std::size_t n = 0; n < import_count; ++n) {
            const auto target = import_target(i);
            if (!target || *target == i || !used_targets.insert(*target).second) continue;
            const bool through_index = chance(kIndexImportPercent) && specs_[*target].folder != specs_[i].folder;
            // An index with named re-exports only offers the first function.
            const bool named_index = through_index && named_reexports(*target / kFilesPerFolder);
            const std::string name = function_name(*target, named_index ? 0 : pick(specs_[*target].export_count));
            imports += "import { " + name + " } from '" + specifier(i, *target, through_index) + "';\n";
            body += "  total += " + name + "(input);\n";
        }
        std::string out = imports;
        if (!imports.empty()) out += '\n';
        out += "export interface Shape" + std::to_string(i) + " {\n  id: number;\n  label: string;\n}\n\n";
        for (std::size_t k = 0; k < specs_[i].export_count; ++k) {
            out += "export function " + function_name(i, k) + "(input: number): number {\n";
            out += "  let total = input * " + std::to_string(k + 1) + ";\n";
            if (k == 0) out += body;
            out += "  return total;\n}\n\n";
        }
        out += "const local" + std::to_string(i) + " = " + std::to_string(pick(1000)) + ";\n";
        out += "export default local" + std::to_string(i) + ";\n";
        return out;
    }

    // Index of a folder: star re-exports, and for every third folder named
    // re-exports of the first function instead.
    std::string index_of(std::size_t group) const {
        std::string out;
        const std::size_t first = group * kFilesPerFolder;
        const std::size_t last = std::min(first + kFilesPerFolder, specs_.size());
        for (std::size_t i = first; i < last; ++i) {
            if (named_reexports(group)) {
                out += "export { " + function_name(i, 0) + " } from './" + specs_[i].stem + "';\n";
            } else {
                out += "export * from './" + specs_[i].stem + "';\n";
            }
        }
        return out;
    }

    Options options_;
    std::mt19937_64 random_;
    std::vector<FileSpec> specs_;
};

}  // namespace

int main(int argc, char** argv) {
    return corv::bench::run_generator(argc, argv, "gen_ts_repo", "source files",
                                      [](const Options& options) { return Generator(options).run(); });
}
