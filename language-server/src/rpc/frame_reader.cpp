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

}  // namespace

bool FrameReader::fill() {
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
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

bool FrameReader::read_line(std::string& line) {
    while (true) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line.assign(buffer_, start_, end - start_);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            start_ = end + 1;
            return true;
        }
        if (!fill()) return false;
    }
}

bool FrameReader::read_body(std::size_t length, std::string& body) {
    while (buffer_.size() - start_ < length) {
        if (!fill()) return false;
    }
    body.assign(buffer_, start_, length);
    start_ += length;
    return true;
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

bool FrameReader::resynchronise() {
    while (true) {
        std::string_view rest(buffer_.data() + start_, buffer_.size() - start_);
        for (std::size_t at = 0; at + kLengthHeader.size() <= rest.size(); ++at) {
            if (same_ignoring_case(rest.substr(at, kLengthHeader.size()), kLengthHeader)) {
                start_ += at;
                return true;
            }
        }
        // Keep a tail that may be the start of the header name.
        const std::size_t keep = std::min(rest.size(), kLengthHeader.size() - 1);
        start_ = buffer_.size() - keep;
        if (!fill()) return false;
    }
}

Frame FrameReader::next() {
    if (lost_) {
        lost_ = false;
        if (!resynchronise()) return {};
    }
    std::optional<std::uint64_t> length;
    bool valid = true;
    bool any_line = false;
    std::string line;
    while (true) {
        if (!read_line(line)) return {};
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
    if (!read_body(static_cast<std::size_t>(*length), frame.body)) return {};
    return frame;
}

}  // namespace corv::lsp::rpc
