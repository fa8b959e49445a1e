// corvane-lsp's live snapshots on a generated TypeScript repository, each
// figure against the corv command doing the same work in the same run (the
// two alternating, medians of 5):
//   - `initialize` -> "corvane-lsp ready" with a warm cache, against a warm
//     `corv '.files | length'` (a snapshot load);
//   - the same with an empty cache, against `corv scan` into an empty cache;
//   - a one-file save -> `corvane/scanProgress` "done", against `corv scan`
//     after the same kind of edit (shown with and without the debounce);
//   - the watches the workspace watch registers and the time that takes;
//   - resident memory after "ready" against the peak of
//     `corv '.files | length'`.
//
//   lsp_startup_bench <corvane-lsp> <corv> <gen_ts_repo> [files]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "language-server/src/watcher/watch_set.h"
#include "lsp_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace corv::bench;

constexpr double kDebounceMs = 300;

struct Run {
    double milliseconds = 0;
    long peak_kib = 0;
};

double since(Clock::time_point begin) { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); }

Run run_command(const std::vector<std::string>& argv) {
    const auto begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) exec_child(argv, true);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {since(begin), usage.ru_maxrss};
}

void use_cache(const fs::path& cache) { ::setenv("CORV_CACHE_DIR", cache.c_str(), 1); }

// Reads messages until one holds `text`.
void wait_for(Peer& peer, const std::string& text) {
    while (receive(peer).find(text) == std::string::npos) {
    }
}

Peer open_workspace(const std::string& lsp, const fs::path& repo) {
    Peer peer = start({lsp});
    send(peer, R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"processId":null,"rootUri":"file://)" +
                   repo.string() + R"(","capabilities":{}}})");
    receive(peer);
    send(peer, R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    return peer;
}

void close_workspace(Peer& peer) {
    send(peer, R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})");
    wait_for(peer, R"("id":1)");
    stop(peer);
}

// One more line in a file, so that the next scan sees one changed file.
void edit(const fs::path& file, int round) {
    std::ofstream(file, std::ios::app) << "// edit " << round << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lsp_startup_bench <corvane-lsp> <corv> <gen_ts_repo> [files]\n");
        return 2;
    }
    const std::string lsp = fs::absolute(argv[1]);
    const std::string corv = fs::absolute(argv[2]);
    const std::string files = argc > 4 ? argv[4] : "20000";
    char scratch_template[] = "/tmp/lsp-startup-bench-XXXXXX";
    const fs::path scratch = ::mkdtemp(scratch_template);
    const fs::path repo = scratch / "repo";
    if (run_command({fs::absolute(argv[3]), "--out", repo, "--files", files, "--seed", "1"}).milliseconds < 0) return 1;
    if (::chdir(repo.c_str()) != 0) return 1;
    const fs::path warm_cache = scratch / "warm-cache";
    use_cache(warm_cache);
    run_command({corv, "scan", repo});

    fs::path edited;
    for (const auto& entry : fs::recursive_directory_iterator(repo / "src")) {
        if (entry.path().extension() == ".ts" && entry.path().filename() != "index.ts") {
            edited = entry.path();
            break;
        }
    }

    std::vector<double> warm_lsp, warm_corv, cold_lsp, cold_corv, save_lsp, save_corv;
    long lsp_resident = 0;
    long corv_peak = 0;
    for (int round = 0; round < 5; ++round) {
        use_cache(warm_cache);
        const Run load = run_command({corv, ".files | length"});
        warm_corv.push_back(load.milliseconds);
        corv_peak = std::max(corv_peak, load.peak_kib);
        auto begin = Clock::now();
        Peer peer = open_workspace(lsp, repo);
        wait_for(peer, "corvane-lsp ready");
        warm_lsp.push_back(since(begin));
        lsp_resident = std::max(lsp_resident, resident_kib(peer.pid));

        edit(edited, round);
        begin = Clock::now();
        wait_for(peer, R"("phase":"done")");
        save_lsp.push_back(since(begin));
        close_workspace(peer);
        edit(edited, round + 100);
        save_corv.push_back(run_command({corv, "scan", repo}).milliseconds);

        const fs::path cold_cache = scratch / "cold-cache";
        std::error_code ignored;
        fs::remove_all(cold_cache, ignored);
        use_cache(cold_cache);
        cold_corv.push_back(run_command({corv, "scan", repo}).milliseconds);
        fs::remove_all(cold_cache, ignored);
        begin = Clock::now();
        peer = open_workspace(lsp, repo);
        wait_for(peer, "corvane-lsp ready");
        cold_lsp.push_back(since(begin));
        close_workspace(peer);
        fs::remove_all(cold_cache, ignored);
    }

    std::printf("warm start: corvane-lsp ready %.0f ms, corv '.files | length' %.0f ms, ratio %.2f (target <= 1.5)\n",
                median(warm_lsp), median(warm_corv), median(warm_lsp) / median(warm_corv));
    std::printf("empty cache: corvane-lsp ready %.0f ms, corv scan %.0f ms, ratio %.2f (target <= 1.1)\n",
                median(cold_lsp), median(cold_corv), median(cold_lsp) / median(cold_corv));
    std::printf("one-file save: done after %.0f ms (%.0f ms without the %.0f ms debounce), corv scan %.0f ms, "
                "ratio %.2f without the debounce (target <= 1.2)\n",
                median(save_lsp), median(save_lsp) - kDebounceMs, kDebounceMs, median(save_corv),
                (median(save_lsp) - kDebounceMs) / median(save_corv));

    auto watch = corv::platform::FsWatch::create(corv::lsp::watcher::workspace_directory_filter(repo));
    const auto begin = Clock::now();
    if (!watch || !corv::lsp::watcher::watch_workspace(*watch, repo)) return 1;
    std::printf("watches: %zu directories registered in %.1f ms\n", watch->watch_count(), since(begin));
    std::printf("resident after ready: corvane-lsp %ld KiB, corv '.files | length' peak %ld KiB, ratio %.2f (target <= 2)\n",
                lsp_resident, corv_peak, static_cast<double>(lsp_resident) / static_cast<double>(corv_peak));
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
