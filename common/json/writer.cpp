// Streaming JSON writer and the number texts every JSON document shares.
#include "common/json/writer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace corv::json {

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

template <class Integer>
void append_integer(std::string& out, Integer value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void indent(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(depth * 2, ' ');
}

// Whether any of a word's eight bytes is below 0x20, '"' or '\\': each test
// is the exact "some byte below n" word trick (n <= 0x80), a byte equal to c
// being one below 1 after an xor with c.
bool word_needs_escape(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto below = [](std::uint64_t bytes, std::uint64_t n) { return (bytes - ones * n) & ~bytes & highs; };
    return (below(word, 0x20) | below(word ^ (ones * '"'), 1) | below(word ^ (ones * '\\'), 1)) != 0;
}

void append_escape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0D: out += "\\r"; break;
        case 0x09: out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex_digits[byte >> 4];
            out += hex_digits[byte & 0x0F];
    }
}

}  // namespace

// Runs of bytes that need no escape are appended whole, and found eight
// bytes at a time: snapshot texts are mostly plain, and looking at every
// byte dominated writing them.
void escape_string(std::string& out, std::string_view text) {
    out += '"';
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t plain_from = 0;
    std::size_t i = 0;
    while (i < size) {
        if (size - i >= sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (!word_needs_escape(word)) {
                i += sizeof word;
                continue;
            }
        }
        const std::size_t end = std::min(size, i + sizeof(std::uint64_t));
        for (; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
            out.append(bytes + plain_from, i - plain_from);
            plain_from = i + 1;
            append_escape(out, byte);
        }
    }
    out.append(bytes + plain_from, size - plain_from);
    out += '"';
}

std::string format_f64(double value) { return format_float(value, f64_range); }

std::string format_f32(float value) { return format_float(value, f32_range); }

Writer::Writer(std::string& out, Style style) : out_(out), style_(style) {}

Writer::Writer(std::string& out, Style style, Spill spill, std::size_t spill_size)
    : out_(out), style_(style), spill_(std::move(spill)), spill_size_(spill_size) {}

Writer Writer::nested_value(std::string& out, Style style, std::size_t depth) {
    Writer writer(out, style);
    // Open, non-empty arrays give the inner lines their indentation; a pending
    // key leaves out the separator before the value.
    writer.levels_.assign(depth, Level{false, false});
    writer.after_key_ = depth > 0;
    return writer;
}

void Writer::raw_value(std::string_view text) {
    before_value();
    out_ += text;
}

void Writer::expect(std::size_t more) {
    if (!spill_) out_.reserve(out_.size() + more);
}

void Writer::spill_when_full() {
    if (spill_ && out_.size() >= spill_size_) spill_(out_);
}

// Separates a member or element from the one before it and indents it.
void Writer::before_value() {
    spill_when_full();
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    assert(!level.is_object && "a value inside an object needs a key first");
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (style_ == Style::pretty) indent(out_, levels_.size());
}

void Writer::key(std::string_view name) {
    spill_when_full();
    assert(!levels_.empty() && levels_.back().is_object && !after_key_);
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (style_ == Style::pretty) indent(out_, levels_.size());
    escape_string(out_, name);
    out_ += style_ == Style::pretty ? ": " : ":";
    after_key_ = true;
}

void Writer::begin_object() {
    before_value();
    out_ += '{';
    levels_.push_back(Level{true, true});
}

void Writer::end_object() {
    assert(!levels_.empty() && levels_.back().is_object && !after_key_);
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty && style_ == Style::pretty) indent(out_, levels_.size());
    out_ += '}';
}

void Writer::begin_array() {
    before_value();
    out_ += '[';
    levels_.push_back(Level{false, true});
}

void Writer::end_array() {
    assert(!levels_.empty() && !levels_.back().is_object);
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty && style_ == Style::pretty) indent(out_, levels_.size());
    out_ += ']';
}

void Writer::string(std::string_view text) {
    before_value();
    escape_string(out_, text);
}

void Writer::u64(std::uint64_t value) {
    before_value();
    append_integer(out_, value);
}

void Writer::i64(std::int64_t value) {
    before_value();
    append_integer(out_, value);
}

void Writer::f64(double value) {
    before_value();
    out_ += format_f64(value);
}

void Writer::f32(float value) {
    before_value();
    out_ += format_f32(value);
}

void Writer::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void Writer::null() {
    before_value();
    out_ += "null";
}

}  // namespace corv::json
