#include "language-server/src/rpc/frame_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corv::lsp::rpc {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kLengthHeader = "content-length";
// A header line longer than this, or this much input without a header
// between frames, is dropped as garbage.
constexpr std::size_t kMaxHeaderLine = 8 * 1024;
constexpr std::size_t kMaxGarbage = 64 * 1024;

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> parse_length(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Where a frame header starts inside a body that has one: "Content-Length",
// optional spaces and tabs, ":", the same, digits and a raw line end. A
// JSON text never holds one (a raw line end cannot stand inside a string,
// and the name cannot stand outside one), so a body that does was
// overstated and the next frame starts there.
std::optional<std::size_t> header_inside(std::string_view body) {
    for (std::size_t at = body.find_first_of("Cc"); at != std::string_view::npos; at = body.find_first_of("Cc", at + 1)) {
        if (at + kLengthHeader.size() > body.size() || !same_ignoring_case(body.substr(at, kLengthHeader.size()), kLengthHeader)) {
            continue;
        }
        std::size_t next = at + kLengthHeader.size();
        const auto skip_blanks = [&] {
            while (next < body.size() && (body[next] == ' ' || body[next] == '\t')) ++next;
        };
        skip_blanks();
        if (next >= body.size() || body[next] != ':') continue;
        ++next;
        skip_blanks();
        const std::size_t digits = next;
        while (next < body.size() && body[next] >= '0' && body[next] <= '9') ++next;
        if (next == digits) continue;
        if (body.substr(next, 2) == "\r\n" || (next < body.size() && body[next] == '\n')) return at;
    }
    return std::nullopt;
}

}  // namespace

bool FrameReader::fill() {
    // Consumed input goes, so garbage or long waits never grow the buffer.
    if (start_ > 0 && (start_ == buffer_.size() || start_ >= kReadChunk)) {
        buffer_.erase(0, start_);
        scanned_ -= std::min(scanned_, start_);
        start_ = 0;
    }
    char chunk[kReadChunk];
    while (true) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
}

FrameReader::Read FrameReader::read_line(std::string& line) {
    scanned_ = start_;
    while (true) {
        const std::size_t end = buffer_.find('\n', scanned_);
        if (end != std::string::npos && end - start_ <= kMaxHeaderLine) {
            line.assign(buffer_, start_, end - start_);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            start_ = end + 1;
            return Read::done;
        }
        if (buffer_.size() - start_ > kMaxHeaderLine) {
            start_ += kMaxHeaderLine;  // the rest of the line is garbage to resynchronise past
            return Read::garbage;
        }
        scanned_ = buffer_.size();
        if (!fill()) return Read::end;
    }
}

FrameReader::Read FrameReader::read_body(std::size_t length, std::string& body) {
    std::size_t checked = 0;
    while (buffer_.size() - start_ < length) {
        // Waiting for bytes that may never come: a frame that follows inside
        // the declared length means the length was overstated.
        const std::string_view held(buffer_.data() + start_, buffer_.size() - start_);
        if (const auto header = header_inside(held.substr(checked > 32 ? checked - 32 : 0))) {
            start_ += (checked > 32 ? checked - 32 : 0) + *header;
            return Read::garbage;
        }
        checked = held.size();
        if (!fill()) return Read::end;
    }
    const std::string_view whole(buffer_.data() + start_, length);
    if (const auto header = header_inside(whole)) {
        start_ += *header;
        return Read::garbage;
    }
    body.assign(whole);
    start_ += length;
    return Read::done;
}

bool FrameReader::discard(std::size_t length) {
    while (length > 0) {
        if (start_ == buffer_.size() && !fill()) return false;
        const std::size_t take = std::min(length, buffer_.size() - start_);
        start_ += take;
        length -= take;
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
        }
    }
    return true;
}

FrameReader::Read FrameReader::resynchronise() {
    std::size_t dropped = 0;
    while (true) {
        std::string_view rest(buffer_.data() + start_, buffer_.size() - start_);
        for (std::size_t at = 0; at + kLengthHeader.size() <= rest.size(); ++at) {
            if (same_ignoring_case(rest.substr(at, kLengthHeader.size()), kLengthHeader)) {
                start_ += at;
                return Read::done;
            }
        }
        // Keep a tail that may be the start of the header name.
        const std::size_t keep = std::min(rest.size(), kLengthHeader.size() - 1);
        dropped += rest.size() - keep;
        start_ = buffer_.size() - keep;
        if (dropped > kMaxGarbage && !garbage_told_) {
            garbage_told_ = true;
            return Read::garbage;
        }
        if (!fill()) return Read::end;
    }
}

Frame FrameReader::next() {
    if (lost_) {
        switch (resynchronise()) {
            case Read::end: return {};
            case Read::garbage: return {Frame::Kind::bad_header, {}};  // still lost: the search goes on
            case Read::done:
                lost_ = false;
                garbage_told_ = false;
                break;
        }
    }
    std::optional<std::uint64_t> length;
    bool valid = true;
    bool any_line = false;
    std::string line;
    while (true) {
        const Read read = read_line(line);
        if (read == Read::end) return {};
        if (read == Read::garbage) {
            lost_ = true;
            garbage_told_ = true;
            return {Frame::Kind::bad_header, {}};
        }
        if (line.empty()) {
            if (!any_line) continue;  // stray line ends between frames
            break;
        }
        any_line = true;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            valid = false;
            continue;
        }
        if (same_ignoring_case(trim(std::string_view(line).substr(0, colon)), kLengthHeader)) {
            length = parse_length(trim(std::string_view(line).substr(colon + 1)));
            if (!length) valid = false;
        }
    }
    if (!valid || !length) {
        lost_ = true;
        return {Frame::Kind::bad_header, {}};
    }
    if (*length > kMaxFrameBody) {
        if (!discard(*length)) return {};
        return {Frame::Kind::too_large, {}};
    }
    Frame frame{Frame::Kind::message, {}};
    switch (read_body(static_cast<std::size_t>(*length), frame.body)) {
        case Read::end: return {};
        case Read::garbage: return {Frame::Kind::bad_header, {}};  // the next frame starts where the reader stands
        case Read::done: return frame;
    }
    return frame;
}

}  // namespace corv::lsp::rpc
