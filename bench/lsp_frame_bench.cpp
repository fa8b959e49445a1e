// corvane-lsp against a frame-echo program in the same run: sequential
// round trips of `corvane/health {}` (answered -32001, no snapshot),
// pipelined requests (64 in flight), the `--capabilities` wall time against
// `corv --version` (alternating), and the resident memory after
// `initialize` and after 10,000 requests. Medians of 5 (of 21 for the
// process starts).
//
//   lsp_frame_bench <corvane-lsp> <lsp_frame_echo> <corv>
#include <cstdio>
#include <string>
#include <vector>

#include "lsp_peer.h"

namespace {

using namespace corv::bench;

// Joined as plain text, so no JSON library is involved in the timed loops. Only the id varies.
std::string health(int id) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"corvane/health","params":{}})";
}

// Starts a process of its own and initializes it before the clock runs, so the mean per request
// holds round trips only.
double sequential_microseconds(const std::string& program, int requests) {
    Peer peer = start({program});
    initialize(peer);
    const auto begin = Clock::now();
    for (int i = 1; i <= requests; ++i) {
        send(peer, health(i));
        // Whatever message arrives counts as the reply, without a look at its id. The count is
        // right only as long as the program sends exactly one message per request.
        receive(peer);
    }
    const double total = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    stop(peer);
    return total / requests;
}

// Keeps a fixed window of requests open. With 10,000 requests and 64 in flight, 64 go out at once,
// the other 9,936 follow one per reply, and the last 64 replies only drain the window. sent -
// answered never exceeds in_flight.
double pipelined_per_second(const std::string& program, int requests, int in_flight) {
    Peer peer = start({program});
    initialize(peer);
    const auto begin = Clock::now();
    int sent = 0;
    int answered = 0;
    while (sent < in_flight && sent < requests) send(peer, health(++sent));
    while (answered < requests) {
        receive(peer);
        ++answered;
        if (sent < requests) send(peer, health(++sent));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    stop(peer);
    return requests / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lsp_frame_bench <corvane-lsp> <lsp_frame_echo> <corv>\n");
        return 2;
    }
    const std::string lsp = argv[1];
    const std::string echo = argv[2];
    const std::string corv = argv[3];

    std::vector<double> lsp_trip, echo_trip, lsp_rate, echo_rate;
    // Both programs are measured in every run, so a slow spell of the machine tends to affect both
    // sides of a ratio.
    for (int run = 0; run < 5; ++run) {
        echo_trip.push_back(sequential_microseconds(echo, 2000));
        lsp_trip.push_back(sequential_microseconds(lsp, 2000));
        echo_rate.push_back(pipelined_per_second(echo, 10000, 64));
        lsp_rate.push_back(pipelined_per_second(lsp, 10000, 64));
    }
    std::printf("round trip: corvane-lsp %.1f us, echo %.1f us, ratio %.2f (target <= 5)\n", median(lsp_trip),
                median(echo_trip), median(lsp_trip) / median(echo_trip));
    // A rate, so here a higher ratio is better and the target is a lower bound, unlike the other
    // figures.
    std::printf("pipelined: corvane-lsp %.0f req/s, echo %.0f req/s, ratio %.2f (target >= 0.25)\n", median(lsp_rate),
                median(echo_rate), median(lsp_rate) / median(echo_rate));

    std::vector<double> capabilities, version;
    for (int run = 0; run < 21; ++run) {
        capabilities.push_back(wall_milliseconds({lsp, "--capabilities"}));
        version.push_back(wall_milliseconds({corv, "--version"}));
    }
    std::printf("--capabilities %.2f ms, corv --version %.2f ms, ratio %.2f (target <= 2)\n", median(capabilities),
                median(version), median(capabilities) / median(version));

    Peer peer = start({lsp});
    initialize(peer);
    const long after_initialize = resident_kib(peer.pid);
    // One request at a time, so queued messages cannot account for growth between the two
    // readings.
    for (int i = 1; i <= 10000; ++i) {
        send(peer, health(i));
        receive(peer);
    }
    // Has to be read before stop, while the process still exists.
    const long after_requests = resident_kib(peer.pid);
    stop(peer);
    std::printf("resident: %ld KiB after initialize, %ld KiB after 10,000 requests, growth %ld KiB (target <= 1024)\n",
                after_initialize, after_requests, after_requests - after_initialize);
    return 0;
}
