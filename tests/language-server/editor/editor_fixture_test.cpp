// The diagnostics, code actions and code lenses of one scanned fixture,
// compared as JSON with a golden file (the fixture's root written {root}).
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "language-server/src/diagnostics/file_diagnostics.h"
#include "language-server/src/documents/live_documents.h"
#include "language-server/src/editor/code_actions.h"
#include "language-server/src/editor/code_lenses.h"
#include "tests/language-server/snapshot/scanned_fixture.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

using nlohmann::json;

const std::string kA = "import { b1 } from './b';\nexport const used = 1;\nexport const unused = 2;\n";

// Scanned once, on the first call, and shared by everything that asks for a path, the root or the
// snapshot. Together the sources give a cycle between a.ts and b.ts, a helper exported twice, and
// exports that nothing imports.
ScannedFixture& fixture() {
    static ScannedFixture scanned({
        {"src/a.ts", kA},
        {"src/b.ts", "import { used } from './a';\nexport const b1 = used;\n"},
        {"src/c.ts", "export function helper() { return 1; }\n"},
        {"src/d.ts", "export function helper() { return 2; }\n"},
        {"x.ts", "export const lonely = 1;\n"},
    });
    return scanned;
}

std::string with_root_marked(std::string text, const std::string& root) {
    // The search resumes where the marker was just written, so the root must be non-empty and must
    // not occur inside the marker itself. With root /tmp/f, /tmp/f/src/a.ts becomes
    // {root}/src/a.ts.
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
        text.replace(at, root.size(), "{root}");
    }
    return text;
}

// The live documents belong to the caller, so what the request refers to outlasts this function.
lsp::editor::CodeActionRequest request_at(const lsp::snapshot_state::EditorSnapshot& loaded, std::uint32_t line,
                                     std::uint32_t character, lsp::documents::LiveDocuments& live) {
    lsp::editor::CodeActionRequest request;
    request.path = fixture().path("src/a.ts");
    request.uri = "file://" + request.path;
    request.range = {{line, character}, {line, character}};
    // The diagnostics come from the server's own function, so the actions are tested against
    // messages it really produces.
    request.published = lsp::diagnostics::file_diagnostics(loaded, request.path);
    request.text = kA;
    lsp::documents::reparse_live_document(live, request.uri, 1, kA);
    request.live = live.find(request.uri);
    request.client_creates_files = true;
    return request;
}

TEST(EditorFixture, DiagnosticsActionsAndLensesMatchTheGolden) {
    ASSERT_TRUE(fixture().snapshot());
    const auto loaded = lsp::snapshot_state::editor_snapshot(fixture().snapshot(), fixture().root());
    lsp::documents::LiveDocuments live;
    json document;
    for (const char* file : {"src/a.ts", "src/b.ts", "src/c.ts", "src/box.ts", "x.ts"}) {
        document["diagnostics"][file] = lsp::diagnostics::file_diagnostics(loaded, fixture().path(file));
    }
    for (const auto& [name, line, character] : {std::tuple{"cycle line", 0U, 10U}, std::tuple{"used", 1U, 14U},
                                                std::tuple{"unused", 2U, 14U}}) {
        document["code_actions"][name] = lsp::editor::code_actions(loaded, request_at(loaded, line, character, live));
    }
    document["code_lenses"] = lsp::editor::code_lenses(loaded, fixture().path("src/a.ts"));
    // The root is replaced after dumping, which catches it inside URIs and command arguments as
    // well as in plain paths. Object keys are dumped in sorted order, so the text is stable
    // between runs.
    expect_golden("../../language-server/golden/editor_fixture.json",
                  with_root_marked(document.dump(2), fixture().root().string()) + "\n");
}

}  // namespace
}  // namespace corv::testing
