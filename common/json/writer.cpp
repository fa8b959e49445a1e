// Streaming JSON writer and the number texts every JSON document shares.
#include "common/json/writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace corv::json {

// A line feed and the indentation of this many levels, of which every
// shallower indentation is a prefix.
constexpr std::size_t kPreparedDepth = 24;
constexpr auto kLineAndIndent = [] {
    std::array<char, 1 + 2 * kPreparedDepth> text{};
    text.fill(' ');
    text[0] = '\n';
    return text;
}();

// The bytes of a word below 0x20, '"', '\\', 0xC2 or 0xE2, each flagged by
// its high bit: the "some byte below n" word trick (n <= 0x80), a byte equal
// to c being one below 1 after an xor with c (0xC2 and 0xE2 differ in one
// bit, masked out). 0xC2 and 0xE2 lead the C1 and bidirectional controls;
// whether the sequence they start is one is decided byte by byte. The lowest
// flag is exact; those above a flagged byte may be false.
std::uint64_t escape_flags(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto below = [](std::uint64_t bytes, std::uint64_t n) { return (bytes - ones * n) & ~bytes & highs; };
    return below(word, 0x20) | below(word ^ (ones * '"'), 1) | below(word ^ (ones * '\\'), 1) |
           below((word & (ones * 0xDF)) ^ (ones * 0xC2), 1);
}

std::uint64_t word_at(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> needs{};
    for (std::size_t byte = 0; byte < 0x20; ++byte) needs[byte] = true;
    needs['"'] = needs['\\'] = true;
    needs[0xC2] = needs[0xE2] = true;
    return needs;
}();

// Gathers the short texts of one writer call and appends them to the output
// at once: each append to a string is a call into the library, and a member
// is a separator, an indentation, a quoted key and a value. A text longer
// than the room left goes out straight after what was gathered before it.
// The bytes are gathered in `staged`, which may already hold texts of an
// earlier call that were kept back.
class StagedText {
public:
    StagedText(std::string& out, StagedBytes& staged)
        : out_(out), staged_(staged), buffer_(staged.bytes), size_(staged.size) {}
    // What was not flushed stays in `staged` for the next call.
    ~StagedText() { staged_.size = size_; }
    StagedText(const StagedText&) = delete;
    StagedText& operator=(const StagedText&) = delete;

    void add(char c) {
        if (size_ == kCapacity) flush();
        buffer_[size_++] = c;
    }
    void add(std::string_view text) {
        if (text.size() > kCapacity - size_) return add_long(text);
        std::memcpy(buffer_ + size_, text.data(), text.size());
        size_ += text.size();
    }
    // A line feed and the indentation of `depth` levels: the whole prepared
    // run is copied (a copy of a known size takes a few moves), the part
    // wanted kept.
    void add_line(std::size_t depth) {
        if (depth > kPreparedDepth) return add_deep_line(depth);
        if (kLineAndIndent.size() > kCapacity - size_) flush();
        std::memcpy(buffer_ + size_, kLineAndIndent.data(), kLineAndIndent.size());
        size_ += 1 + 2 * depth;
    }
    // `text` quoted, when no byte of it needs an escape and it fits at once
    // (else nothing is added): the bytes are checked as they are copied, eight
    // at a time, the last eight of a longer text from its end.
    bool add_quoted_plain(std::string_view text) {
        constexpr std::size_t kWord = sizeof(std::uint64_t);
        const std::size_t size = text.size();
        if (size + 2 > kCapacity - size_) {
            if (size + 2 > kCapacity) return false;
            flush();
        }
        const char* const from = text.data();
        char* const to = buffer_ + size_ + 1;
        if (size >= kWord) {
            for (std::size_t at = 0; at + kWord <= size; at += kWord) {
                const std::uint64_t word = word_at(from + at);
                if (escape_flags(word) != 0) return false;
                std::memcpy(to + at, &word, kWord);
            }
            const std::uint64_t last = word_at(from + size - kWord);
            if (escape_flags(last) != 0) return false;
            std::memcpy(to + size - kWord, &last, kWord);
        } else {
            for (std::size_t at = 0; at < size; ++at) {
                if (kNeedsEscape[static_cast<unsigned char>(from[at])]) return false;
                to[at] = from[at];
            }
        }
        to[-1] = '"';
        to[size] = '"';
        size_ += size + 2;
        return true;
    }
    template <class Integer>
    void add_integer(Integer value) {
        if (kCapacity - size_ < kIntegerDigits) flush();
        const auto written = std::to_chars(buffer_ + size_, buffer_ + kCapacity, value);
        size_ = static_cast<std::size_t>(written.ptr - buffer_);
    }
    // Hands what was gathered to the output; the text is complete only after it.
    void flush() {
        out_.append(buffer_, size_);
        size_ = 0;
    }

private:
    static constexpr std::size_t kCapacity = StagedBytes::kCapacity;
    static constexpr std::size_t kIntegerDigits = 20;  // "-9223372036854775808", "18446744073709551615"

    [[gnu::noinline]] void add_long(std::string_view text) {
        flush();
        if (text.size() > kCapacity) {
            out_.append(text);
            return;
        }
        std::memcpy(buffer_, text.data(), text.size());
        size_ = text.size();
    }
    [[gnu::noinline]] void add_deep_line(std::size_t depth) {
        add_line(kPreparedDepth);
        for (std::size_t spaces = 2 * (depth - kPreparedDepth); spaces > 0;) {
            const std::size_t more = std::min(spaces, 2 * kPreparedDepth);
            add(std::string_view(kLineAndIndent.data() + 1, more));
            spaces -= more;
        }
    }

    std::string& out_;
    StagedBytes& staged_;
    char* const buffer_;
    std::size_t size_;
};

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// How far the plain (non-exponent) form reaches for one float width: plain
// while the decimal exponent `kk` (value = 0.DIGITS x 10^kk) lies in
// (min_plain_exponent, max_plain_exponent]; beyond it "1e21", "1.5e-7".
struct PlainRange {
    int max_plain_exponent;
    int min_plain_exponent;
};

constexpr PlainRange f64_range{16, -5};
constexpr PlainRange f32_range{13, -6};

// Lays out shortest digits (`digits`, no sign or dot; value = 0.digits x 10^kk).
std::string layout_float(bool negative, std::string_view digits, int kk, PlainRange range) {
    std::string out;
    if (negative) out += '-';
    const int length = static_cast<int>(digits.size());
    const int k = kk - length;
    if (k >= 0 && kk <= range.max_plain_exponent) {
        // 1234e7 -> 12340000000.0
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= range.max_plain_exponent) {
        // 1234e-2 -> 12.34
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > range.min_plain_exponent && kk <= 0) {
        // 1234e-6 -> 0.001234
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        // 1e30, 1234e30 -> 1.234e33
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

// Shortest round-trip digits through std::to_chars in scientific form
// ("d.ddde+XX"), then laid out by `layout_float`.
template <class Float>
std::string format_float(Float value, PlainRange range) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    return layout_float(negative, digits, exponent + 1, range);
}

// Where the first byte at or after `from` that needs an escape is, else the
// text's size. Eight bytes at a time, the last eight of a longer text read
// again from its end instead of one by one (a byte already seen plain does
// not disturb the flags of those after it); a short text byte by byte.
std::size_t next_escape(std::string_view text, std::size_t from) {
    static_assert(std::endian::native == std::endian::little, "the lowest flag is the first byte");
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t at = from;
    for (; size - at >= kWord; at += kWord) {
        if (const std::uint64_t flags = escape_flags(word_at(bytes + at))) {
            return at + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
        }
    }
    if (at == size) return size;
    if (size - from >= kWord) {
        const std::uint64_t flags = escape_flags(word_at(bytes + size - kWord));
        return flags ? size - kWord + static_cast<std::size_t>(std::countr_zero(flags)) / 8 : size;
    }
    for (; at < size; ++at) {
        if (kNeedsEscape[static_cast<unsigned char>(bytes[at])]) return at;
    }
    return size;
}

void add_escape(StagedText& out, unsigned char byte) {
    switch (byte) {
        case '"': out.add("\\\""); break;
        case '\\': out.add("\\\\"); break;
        case 0x08: out.add("\\b"); break;
        case 0x0C: out.add("\\f"); break;
        case 0x0A: out.add("\\n"); break;
        case 0x0D: out.add("\\r"); break;
        case 0x09: out.add("\\t"); break;
        default: {
            const char text[] = {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0x0F]};
            out.add(std::string_view(text, sizeof text));
        }
    }
}

// The C1 control (U+0080-U+009F) or bidirectional control (U+202A-U+202E,
// U+2066-U+2069) whose UTF-8 form starts at `at`, where a lead byte 0xC2 or
// 0xE2 lies; 0 when the sequence there is any other character.
char32_t wide_control_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t index) -> unsigned {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
    };
    const unsigned second = byte(at + 1);
    if (byte(at) == 0xC2) return second >= 0x80 && second <= 0x9F ? second : 0;
    const unsigned third = byte(at + 2);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE) return 0x2000 + (third & 0x3F);
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 0x2040 + (third & 0x3F);
    return 0;
}

void add_unicode_escape(StagedText& out, char32_t control) {
    const char text[] = {'\\',
                         'u',
                         hex_digits[(control >> 12) & 0x0F],
                         hex_digits[(control >> 8) & 0x0F],
                         hex_digits[(control >> 4) & 0x0F],
                         hex_digits[control & 0x0F]};
    out.add(std::string_view(text, sizeof text));
}

// Runs of bytes that need no escape are added whole: snapshot texts are
// mostly plain, and looking at every byte dominated writing them. A lead
// byte that starts no control stays in its run.
void add_escaped(StagedText& out, std::string_view text) {
    if (out.add_quoted_plain(text)) return;
    out.add('"');
    std::size_t plain_from = 0;
    for (std::size_t at = next_escape(text, 0); at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (byte == 0xC2 || byte == 0xE2) {
            const char32_t control = wide_control_at(text, at);
            if (control == 0) {
                at = next_escape(text, at + 1);
                continue;
            }
            out.add(text.substr(plain_from, at - plain_from));
            add_unicode_escape(out, control);
            length = byte == 0xC2 ? 2 : 3;
        } else {
            out.add(text.substr(plain_from, at - plain_from));
            add_escape(out, byte);
        }
        plain_from = at + length;
        at = next_escape(text, plain_from);
    }
    out.add(text.substr(plain_from));
    out.add('"');
}

}  // namespace

void escape_string(std::string& out, std::string_view text) {
    StagedBytes bytes;
    StagedText staged(out, bytes);
    add_escaped(staged, text);
    staged.flush();
}

std::string format_f64(double value) { return format_float(value, f64_range); }

std::string format_f32(float value) { return format_float(value, f32_range); }

Writer::Writer(std::string& out, Style style) : out_(out), style_(style) {}

Writer::Writer(std::string& out, Style style, Spill spill, std::size_t spill_size)
    : out_(out), style_(style), spill_(std::move(spill)), spill_size_(spill_size) {}

Writer::Writer(std::string& out, Style style, Spill spill, std::size_t spill_size, SpillThrough through)
    : out_(out), style_(style), spill_(std::move(spill)), spill_size_(spill_size), through_(std::move(through)) {}

Writer Writer::nested_value(std::string& out, Style style, std::size_t depth) {
    Writer writer(out, style);
    // Open, non-empty arrays give the inner lines their indentation; a pending
    // key leaves out the separator before the value.
    writer.levels_.assign(depth, Level{false, false});
    writer.after_key_ = depth > 0;
    return writer;
}

void Writer::raw_value(std::string_view text) {
    StagedText staged(out_, pending_);
    before_value(staged);
    if (through_ && spill_ && text.size() >= spill_size_) {
        staged.flush();
        spill_(out_);
        through_(text);
        return;
    }
    staged.add(text);
    staged.flush();
}

std::string Writer::element_separator() const {
    std::string text;
    StagedBytes bytes;
    StagedText staged(text, bytes);
    add_separator(staged, false);
    staged.flush();
    return text;
}

// The comma before a member or element but the first, and its line.
void Writer::add_separator(StagedText& out, bool first) const {
    if (!first) out.add(',');
    if (style_ == Style::pretty) out.add_line(levels_.size());
}

void Writer::expect(std::size_t more) {
    if (!spill_) out_.reserve(out_.size() + more);
}

void Writer::spill_when_full() {
    if (spill_ && out_.size() >= spill_size_) spill_(out_);
}

// Separates a member or element from the one before it and indents it.
void Writer::before_value(StagedText& out) {
    spill_when_full();
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    assert(!level.is_object && "a value inside an object needs a key first");
    add_separator(out, level.empty);
    level.empty = false;
}

void Writer::key(std::string_view name) {
    spill_when_full();
    assert(!levels_.empty() && levels_.back().is_object && !after_key_);
    Level& level = levels_.back();
    StagedText staged(out_, pending_);
    add_separator(staged, level.empty);
    level.empty = false;
    add_escaped(staged, name);
    staged.add(':');
    if (style_ == Style::pretty) staged.add(' ');
    // Left staged: the value's call appends the member whole.
    after_key_ = true;
}

void Writer::begin_object() { open('{', true); }

void Writer::end_object() {
    assert(!levels_.empty() && levels_.back().is_object && !after_key_);
    close('}');
}

void Writer::begin_array() { open('[', false); }

void Writer::end_array() {
    assert(!levels_.empty() && !levels_.back().is_object);
    close(']');
}

void Writer::open(char bracket, bool is_object) {
    StagedText staged(out_, pending_);
    before_value(staged);
    staged.add(bracket);
    staged.flush();
    levels_.push_back(Level{is_object, true});
}

void Writer::close(char bracket) {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    StagedText staged(out_, pending_);
    if (!empty && style_ == Style::pretty) staged.add_line(levels_.size());
    staged.add(bracket);
    staged.flush();
}

void Writer::string(std::string_view text) {
    StagedText staged(out_, pending_);
    before_value(staged);
    add_escaped(staged, text);
    staged.flush();
}

void Writer::u64(std::uint64_t value) {
    StagedText staged(out_, pending_);
    before_value(staged);
    staged.add_integer(value);
    staged.flush();
}

void Writer::i64(std::int64_t value) {
    StagedText staged(out_, pending_);
    before_value(staged);
    staged.add_integer(value);
    staged.flush();
}

void Writer::f64(double value) { raw_value(format_f64(value)); }

void Writer::f32(float value) { raw_value(format_f32(value)); }

void Writer::boolean(bool value) { raw_value(value ? "true" : "false"); }

void Writer::null() { raw_value("null"); }

}  // namespace corv::json
