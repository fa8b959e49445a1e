// Generates Go, Swift, Dart and HTML files of realistic size and shape for
// the line-oriented analysers' benchmarks: per language N files of a few
// hundred lines (imports, comments, declarations with bodies; HTML pages
// with markup, external scripts and inline module scripts). The output
// depends only on the file count and the seed.
//
//   gen_web_lang_files --out DIR [--files N] [--seed S]
//
// DIR must not exist or be empty: the generator never overwrites anything.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator_main.h"

namespace {

// Builds Go, Swift, Dart and HTML texts by appending fixed fragments whose repeat counts and name
// numbers are drawn at random. generate() makes one Writer from the seed and asks it for the four
// texts of index 0, then of index 1, and so on; main passes generate() to run_generator, which
// parses the options and writes the result. All texts draw from one random engine, so each depends
// on the draws before it and the call order is part of the output. A run with fewer files gives
// the first files of a longer run with the same seed.
class Writer {
public:
    explicit Writer(std::uint64_t seed) : random_(seed) {}
    // Both ends of the distribution are inclusive, so pick(3) gives 0, 1 or 2. `below` must be at
    // least 1: for 0 the unsigned subtraction wraps and the range becomes that of a whole
    // unsigned.
    unsigned pick(unsigned below) { return std::uniform_int_distribution<unsigned>(0, below - 1)(random_); }
    // Numbers 0 to 999 are drawn with repetition, so one file can hold the same name twice; a
    // caller that needs a name in several places has to keep the returned string.
    std::string name(std::string_view stem) { return std::string(stem) + std::to_string(pick(1000)); }

    std::string go_file(std::size_t index) {
        std::string out = "// Package svc" + std::to_string(index) + " serves the records of one area.\npackage svc" +
                          std::to_string(index) + "\n\nimport (\n\t\"context\"\n\t\"fmt\"\n\t\"strings\"\n";
        // Closes the import group with a renamed and a blank import, next to the plain ones above;
        // the last const line declares two names at once.
        out += "\tlog \"github.com/example/logging\"\n\t_ \"embed\"\n)\n\nconst (\n\tMaxItems = 100\n\tdefaultName = "
               "\"svc\"\n\tRetryLimit, Backoff = 3, 2\n)\n\n";
        // The count is drawn once, in the loop's initialiser: 3 to 5 structs with 4 to 7 methods
        // each. At 17 lines a method that makes 12 to 35 methods, or 204 to 595 lines.
        for (unsigned type = 0, types = 3 + pick(3); type < types; ++type) {
            const std::string record = name("Record");
            out += "// " + record + " holds one row of the store.\ntype " + record + " struct {\n\tID    int\n\tName  "
                   "string\n\tTags  []string\n\tstore *Store\n}\n\n";
            for (unsigned method = 0, methods = 4 + pick(4); method < methods; ++method) {
                // Even methods get a lower-case name and odd ones a capitalised one, so a struct
                // has both unexported and exported methods. The conditional evaluates one branch,
                // which means one draw per method.
                const std::string fn = (method % 2 ? name("Load") : name("check"));
                out += "func (r *" + record + ") " + fn + "(ctx context.Context, key string) (string, error) {\n";
                out += "\tif key == \"\" {\n\t\treturn \"\", fmt.Errorf(\"empty key for %d\", r.ID)\n\t}\n";
                // Nests two blocks inside the method, so its end is found by matching braces and
                // not at the first closing one.
                out += "\tfor i, tag := range r.Tags {\n\t\tif strings.HasPrefix(tag, key) {\n\t\t\tlog.Printf(\"hit "
                       "%d %s\", i, tag)\n\t\t\treturn tag, nil\n\t\t}\n\t}\n";
                out += "\tvalue, err := r.store.Get(ctx, key)\n\tif err != nil {\n\t\treturn \"\", err\n\t}\n\treturn "
                       "strings.TrimSpace(value), nil\n}\n\n";
            }
        }
        out += "var Version = \"1.0." + std::to_string(index) + "\"\n\nfunc main() {\n\tfmt.Println(Version)\n}\n";
        return out;
    }

    std::string swift_file(std::size_t index) {
        std::string out = "//\n//  View" + std::to_string(index) + ".swift\n//\n\nimport Foundation\nimport SwiftUI\n"
                          "@testable import AppCore\n\n";
        // 2 to 4 classes of 4 to 7 methods, so 8 to 28 methods in a file.
        for (unsigned type = 0, types = 2 + pick(3); type < types; ++type) {
            // Drawn once and kept, because the class, its `shared` instance and the extension
            // below must all carry the same name.
            const std::string model = name("ViewModel");
            out += "public final class " + model + ": ObservableObject {\n    @Published var items: [String] = []\n"
                   "    private let store: Store // the backing store\n    static let shared = " + model + "()\n\n";
            for (unsigned method = 0, methods = 4 + pick(4); method < methods; ++method) {
                out += "    func " + name("refresh") + "(limit: Int, filter: String?) -> [String] {\n";
                out += "        guard let filter = filter else { return items }\n";
                // The // inside the URL literal is text, while the one after the closing quote
                // starts a real comment; the doubled backslash leaves Swift's \(limit)
                // interpolation in the output.
                out += "        let url = \"https://example.org/items?limit=\\(limit)\" // remote\n";
                out += "        var result: [String] = []\n        for item in items where item.contains(filter) {\n";
                out += "            result.append(item.uppercased())\n        }\n        store.log(url, count: "
                       "result.count)\n        return Array(result.prefix(limit))\n    }\n\n";
            }
            out += "}\n\nextension " + model + " {\n    var isEmpty: Bool { items.isEmpty }\n}\n\n";
        }
        return out;
    }

    std::string dart_file(std::size_t index) {
        std::string out = "// Screen " + std::to_string(index) + ".\nimport 'package:flutter/material.dart';\nimport "
                          "'dart:async';\nimport '../models/item.dart' show Item;\nexport 'src/api.dart' hide "
                          "Secret;\npart 'screen" + std::to_string(index) + ".g.dart';\n\nconst kMaxItems = 20;\nfinal "
                          "retries = 3;\n\n";
        for (unsigned type = 0, types = 2 + pick(3); type < types; ++type) {
            // Kept in a variable because a Dart constructor must have the name of its class.
            const std::string widget = name("ItemList");
            out += "class " + widget + " extends StatelessWidget {\n  const " + widget +
                   "({super.key, required this.items});\n  final List<Item> items;\n\n";
            for (unsigned method = 0, methods = 4 + pick(4); method < methods; ++method) {
                out += "  Future<int> " + name("load") + "(String key) async {\n    if (key.isEmpty) {\n      throw "
                       "ArgumentError('empty key');\n    }\n";
                out += "    final found = items.where((item) => item.name.startsWith(key)).toList();\n";
                // The literal mixes both Dart interpolation forms, ${...} and $key, so braces also
                // occur inside a string.
                out += "    await Future.delayed(const Duration(milliseconds: 10));\n    debugPrint('found "
                       "${found.length} for $key');\n    return found.length;\n  }\n\n";
            }
            // Comes after the method loop since its last brace closes the class.
            out += "  @override\n  Widget build(BuildContext context) {\n    return ListView(children: items.map((i) "
                   "=> Text(i.name)).toList());\n  }\n}\n\n";
        }
        out += "void main() {\n  runApp(const MaterialApp(home: Scaffold()));\n}\n";
        return out;
    }

    std::string html_file(std::size_t index) {
        std::string out = "<!doctype html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  <title>Page " +
                          std::to_string(index) + "</title>\n  <link rel=\"stylesheet\" href=\"./style.css\">\n"
                          "  <script src=\"./vendor/lib.js\"></script>\n  <script "
                          "src=\"https://cdn.example.org/x.js\"></script>\n</head>\n<body>\n";
        // 6 to 11 sections, numbered by the loop and not by a draw, so headings and link targets
        // do not repeat within a page.
        for (unsigned section = 0, sections = 6 + pick(6); section < sections; ++section) {
            out += "  <section class=\"card\">\n    <h2>Section " + std::to_string(section) + "</h2>\n    <p>Some "
                   "text with <a href=\"#s" + std::to_string(section) + "\">a link</a> and <img src=\"a.png\" "
                   "alt=\"\">.</p>\n  </section>\n";
        }
        // One or two blocks of 3 to 6 functions, so 3 to 12 functions a page. Both blocks may
        // declare `api` and READY, because each module script has a scope of its own.
        for (unsigned block = 0, blocks = 1 + pick(2); block < blocks; ++block) {
            out += "  <script type=\"module\">\n    import { api } from './api.js';\n    const READY = 'app:ready';\n";
            for (unsigned fn = 0, fns = 3 + pick(4); fn < fns; ++fn) {
                // The script text has its own quotes, a template literal and nested braces, but no
                // closing script tag, which would end the element early in an HTML parser.
                out += "    export async function " + name("render") + "(root, items) {\n      const list = "
                       "document.createElement('ul');\n      for (const item of items) {\n        const li = "
                       "document.createElement('li');\n        li.textContent = `${item.name}: ${item.count}`;\n"
                       "        list.appendChild(li);\n      }\n      root.replaceChildren(list);\n      await "
                       "api.post('/seen', { count: items.length });\n      window.dispatchEvent(new Event(READY));\n"
                       "    }\n";
            }
            out += "  </script>\n";
        }
        out += "</body>\n</html>\n";
        return out;
    }

private:
    // Seeded once and advanced by every pick(). Adding, removing or reordering a draw changes the
    // random parts of the texts that follow, in the other languages too.
    std::mt19937_64 random_;
};

// Returns four pairs per index, so options.files counts files per language: 3 gives 12 pairs. The
// paths have no folder part, and the index in the stem keeps them distinct.
std::vector<std::pair<std::string, std::string>> generate(const corv::bench::GeneratorOptions& options) {
    Writer writer(options.seed);
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t index = 0; index < options.files; ++index) {
        const std::string stem = "f" + std::to_string(index);
        // These four calls advance the same engine, so swapping them changes the contents as well
        // as the order of the list.
        files.emplace_back(stem + ".go", writer.go_file(index));
        files.emplace_back(stem + ".swift", writer.swift_file(index));
        files.emplace_back(stem + ".dart", writer.dart_file(index));
        files.emplace_back(stem + ".html", writer.html_file(index));
    }
    return files;
}

}  // namespace

// The counted phrase completes the summary line: with --files 3 it reads "3 files of each language
// (12 files in all)".
int main(int argc, char** argv) {
    return corv::bench::run_generator(argc, argv, "gen_web_lang_files", "files of each language", &generate);
}
