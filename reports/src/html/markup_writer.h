// Writes markup straight into a text. The parts of the page that repeat by
// the thousand (table rows, tree rows, data scripts) go through here instead
// of the element tree, whose every node costs several allocations to build
// and to free; the tree itself is written through this writer, so both forms
// escape alike. Names of elements and attributes and fixed markup are
// literals of the program, texts and attribute values are escaped, and
// script contents are program text or script-safe JSON (script_json.h).
// Nothing here knows the report's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/src/html/element.h"
#include "reports/src/html/script_json.h"

namespace corv::reports::html {

// An element or attribute name; consteval, so only a literal of the program.
struct Name {
    template <std::size_t N>
    consteval Name(const char (&literal)[N]) : text(literal, N - 1) {}  // NOLINT: implicit by design
    std::string_view text;
};

class Writer {
public:
    // Appends to `out`.
    explicit Writer(std::string& out);
    // Appends to `out`, except that a large ready fragment is not copied:
    // `out` so far and then the fragment go to `pieces`, and `out` starts
    // again empty. What `out` holds at the end is the text's last piece.
    Writer(std::string& out, Pieces pieces);
    // Appends to the fragment and keeps the digest of each inline script it
    // writes (markup() below).
    explicit Writer(Markup& fragment);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // Starts `<name`: attributes may follow until the next content.
    Writer& open(Name name);
    // Starts `<name class="class_name">` (the class written even when empty).
    Writer& open(Name name, std::string_view class_name);
    Writer& attr(Name name, std::string_view value);
    // Ends the innermost open element (a void one has no end tag).
    Writer& close();

    Writer& text(std::string_view text);
    Writer& number(std::uint64_t value);
    Writer& fixed(Fixed fragment);
    // `<name class="class_name">text</name>`, no class when it is empty.
    Writer& text_element(Name name, std::string_view class_name, std::string_view text);

    // Room for `bytes` more, so that a large text is not moved as it grows.
    Writer& reserve(std::size_t bytes);

    // A tree's node as it stands, or a fragment written before.
    Writer& node(const Node& node);
    Writer& element(const Element& element);
    Writer& markup(const Markup& fragment);

    // Contents of an open script: the program's own text, or the compact JSON
    // that `write(std::string&)` appends, made script-safe where it stands.
    Writer& script_text(std::string_view program_text);
    template <class WriteJson>
    Writer& script_json(WriteJson&& write) {
        end_start_tag();
        const std::size_t start = out_.size();
        write(out_);
        make_script_safe(out_, start);
        return *this;
    }

private:
    struct Open {
        std::string_view name;
        std::size_t content_start;
        bool inline_script;
    };

    void open_named(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void end_start_tag();

    std::string& out_;
    Pieces pieces_;
    std::vector<std::string>* script_digests_ = nullptr;
    std::vector<Open> open_;
    bool start_tag_pending_ = false;
};

// The fragment that `write(Writer&)` makes.
template <class Write>
Markup markup(Write&& write) {
    Markup made;
    {
        Writer writer(made);
        write(writer);
    }
    return made;
}

// The element as a fragment, its room reserved at once.
Markup to_markup(const Element& element);

// The base64 SHA-256 digest of a script's contents, as a security policy
// names it.
std::string script_digest(std::string_view contents);

// The digest of every inline script under `root`, in document order,
// fragments' scripts included.
std::vector<std::string> inline_script_digests(const Element& root);

}  // namespace corv::reports::html
