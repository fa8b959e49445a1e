// Open documents in corvane-lsp against a from-scratch parse of the same
// 5,000-line TypeScript file in this process, in the same run: a
// one-character didChange in the middle of the file until its
// `corvane/documentChanged` arrives, a didOpen of the file until the same,
// and the resident memory after 100 open/change/close cycles against the
// memory after the first. Medians of 200 samples.
//
//   lsp_documents_bench <corvane-lsp>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp_peer.h"
#include "syntax-extractors/src/extractor_language.h"
#include "syntax-extractors/src/parsed_source.h"

namespace {

using namespace corv::bench;
using nlohmann::json;

constexpr int kSamples = 200;
// Has to be a multiple of 10, since typescript_file writes whole units of 10 lines: 5000 gives 500
// units.
constexpr int kLines = 5000;
// Nothing is written at this path; the server gets the text through didOpen.
constexpr const char* kUri = "file:///bench/big.ts";

// Functions, classes and interfaces, 10 lines a unit.
std::string typescript_file() {
    std::string text;
    // A unit is 5 lines of function, 4 of class and 1 of interface. Its number goes into each
    // declared name, so no two units declare the same one. change_document relies on this layout
    // to find its line.
    for (int unit = 0; unit < kLines / 10; ++unit) {
        const std::string n = std::to_string(unit);
        text += "export function compute" + n + "(input: number, scale = 2): number {\n";
        text += "  const doubled = input * scale + " + n + ";\n";
        text += "  if (doubled > 100) { return doubled - 1; }\n";
        text += "  return [doubled, input].reduce((a, b) => a + b, 0);\n";
        text += "}\n";
        text += "export class Holder" + n + " {\n";
        text += "  private value: string = \"v" + n + "\";\n";
        text += "  get(): string { return this.value; }\n";
        text += "}\n";
        text += "interface Shape" + n + " { id: number; label?: string }\n";
    }
    return text;
}

void notify(Peer& peer, const std::string& method, const json& params) {
    send(peer, json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
}

// Reads until a notification of `method`; the milliseconds since `since`.
double await_notification(Peer& peer, const std::string& method, Clock::time_point since) {
    // Messages of other methods are dropped for good, so two notifications have to be awaited in
    // the order the server sends them. A response has no method, reads as an empty string and is
    // skipped too.
    while (true) {
        const json message = json::parse(receive(peer));
        if (message.value("method", "") == method) return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    }
}

void open_document(Peer& peer, const std::string& text, int version) {
    notify(peer, "textDocument/didOpen",
           {{"textDocument", {{"uri", kUri}, {"languageId", "typescript"}, {"version", version}, {"text", text}}}});
}

// Insertions and deletions work as a pair. An insertion replaces the empty range 2 to 2 with a
// space, and a deletion replaces 2 to 3 with nothing, taking that space out again. A deletion
// without an insertion before it would remove the first letter of the statement.
void change_document(Peer& peer, int version, bool insert) {
    const int line = kLines / 2 + 1;  // inside a function body
    json range = {{"start", {{"line", line}, {"character", 2}}}, {"end", {{"line", line}, {"character", insert ? 2 : 3}}}};
    notify(peer, "textDocument/didChange",
           {{"textDocument", {{"uri", kUri}, {"version", version}}},
            {"contentChanges", json::array({{{"range", range}, {"text", insert ? " " : ""}}})}});
}

Peer started(const std::string& program) {
    Peer peer = start({program});
    initialize(peer);
    notify(peer, "initialized", json::object());
    return peer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lsp_documents_bench <corvane-lsp>\n");
        return 2;
    }
    const std::string lsp = argv[1];
    const std::string text = typescript_file();
    // Depends on the order of the extractor list: the entry at index 1 has to be the grammar for
    // the generated text.
    const corv::syntax::ExtractorLanguage& typescript = *corv::syntax::extractor_languages()[1];

    std::vector<double> scratch;
    for (int sample = 0; sample < kSamples; ++sample) {
        const auto begin = Clock::now();
        // A failed parse ends the program before any server is started, so the baseline consists
        // of successful parses only.
        if (!corv::syntax::parse_source(text, typescript)) return 1;
        scratch.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }

    Peer peer = started(lsp);
    std::vector<double> opens, changes;
    // Runs on through both loops, 1 to 200 for the opens and 201 to 400 for the changes, so the
    // version of the document never goes back.
    int version = 0;
    for (int sample = 0; sample < kSamples; ++sample) {
        const auto begin = Clock::now();
        open_document(peer, text, ++version);
        opens.push_back(await_notification(peer, "corvane/documentChanged", begin));
        // Not part of the sample, as the returned time is dropped. Waiting for it lets the server
        // finish this round's diagnostics before the next clock starts.
        await_notification(peer, "textDocument/publishDiagnostics", begin);
    }
    for (int sample = 0; sample < kSamples; ++sample) {
        const auto begin = Clock::now();
        // Even samples insert and odd ones delete, so the text returns to its original state after
        // every second sample and does not grow.
        change_document(peer, ++version, sample % 2 == 0);
        changes.push_back(await_notification(peer, "corvane/documentChanged", begin));
        await_notification(peer, "textDocument/publishDiagnostics", begin);
    }
    stop(peer);

    // A new process, so that the memory left by the 400 samples above does not hide growth in the
    // cycles.
    Peer cycles = started(lsp);
    long after_first = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        const auto begin = Clock::now();
        open_document(cycles, text, 1);
        // Each of the three steps waits for its own publication, the one after didClose included,
        // so no work is queued when memory is read. The start time is passed only because the
        // function needs one.
        await_notification(cycles, "textDocument/publishDiagnostics", begin);
        // Always an insertion: the next didOpen sends the original text again, so no deletion is
        // needed to undo it.
        change_document(cycles, 2, true);
        await_notification(cycles, "textDocument/publishDiagnostics", begin);
        notify(cycles, "textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
        await_notification(cycles, "textDocument/publishDiagnostics", begin);
        // Taken after one full cycle and not at the start, which keeps one-time allocations out of
        // the ratio.
        if (cycle == 1) after_first = resident_kib(cycles.pid);
    }
    const long after_all = resident_kib(cycles.pid);
    stop(cycles);

    // The common denominator of both time ratios: a value below 1 means the server answered faster
    // than one full parse.
    const double parse = median(scratch);
    std::printf("from-scratch parse_source of %d lines (%zu bytes): %.3f ms\n", kLines, text.size(), parse);
    std::printf("didChange (1 char) -> documentChanged: %.3f ms, ratio %.3f (target <= 0.5)\n", median(changes),
                median(changes) / parse);
    std::printf("didOpen -> documentChanged: %.3f ms, ratio %.3f (target <= 1.5)\n", median(opens), median(opens) / parse);
    std::printf("resident after 1 cycle %ld KiB, after 100 cycles %ld KiB, ratio %.3f (target <= 1.05)\n", after_first,
                after_all, static_cast<double>(after_all) / static_cast<double>(after_first));
    return 0;
}
