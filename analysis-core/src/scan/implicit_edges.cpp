#include "scan/implicit_edges.h"

#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/paths/paths.h"
#include "lang/go/go_local_symbols.h"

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

// A package's own files, its tests left out: a test is no dependent, and an
// external test package (`package x_test`) reaches the package through its
// import, never through the unexported names.
bool is_package_file(const snapshot::FileAnalysis& file) {
    return file.language == "go" && !file.path.ends_with("_test.go");
}

// The names a package file declares: its exports (as identifiers: "Map" of
// "Map[T") and its unexported top-level declarations.
std::unordered_set<std::string_view> declared_names(const snapshot::FileAnalysis& file) {
    std::unordered_set<std::string_view> names;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (std::string_view name = lang::go::go_declared_identifier(symbol.name); !name.empty()) names.insert(name);
    }
    for (const snapshot::LocalSymbol& symbol : file.local_symbols) names.insert(symbol.name);
    return names;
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
        std::vector<std::unordered_set<std::string_view>> declared;
        declared.reserve(members.size());
        std::unordered_map<std::string_view, std::vector<std::size_t>> declared_in;
        for (std::size_t member = 0; member < members.size(); ++member) {
            declared.push_back(declared_names(*members[member]));
            for (std::string_view name : declared.back()) declared_in[name].push_back(member);
        }
        for (std::size_t member = 0; member < members.size(); ++member) {
            std::vector<bool> reached(members.size(), false);
            for (const std::string& name : members[member]->local_uses) {
                // A name the file declares itself is its own (build-tag
                // variants of one function declare it in several files).
                if (declared[member].contains(name)) continue;
                auto declaring = declared_in.find(name);
                if (declaring == declared_in.end()) continue;
                for (std::size_t other : declaring->second) {
                    if (reached[other]) continue;
                    reached[other] = true;
                    edges.push_back(snapshot::GraphEdge{members[member]->path, members[other]->path, std::string(kImplicit)});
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
