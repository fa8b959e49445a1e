#include "discover/git_index_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/error/result.h"

#include "platform/mapped_file.h"

namespace corv::analyzer {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kFooterSize = 20;
// An entry's fixed fields before its path, without and with the extended flags.
constexpr std::size_t kShortEntry = 62;
constexpr std::size_t kLongEntry = 64;
constexpr std::uint16_t kExtendedFlag = 0x4000;
constexpr std::uint16_t kNameMask = 0x0fff;

std::uint32_t big_endian_32(const char* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::uint16_t big_endian_16(const char* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

// git's offset varint: each continuation adds one before the shift. Zero
// length when it overflows or runs past `end`.
std::size_t decode_varint(const char* at, const char* end, std::uint64_t& value) {
    const char* next = at;
    if (next == end) return 0;
    auto byte = static_cast<unsigned char>(*next++);
    value = byte & 0x7f;
    while (byte & 0x80) {
        if (next == end || value + 1 > (UINT64_MAX >> 7)) return 0;
        byte = static_cast<unsigned char>(*next++);
        value = ((value + 1) << 7) | (byte & 0x7f);
    }
    return static_cast<std::size_t>(next - at);
}

// The entries' paths of an index held in `text`, laid out as libgit2 reads
// them: a path ends at its NUL whatever length the flags give, and the flags'
// length (with the padding of versions 2 and 3) says where the next entry
// starts; version 4 strips a prefix of the path before it instead.
std::optional<std::vector<std::string>> entry_paths(std::string_view text) {
    if (text.size() < kHeaderSize + kFooterSize || text.substr(0, 4) != "DIRC") return std::nullopt;
    const std::uint32_t version = big_endian_32(text.data() + 4);
    if (version < 2 || version > 4) return std::nullopt;
    const bool compressed = version == 4;
    const std::uint32_t count = big_endian_32(text.data() + 8);
    std::vector<std::string> paths;
    paths.reserve(std::min<std::size_t>(count, text.size() / kShortEntry));
    std::size_t at = kHeaderSize;
    std::string last;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t left = text.size() - at;
        if (left < kFooterSize + kShortEntry) return std::nullopt;
        const char* entry = text.data() + at;
        const std::uint16_t flags = big_endian_16(entry + kShortEntry - 2);
        const std::size_t fixed = (flags & kExtendedFlag) ? kLongEntry : kShortEntry;
        if (left < kFooterSize + fixed) return std::nullopt;
        const char* path = entry + fixed;
        const char* end = text.data() + text.size();
        std::size_t size = 0;
        if (!compressed) {
            const void* nul = std::memchr(path, '\0', static_cast<std::size_t>(end - path));
            if (nul == nullptr) return std::nullopt;
            const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - path);
            const std::size_t named = (flags & kNameMask) == kNameMask ? length : (flags & kNameMask);
            size = (fixed + named + 8) & ~std::size_t{7};
            last.assign(path, length);
        } else {
            std::uint64_t strip = 0;
            const std::size_t varint = decode_varint(path, end, strip);
            if (varint == 0 || strip > last.size()) return std::nullopt;
            const char* suffix = path + varint;
            const void* nul = std::memchr(suffix, '\0', static_cast<std::size_t>(end - suffix));
            if (nul == nullptr) return std::nullopt;
            const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - suffix);
            last.resize(last.size() - static_cast<std::size_t>(strip));
            last.append(suffix, length);
            size = fixed + length + 1 + varint;
        }
        if (kFooterSize + size > left) return std::nullopt;
        paths.push_back(last);
        at += size;
    }
    return paths;
}

}  // namespace

TrackedPaths::TrackedPaths(std::vector<std::string> paths) : paths_(std::move(paths)) {
    std::sort(paths_.begin(), paths_.end());
}

bool TrackedPaths::holds_or_below(std::string_view relative) const {
    const auto first = std::lower_bound(paths_.begin(), paths_.end(), relative);
    if (first == paths_.end()) return false;
    if (*first == relative) return true;
    const std::string below = std::string(relative) + '/';
    const auto inside = std::lower_bound(first, paths_.end(), below);
    return inside != paths_.end() && inside->starts_with(below);
}

std::optional<TrackedPaths> read_git_index_paths(const std::filesystem::path& index_file) {
    auto mapped = platform::map_file(index_file);
    if (!mapped) {
        if (mapped.error().kind == ErrorKind::NotFound) return TrackedPaths({});
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> paths = entry_paths(mapped->text());
    if (!paths) return std::nullopt;
    return TrackedPaths(std::move(*paths));
}

}  // namespace corv::analyzer
