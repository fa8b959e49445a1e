// Shared pieces of the semantic pass tests: file records as the analysers
// would leave them, a temporary repository holding their sources, and the
// embedded registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "passes/semantic/semantic_pass.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::semantic {

struct ExportSpec {
    std::string name;
    std::string kind = "function";
    std::optional<std::uint64_t> line = std::nullopt;
};

inline snapshot::FileAnalysis record(std::string path, std::string language, std::vector<ExportSpec> exports = {}) {
    snapshot::FileAnalysis file = new_file_analysis(std::move(path));
    file.language = std::move(language);
    for (ExportSpec& spec : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(spec.name);
        symbol.kind = std::move(spec.kind);
        symbol.export_type = "named";
        symbol.line = spec.line;
        file.exports.push_back(std::move(symbol));
    }
    return file;
}

inline IdiomRegistry embedded_registry() {
    Result<IdiomRegistry> registry = load_default_idiom_registry();
    if (!registry) ADD_FAILURE() << registry.error().message;
    return registry ? std::move(registry).value() : IdiomRegistry{};
}

// A repository in a temporary directory, the records of its files, and a
// runner for one pass over them.
struct PassFixture {
    testing::TempDir dir;
    std::vector<snapshot::FileAnalysis> files;
    IdiomRegistry registry = embedded_registry();

    void add(snapshot::FileAnalysis file, const std::optional<std::string>& text) {
        if (text) dir.write(file.path, *text);
        files.push_back(std::move(file));
    }

    template <class Pass>
    auto run(Pass pass, snapshot::SemanticFacts& facts) const {
        const ScannedRoots roots = scanned_roots({dir.path()});
        return pass(SemanticPassInput{files, registry, roots}, facts);
    }
};

inline std::vector<std::string> reached(const snapshot::SemanticFacts& facts) {
    return {facts.reachability.reached_symbols.begin(), facts.reachability.reached_symbols.end()};
}

inline std::vector<std::string> tag_names(const snapshot::SemanticFacts& facts, const std::string& key) {
    std::vector<std::string> names;
    if (auto it = facts.idiom_tags.find(key); it != facts.idiom_tags.end()) {
        for (const snapshot::IdiomTag& tag : it->second) names.push_back(tag.name);
    }
    return names;
}

}  // namespace corv::analyzer::semantic
