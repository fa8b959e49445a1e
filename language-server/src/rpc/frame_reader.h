// Reads protocol frames from a descriptor: a header block of "Name: value"
// lines ended by an empty line, with `Content-Length` (a `Content-Type` is
// accepted and ignored), then exactly that many bytes of body.
//
// A header block without a valid `Content-Length` is reported and the
// reader goes on at the next block that names one; so is a header line over
// 8 KiB, and more than 64 KiB of garbage before the next header (once). A body above
// the size limit is read away in pieces, never held, and reported. A body
// that holds the start of the next frame's header had its length
// overstated: it is reported and the next frame is read from there, so no
// complete frame that follows is lost.
#pragma once

#include <cstddef>
#include <string>

namespace corv::lsp::rpc {

inline constexpr std::size_t kMaxFrameBody = 64u << 20;

struct Frame {
    enum class Kind { message, bad_header, too_large, end };
    Kind kind = Kind::end;
    std::string body;
};

class FrameReader {
public:
    explicit FrameReader(int fd) : fd_(fd) {}

    Frame next();

private:
    enum class Read { done, end, garbage };
    // Appends what the descriptor has; false at its end.
    bool fill();
    // One header line without its line end; garbage when it runs too long.
    Read read_line(std::string& line);
    // Garbage when the body holds the next frame's header.
    Read read_body(std::size_t length, std::string& body);
    bool discard(std::size_t length);
    // After a bad block: drops input up to the next `Content-Length` header;
    // garbage once 64 KiB were dropped, unless this loss was told already.
    Read resynchronise();

    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;    // first unread byte of buffer_
    std::size_t scanned_ = 0;  // a header line's bytes already searched for its end
    bool lost_ = false;
    bool garbage_told_ = false;
};

}  // namespace corv::lsp::rpc
