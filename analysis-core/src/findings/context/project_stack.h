// Which ecosystems a project uses (read from its root manifests, not from
// the snapshot) and the verification gates that follow: gate tables for the
// context pack and for task packs, the Makefile's recognised targets and
// the verification commands CI already runs. Files are read only under the
// root; anything missing or malformed counts as absent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "findings/context/authority.h"

namespace corv::analyzer::findings {

enum class NodeRunner { Pnpm, Npm, Yarn };

struct RustStack {
    std::vector<std::string> crates;  // sorted, unique
    bool operator==(const RustStack&) const = default;
};
struct PythonStack {
    bool has_pyproject = false;
    bool pytest = false;
    bool ruff = false;
    bool mypy = false;
    bool operator==(const PythonStack&) const = default;
};
struct NodeStack {
    NodeRunner runner = NodeRunner::Npm;
    bool lint = false;
    bool test = false;
    bool check = false;
    bool build = false;
    bool operator==(const NodeStack&) const = default;
};
struct UnknownStack {
    bool operator==(const UnknownStack&) const = default;
};
// One ecosystem, several (Rust, Python, Node in that order), or none.
using SingleStack = std::variant<RustStack, PythonStack, NodeStack>;
struct MultiStack {
    std::vector<SingleStack> stacks;
    bool operator==(const MultiStack&) const = default;
};
using ContextStack = std::variant<RustStack, PythonStack, NodeStack, MultiStack, UnknownStack>;

ContextStack detect_context_stack(const std::filesystem::path& root);

// The context pack's gates, in table order; duplicates kept.
std::vector<std::string> verification_gates_for_stack(const ContextStack& stack);

// The task packs' gates, each labelled CorvaneDerived; at most 5 for a
// multi-stack project.
std::vector<std::pair<std::string, Authority>> manifest_verification_gates(const ContextStack& stack,
                                                                            const std::filesystem::path& root);

// The recognised targets of the root Makefile in fixed order ("precheck",
// "test", "check", "lint", "clippy", "fmt", "typecheck").
std::vector<std::string> makefile_gate_targets(const std::filesystem::path& root);

// At most five distinct verification commands of `.github/workflows`, files
// taken in name order.
std::vector<std::string> workflow_gate_commands(const std::filesystem::path& root);

// The cleaned line when it starts like a verification command and holds no
// shell control text; nothing otherwise.
std::optional<std::string> classify_gate_command(std::string_view line);

bool is_related_test_path(std::string_view path);

}  // namespace corv::analyzer::findings
