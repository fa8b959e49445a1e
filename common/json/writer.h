// Streaming JSON writer. Pretty style is the snapshot's layout: every
// non-empty object and array opens on its line with each member or element on
// its own line, indented two spaces per level; empty containers are "[]" and
// "{}"; a member is the quoted key, ": ", then the value. Compact style writes
// no whitespace at all. Strings are escaped as `escape_string` says. The
// writer appends to a caller-owned string (a member's key reaches it with
// the member's value) and never adds a final line feed; given a spill, it
// hands the text over whenever it has grown past a size, so a large document
// streams out while it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::json {

enum class Style { pretty, compact };

class StagedText;

// Short texts gathered for one append to a writer's string.
struct StagedBytes {
    static constexpr std::size_t kCapacity = 240;
    std::size_t size = 0;
    char bytes[kCapacity];
};

// Takes the text written so far and leaves the string empty.
using Spill = std::function<void(std::string& text)>;
// Takes a long text where it lies, after the text written before it was
// spilled: the bytes a spill would get, without their copy into the string.
using SpillThrough = std::function<void(std::string_view text)>;

class Writer {
public:
    explicit Writer(std::string& out, Style style = Style::pretty);
    // `spill` is called before a member or element once the text holds at
    // least `spill_size` bytes.
    Writer(std::string& out, Style style, Spill spill, std::size_t spill_size = std::size_t{1} << 20);
    // The same, a raw value of at least `spill_size` bytes going to `through`
    // as it lies.
    Writer(std::string& out, Style style, Spill spill, std::size_t spill_size, SpillThrough through);

    // A writer for one value laid out as an element `depth` containers deep
    // (its inner lines indented to match), without the separator before it:
    // what `raw_value` takes from another thread's rendering.
    static Writer nested_value(std::string& out, Style style, std::size_t depth);
    // How many containers are open, and the layout: a nested value for this
    // writer's open array is rendered with these.
    std::size_t depth() const { return levels_.size(); }
    Style style() const { return style_; }
    // Places `text`, one value rendered by `nested_value` at this depth, as
    // the next element or member value.
    void raw_value(std::string_view text);
    // What this writer puts between two elements of the array it has open.
    std::string element_separator() const;
    // Room for `more` bytes after the text so far, so that a long text known
    // to be coming is not copied again and again as it grows; nothing for a
    // writer that spills its text.
    void expect(std::size_t more);

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The next value written is this member's value.
    void key(std::string_view name);

    void string(std::string_view text);
    void u64(std::uint64_t value);
    void i64(std::int64_t value);
    void f64(double value);  // `format_f64`; non-finite values are written as null
    void f32(float value);   // `format_f32`; non-finite values are written as null
    void boolean(bool value);
    void null();

private:
    void before_value(StagedText& out);
    void add_separator(StagedText& out, bool first) const;
    void spill_when_full();
    void open(char bracket, bool is_object);
    void close(char bracket);

    std::string& out_;
    Style style_;
    Spill spill_;
    std::size_t spill_size_ = 0;
    SpillThrough through_;
    struct Level {
        bool is_object;
        bool empty;
    };
    std::vector<Level> levels_;
    bool after_key_ = false;
    // A member's separator and key wait here for its value, so that both
    // reach the string in one append.
    StagedBytes pending_;
};

// Appends `text` quoted and escaped: `"` and `\` with a backslash; 0x08, 0x0C,
// 0x0A, 0x0D, 0x09 as \b \f \n \r \t; other bytes below 0x20 as \u00xx (lower
// case hex); the C1 controls U+0080-U+009F and the bidirectional controls
// U+202A-U+202E and U+2066-U+2069 as \u0080, \u202e, ..., so that no terminal
// showing the text obeys them; every other byte, '/' and other non-ASCII
// included, unchanged.
void escape_string(std::string& out, std::string_view text);

// Shortest decimal text that reads back as the same value, always with a
// fraction or an exponent (3 -> "3.0", 1e300 -> "1e300", 0.1 -> "0.1").
std::string format_f64(double value);
// The same for a 32-bit float: shortest digits of the float itself
// (1.0f/3 -> "0.33333334").
std::string format_f32(float value);

}  // namespace corv::json
