// Generates a synthetic Rust workspace for benchmarks: crates of N source
// files in all, each crate a Cargo.toml and a src/ tree of nested modules
// declared with `mod`, files importing from earlier modules with
// `use crate::...::{...}` groups, `pub use` re-exports, Tauri commands and a
// `generate_handler!` list, event emits and listens with string constants,
// and log macros. Every fiftieth file is a long one (about 2,000 lines). The
// output depends only on the file count and the seed.
//
//   gen_rust_repo --out DIR [--files N] [--seed S]
//
// DIR must not exist or be empty: the generator never overwrites anything.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "generator_main.h"

namespace {

namespace fs = std::filesystem;

// The last crate takes the remainder: 450 files give crates of 200, 200 and 50.
constexpr std::size_t kFilesPerCrate = 200;
constexpr std::size_t kModulesPerFolder = 10;
// Counted by a module's index inside its crate, not across the workspace, so a full crate of 200
// has long files at 49, 99, 149 and 199.
constexpr std::size_t kLongFileEvery = 50;
constexpr std::size_t kLongFileFunctions = 120;  // about 16 lines each

using Options = corv::bench::GeneratorOptions;

std::string n(std::size_t value) { return std::to_string(value); }

// Module indices restart at 0 in each crate, so names such as Record0 recur across crates; the
// crate's folder prefix keeps their paths apart in the map, and `use crate::` paths stay within
// one crate.
class Generator {
public:
    explicit Generator(const Options& options) : options_(options), random_(options.seed) {}

    // The count asked for covers only the m<i>.rs modules; manifests, lib.rs and mod.rs files come
    // on top. For 25 files the map holds 31 entries: two Cargo.toml, one lib.rs, three mod.rs and
    // 25 modules. With zero files only the workspace manifest is left.
    std::map<std::string, std::string> run() {
        std::map<std::string, std::string> files;
        files["Cargo.toml"] = "[workspace]\nmembers = [\"crates/*\"]\n";
        for (std::size_t first = 0, crate = 0; first < options_.files; first += kFilesPerCrate, ++crate) {
            // The loop condition keeps first below the total, so the subtraction cannot wrap and
            // count is at least 1. add_crate relies on that, since every lib.rs names group0::m0.
            const std::size_t count = std::min(kFilesPerCrate, options_.files - first);
            add_crate(files, crate, count);
        }
        return files;
    }

private:
    // The bound must not be zero. A plain remainder gives the same numbers with every standard
    // library, which std::uniform_int_distribution does not promise.
    std::size_t pick(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }

    // Module i of a crate lives in folder group<i / 10>/ as m<i>.rs; each
    // folder is a module with a mod.rs declaring its files.
    static std::string module_path(std::size_t i) { return "group" + n(i / kModulesPerFolder) + "::m" + n(i); }

    void add_crate(std::map<std::string, std::string>& files, std::size_t crate, std::size_t count) {
        const std::string dir = "crates/app" + n(crate) + "/";
        files[dir + "Cargo.toml"] = "[package]\nname = \"app" + n(crate) + "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n";
        std::string lib = "//! Generated crate " + n(crate) + ".\n";
        // Rounds up so that a partly filled folder still gets its mod.rs: 25 modules make (25 + 9)
        // / 10 = 3 groups, the last declaring only m20 to m24.
        const std::size_t groups = (count + kModulesPerFolder - 1) / kModulesPerFolder;
        for (std::size_t g = 0; g < groups; ++g) {
            lib += "pub mod group" + n(g) + ";\n";
            std::string mod_rs;
            for (std::size_t i = g * kModulesPerFolder; i < std::min(count, (g + 1) * kModulesPerFolder); ++i) {
                mod_rs += "pub mod m" + n(i) + ";\n";
            }
            mod_rs += "pub use self::m" + n(g * kModulesPerFolder) + "::*;\n";
            files[dir + "src/group" + n(g) + "/mod.rs"] = mod_rs;
        }
        // Both names exist in every crate: module 0 is a short file, and short files have at least
        // two functions, numbered from 0.
        lib += "\npub use crate::group0::m0::{Record0, handle_0_0 as first_handler};\n\n";
        lib += "fn main() {\n    tauri::Builder::default()\n        .invoke_handler(tauri::generate_handler![\n";
        // Registers every seventh command, so a crate of 50 modules lists eight, from command_0 to
        // command_49.
        for (std::size_t i = 0; i < count; i += 7) lib += "            crate::" + module_path(i) + "::command_" + n(i) + ",\n";
        lib += "        ])\n        .run(tauri::generate_context!())\n        .expect(\"error while running\");\n}\n";
        files[dir + "src/lib.rs"] = lib;
        // All random draws of a crate happen in this loop, in ascending module order; reordering
        // it would change the generated text for the same seed.
        for (std::size_t i = 0; i < count; ++i) {
            files[dir + "src/group" + n(i / kModulesPerFolder) + "/m" + n(i) + ".rs"] = module_text(i);
        }
    }

    // Draws no random numbers: the text follows from the two indices alone. It refers to Record,
    // Item and MAX_TOTAL, which module_text declares in the same file.
    std::string function_text(std::size_t i, std::size_t k) {
        std::string out;
        out += "/// Handles part " + n(k) + " of module " + n(i) + ".\n";
        out += "pub fn handle_" + n(i) + "_" + n(k) + "(input: &Record" + n(i) + ", limit: usize) -> Result<Vec<Item" +
               n(i) + ">, Error> {\n";
        out += "    let mut total = input.value * " + n(k + 1) + "; // running total\n";
        out += "    for step in 0..limit {\n";
        out += "        total += step as u64;\n";
        out += "        if total > MAX_TOTAL {\n";
        out += "            log::warn!(\"module " + n(i) + " overflow at {}\", step);\n";
        out += "            break;\n";
        out += "        }\n";
        out += "    }\n";
        out += "    tracing::debug!(target: \"gen\", \"total {} for {}\", total, \"" + n(k) + "\");\n";
        out += "    let items: Vec<Item" + n(i) + "> = (0..3).map(|id| Item" + n(i) + " { id, total }).collect();\n";
        out += "    Ok(items)\n";
        out += "}\n\n";
        return out;
    }

    std::string module_text(std::size_t i) {
        std::string out;
        if (i > 0) {
            // Yields an index from 0 to i - 1, so imports only point to earlier modules and form
            // no cycle. Module 0 has none to import and must skip the draw, as the bound would be
            // zero.
            const std::size_t target = pick(i);
            out += "use crate::" + module_path(target) + "::{Record" + n(target) + ", handle_" + n(target) + "_0};\n";
        }
        out += "use std::collections::HashMap;\nuse serde::{Deserialize, Serialize};\n";
        // The numbered alias keeps the re-export from clashing with the Shared struct that each
        // module declares itself. The target is drawn afresh, so it may differ from the one
        // imported above.
        if (i > 1) out += "pub use crate::" + module_path(pick(i)) + "::Shared as Shared" + n(i) + ";\n";
        out += "\nconst MAX_TOTAL: u64 = 1_000_000;\n";
        out += "pub const EVENT_DONE_" + n(i) + ": &str = \"module-" + n(i) + ":done\";\n\n";
        out += "#[derive(Debug, Clone, Serialize, Deserialize)]\npub struct Record" + n(i) +
               " {\n    pub value: u64,\n    pub name: String,\n    pub tags: HashMap<String, Vec<Shared>>,\n}\n\n";
        out += "#[derive(Debug)]\npub struct Item" + n(i) + " {\n    id: u64,\n    total: u64,\n}\n\n";
        out += "pub struct Shared;\n\n";
        out += "impl Record" + n(i) + " {\n    pub fn new(value: u64) -> Self {\n        Self { value, name: String::new(), "
               "tags: HashMap::new() }\n    }\n\n    pub(crate) async fn refresh(&mut self) {\n        self.value += 1;\n"
               "    }\n}\n\n";
        out += "#[tauri::command(rename_all = \"camelCase\")]\npub async fn command_" + n(i) +
               "(app: tauri::AppHandle, record_id: u32) -> Result<(), String> {\n";
        // The three emits name their event in different ways: through the constant declared above,
        // as a plain literal, and through format!, where record 9 in module 3 gives "module-9-3".
        out += "    app.emit(EVENT_DONE_" + n(i) + ", record_id).map_err(|e| e.to_string())?;\n";
        out += "    app.emit(\"module-progress\", Progress { pct: 50 }).ok();\n";
        out += "    app.emit_all(&format!(\"module-{}-{:?}\", record_id, " + n(i) + "), ()).ok();\n";
        out += "    app.listen_global(\"module-reset\", |event| {\n        println!(\"reset {:?}\", event);\n    });\n";
        out += "    Ok(())\n}\n\n";
        // Short files get 2 to 4 functions. The draw happens only on that branch, so a long file
        // uses one random number fewer.
        const std::size_t functions = i % kLongFileEvery == kLongFileEvery - 1 ? kLongFileFunctions : 2 + pick(3);
        for (std::size_t k = 0; k < functions; ++k) out += function_text(i, k);
        out += "#[cfg(test)]\nmod tests {\n    use super::*;\n\n    #[test]\n    fn builds() {\n"
               "        assert_eq!(Record" + n(i) + "::new(1).value, 1);\n    }\n}\n";
        return out;
    }

    Options options_;
    // One engine serves all crates, so each draw shifts every later one, and a second run() on the
    // same object would continue the sequence instead of repeating it.
    std::mt19937_64 random_;
};

}  // namespace

int main(int argc, char** argv) {
    // Builds a new Generator for each call, so the sequence starts from the seed.
    return corv::bench::run_generator(argc, argv, "gen_rust_repo", "source files",
                                      [](const Options& options) { return Generator(options).run(); });
}
