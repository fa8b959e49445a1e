/*
 * Matches tests to production by the pair of file path and symbol name, so equal names in
 * different files stay apart. It first splits the files into tests and production, then collects
 * the pairs tests import, and only then reads handlers and exports against that finished set. The
 * lookups hold pointers and views into the snapshot, which must stay unchanged during the call.
 */
#include "findings/coverage/test_coverage_report.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace corv::analyzer::findings {

namespace {

// Builds the one form of key used for both storing and looking up: `src/a.ts` and `save` give
// `src/a.ts::save`.
std::string key_of(std::string_view path, std::string_view symbol) {
    std::string key(path);
    key += "::";
    key += symbol;
    return key;
}

CoverageStatus status_of(bool called, bool tested) {
    if (called) return tested ? CoverageStatus::FullyCovered : CoverageStatus::MissingTests;
    return tested ? CoverageStatus::TestOnly : CoverageStatus::Uncovered;
}

}  // namespace

TestCoverageReport build_test_coverage_report(const snapshot::Snapshot& snapshot) {
    TestCoverageReport report;
    std::vector<const snapshot::FileAnalysis*> tests;
    std::vector<const snapshot::FileAnalysis*> production;
    // Only production files are entered, so an import of a test helper finds nothing here. If a
    // path occurs twice, the first record is kept.
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> production_by_path;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        // Tested before the kind, so a file marked as a test is never production even if its kind
        // is "code".
        if (file.is_test || file.kind == "test") {
            tests.push_back(&file);
        } else if (file.kind == "code") {
            production.push_back(&file);
            production_by_path.try_emplace(file.path, &file);
        }
    }
    report.test_file_count = tests.size();
    report.prod_file_count = production.size();

    // The inner set drops repeats and keeps test paths sorted, which gives `test_imports` its
    // order.
    std::unordered_map<std::string, std::set<std::string>> tested_keys;
    for (const snapshot::FileAnalysis* test : tests) {
        for (const snapshot::ImportEntry& entry : test->imports) {
            // Without a resolved path the import cannot be tied to a file, so it covers nothing.
            if (!entry.resolved_path) continue;
            auto target = production_by_path.find(*entry.resolved_path);
            if (target == production_by_path.end()) continue;
            if (!entry.symbols.empty()) {
                for (const snapshot::ImportSymbol& symbol : entry.symbols) {
                    tested_keys[key_of(*entry.resolved_path, symbol.name)].insert(test->path);
                }
            } else if (!entry.source.empty()) {
                // A whole-module import covers every export of the module.
                for (const snapshot::ExportSymbol& symbol : target->second->exports) {
                    tested_keys[key_of(*entry.resolved_path, symbol.name)].insert(test->path);
                }
            }
        }
    }

    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // Without the handler's file there is no key to look up, so such a command gets no row.
        if (!bridge.has_handler || !bridge.backend_handler) continue;
        HandlerCoverage handler{bridge.name, bridge.backend_handler->first, bridge.backend_handler->second,
                                bridge.frontend_calls.size(), {}, CoverageStatus::Uncovered};
        // The handler counts as tested only if a test imports the command's name from the very
        // file that holds the handler.
        if (auto found = tested_keys.find(key_of(handler.backend_file, bridge.name)); found != tested_keys.end()) {
            handler.test_imports.assign(found->second.begin(), found->second.end());
        }
        handler.coverage_status = status_of(handler.frontend_calls > 0, !handler.test_imports.empty());
        report.handlers.push_back(std::move(handler));
    }

    // Only keys that name an export of their file count as covered, so the
    // share never exceeds all exports.
    std::uint64_t exports = 0;
    // Owns its strings, since each key is a local that is moved in.
    std::unordered_set<std::string> covered;
    for (const snapshot::FileAnalysis* file : production) {
        for (const snapshot::ExportSymbol& symbol : file->exports) {
            ++exports;
            std::string key = key_of(file->path, symbol.name);
            if (tested_keys.contains(key)) {
                covered.insert(std::move(key));
                continue;
            }
            report.exports_without_tests.push_back({symbol.name, file->path, symbol.line.value_or(0), {}, false});
        }
    }
    // Avoids dividing by zero. With 3 of 4 exports covered the share is 75.
    if (exports > 0) {
        report.coverage_percent = static_cast<float>(covered.size()) / static_cast<float>(exports) * 100.0F;
    }
    return report;
}

}  // namespace corv::analyzer::findings
