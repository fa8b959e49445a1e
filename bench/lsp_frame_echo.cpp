// Baseline of lsp_frame_bench: answers every Content-Length frame on stdin
// with a result frame of the same id, and does nothing else.
#include <unistd.h>

#include <string>

// Collects stdin in a buffer until one whole frame is there, cuts that frame off the front and
// writes its answer before looking for the next, so frames that arrive together are answered in
// order. End of input or a failed read ends the run with 0, a short write with 1.
int main() {
    std::string buffer;
    char chunk[65536];
    while (true) {
        const std::size_t header_end = buffer.find("\r\n\r\n");
        // 16 is the length of "Content-Length: ", so that header has to come first in the frame.
        const std::size_t length = header_end == std::string::npos ? 0 : std::stoul(buffer.substr(16, header_end - 16));
        if (header_end == std::string::npos || buffer.size() < header_end + 4 + length) {
            const ssize_t got = ::read(0, chunk, sizeof chunk);
            if (got <= 0) return 0;
            buffer.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        const std::string body = buffer.substr(header_end + 4, length);
        buffer.erase(0, header_end + 4 + length);
        // The id is copied as raw text up to the next comma or brace: `"id":7,` gives `7`.
        const std::size_t id = body.find("\"id\":") + 5;
        const std::string answer = "{\"jsonrpc\":\"2.0\",\"id\":" + body.substr(id, body.find_first_of(",}", id) - id) +
                                   ",\"result\":null}";
        const std::string frame = "Content-Length: " + std::to_string(answer.size()) + "\r\n\r\n" + answer;
        if (::write(1, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return 1;
    }
}
