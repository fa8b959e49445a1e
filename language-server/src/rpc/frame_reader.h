// Reads protocol frames from a descriptor: a header block of "Name: value"
// lines ended by an empty line, with `Content-Length` (a `Content-Type` is
// accepted and ignored), then exactly that many bytes of body.
//
// A header block without a valid `Content-Length` is reported and the
// reader goes on at the next block that names one; a body above the size
// limit is read away in pieces, never held, and reported.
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
    // Appends what the descriptor has; false at its end.
    bool fill();
    // One header line without its line end; false at the end of input.
    bool read_line(std::string& line);
    bool read_body(std::size_t length, std::string& body);
    bool discard(std::size_t length);
    // After a bad block: drops input up to the next `Content-Length` header.
    bool resynchronise();

    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;  // first unread byte of buffer_
    bool lost_ = false;
};

}  // namespace corv::lsp::rpc
