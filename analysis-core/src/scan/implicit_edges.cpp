#include "scan/implicit_edges.h"

#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/paths/paths.h"

namespace corv::analyzer {

namespace {

constexpr std::string_view kImplicit = "implicit_symbol";

void append_swift_edges(const std::vector<snapshot::FileAnalysis>& files, const ExportIndex& index,
                        std::vector<snapshot::GraphEdge>& edges) {
    std::set<std::pair<std::string_view, std::string_view>> recorded;
    for (const snapshot::FileAnalysis& file : files) {
        if (file.language != "swift") continue;
        for (const snapshot::SymbolUsage& usage : file.symbol_usages) {
            auto exporters = index.find(usage.name);
            if (exporters == index.end()) continue;
            for (const std::string& other : exporters->second) {
                // Names of other languages are out of a Swift file's reach.
                if (other == file.path || !other.ends_with(".swift")) continue;
                if (!recorded.emplace(file.path, other).second) continue;
                edges.push_back(snapshot::GraphEdge{file.path, other, std::string(kImplicit)});
            }
        }
    }
}

// A package's own files: its tests are left out, and an external test
// package (`package x_test`) sees only what the package exports anyway.
bool is_package_file(const snapshot::FileAnalysis& file) {
    return file.language == "go" && !file.path.ends_with("_test.go");
}

void append_go_package_edges(const std::vector<snapshot::FileAnalysis>& files,
                             std::vector<snapshot::GraphEdge>& edges) {
    std::map<std::string_view, std::vector<const snapshot::FileAnalysis*>> packages;
    for (const snapshot::FileAnalysis& file : files) {
        if (!is_package_file(file)) continue;
        packages[paths::parent(file.path).value_or(std::string_view())].push_back(&file);
    }
    for (const auto& [folder, members] : packages) {
        if (members.size() < 2) continue;
        std::unordered_map<std::string_view, std::vector<const std::string*>> declared_in;
        for (const snapshot::FileAnalysis* member : members) {
            for (const snapshot::ExportSymbol& symbol : member->exports) {
                std::vector<const std::string*>& declaring = declared_in[symbol.name];
                if (declaring.empty() || declaring.back() != &member->path) declaring.push_back(&member->path);
            }
        }
        for (const snapshot::FileAnalysis* member : members) {
            std::unordered_set<std::string_view> own;
            for (const snapshot::ExportSymbol& symbol : member->exports) own.insert(symbol.name);
            std::unordered_set<const std::string*> reached;
            for (const std::string& name : member->local_uses) {
                // A name the file declares itself is its own (build-tag
                // variants of one function declare it in several files).
                if (own.contains(name)) continue;
                auto declaring = declared_in.find(name);
                if (declaring == declared_in.end()) continue;
                for (const std::string* other : declaring->second) {
                    if (!reached.insert(other).second) continue;
                    edges.push_back(snapshot::GraphEdge{member->path, *other, std::string(kImplicit)});
                }
            }
        }
    }
}

}  // namespace

void append_implicit_edges(const std::vector<snapshot::FileAnalysis>& files, const ExportIndex& index,
                           std::vector<snapshot::GraphEdge>& edges) {
    append_swift_edges(files, index, edges);
    append_go_package_edges(files, edges);
}

}  // namespace corv::analyzer
