// The editor features of corvane-lsp on a generated repository with a warm
// snapshot, against the command line on the same repository in the same
// run: didOpen and didChange until the file's publishDiagnostics (the first
// publication after the load runs the passes, later ones reuse them),
// codeAction and codeLens on a file with 20 exports, against
// `corv dead --json`; corvane/health against `corv health --json`. Medians
// of 20.
//
//   CORV_CACHE_DIR=<dir> lsp_editor_bench <corvane-lsp> <corv> <repo>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp_peer.h"

namespace {

using namespace corv::bench;
using nlohmann::json;

constexpr int kSamples = 20;
constexpr int kExports = 20;

double since(Clock::time_point begin) { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); }

void notify(Peer& peer, const std::string& method, const json& params) {
    send(peer, json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
}

// The first message that `done` accepts; the others are dropped.
template <class Done>
json await_message(Peer& peer, Done done) {
    while (true) {
        json message = json::parse(receive(peer));
        if (done(message)) return message;
    }
}

json request(Peer& peer, int id, const std::string& method, const json& params) {
    send(peer, json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    // A request from the server may carry the same id as one of ours, so a message with a method
    // is not taken for the reply. An error reply is returned like a result.
    return await_message(peer, [id](const json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); });
}

// The number of diagnostics published.
std::size_t await_diagnostics(Peer& peer, const std::string& uri) {
    // The method is tested first because reading params with [] on a const json is only defined
    // when the key exists. Publications for other files are passed over.
    return await_message(peer, [&](const json& m) {
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
    })["params"]["diagnostics"].size();
}

// An importer of nothing with 20 exports, one per line.
std::string twenty_exports() {
    std::string text;
    // Puts export number n on line n counted from 0, which main uses to aim the code action.
    for (int at = 0; at < kExports; ++at) text += "export function benchExport" + std::to_string(at) + "() { return " + std::to_string(at) + "; }\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: CORV_CACHE_DIR=<dir> lsp_editor_bench <corvane-lsp> <corv> <repo>\n");
        return 2;
    }
    const std::string lsp = argv[1];
    const std::string corv = argv[2];
    const std::string repo = argv[3];
    const std::string text = twenty_exports();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the scan reads it.
    std::ofstream(repo + "/bench_twenty.ts") << text;
    // Has to come after the file is written, so that the scan sees the 20 exports, and before the
    // timed commands, which are meant to run on a warm snapshot.
    wall_milliseconds({corv, "scan", repo});

    std::vector<double> dead, health;
    // The command line side is measured completely before the server starts, so the two never
    // compete for the processor.
    for (int sample = 0; sample < kSamples; ++sample) {
        dead.push_back(wall_milliseconds({corv, "dead", repo, "--json"}));
        health.push_back(wall_milliseconds({corv, "health", repo, "--json"}));
    }

    Peer peer = start({lsp, "--root", repo});
    // Uses id 0; later requests increment a counter that starts at 1, so they begin at 2 and no id
    // repeats.
    request(peer, 0, "initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
    notify(peer, "initialized", json::object());
    // Without this wait the first didOpen would also be charged for loading the snapshot. The text
    // is compared exactly, so it has to match the server's message word for word.
    await_message(peer, [](const json& m) {
        return m.value("method", "") == "window/logMessage" && m["params"]["message"] == "corvane-lsp ready";
    });

    const std::string uri = "file://" + repo + "/bench_twenty.ts";
    auto begin = Clock::now();
    notify(peer, "textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "typescript"}, {"version", 1}, {"text", text}}}});
    const std::size_t published = await_diagnostics(peer, uri);
    // A single sample and not a median, because only the first publication after the load runs the
    // passes and it cannot be repeated in this server.
    const double first = since(begin);

    std::vector<double> changes, actions, lenses, checks;
    int id = 1;
    for (int sample = 0; sample < kSamples; ++sample) {
        begin = Clock::now();
        // Both ends of the range are this point, so no text is replaced. Even samples add a space
        // and odd ones send an empty text, which leaves the exports on their lines throughout.
        const json end = {{"line", kExports}, {"character", 0}};
        // didOpen used version 1, so sample 0 sends version 2 and sample 19 sends 21.
        notify(peer, "textDocument/didChange",
               {{"textDocument", {{"uri", uri}, {"version", sample + 2}}},
                {"contentChanges", json::array({{{"range", {{"start", end}, {"end", end}}}, {"text", sample % 2 ? "" : " "}}})}});
        await_diagnostics(peer, uri);
        changes.push_back(since(begin));

        const json at = {{"line", 3}, {"character", 18}};
        begin = Clock::now();
        request(peer, ++id, "textDocument/codeAction",
                {{"textDocument", {{"uri", uri}}}, {"range", {{"start", at}, {"end", at}}}, {"context", {{"diagnostics", json::array()}}}});
        actions.push_back(since(begin));
        // The clock is restarted before each request, so a sample covers one round trip and
        // nothing of the step before it.
        begin = Clock::now();
        request(peer, ++id, "textDocument/codeLens", {{"textDocument", {{"uri", uri}}}});
        lenses.push_back(since(begin));
        begin = Clock::now();
        request(peer, ++id, "corvane/health", json::object());
        checks.push_back(since(begin));
    }
    stop(peer);

    // The denominator for the diagnostics, code action and code lens ratios; corvane/health is
    // divided by the time of its own command.
    const double dead_ms = median(dead);
    const double health_ms = median(health);
    std::printf("corv dead --json %.1f ms, corv health --json %.1f ms\n", dead_ms, health_ms);
    std::printf("first didOpen -> publishDiagnostics (%zu) after the load: %.1f ms, ratio %.3f (target <= 1.5)\n",
                published, first, first / dead_ms);
    std::printf("didChange -> publishDiagnostics: %.2f ms, ratio %.4f (target <= 0.2)\n", median(changes),
                median(changes) / dead_ms);
    std::printf("codeAction (%d exports): %.2f ms, ratio %.4f (target <= 0.1)\n", kExports, median(actions),
                median(actions) / dead_ms);
    std::printf("codeLens (%d exports): %.2f ms, ratio %.4f (target <= 0.1)\n", kExports, median(lenses),
                median(lenses) / dead_ms);
    std::printf("corvane/health: %.1f ms, ratio %.3f (target <= 0.8)\n", median(checks), median(checks) / health_ms);
    return 0;
}
