/*
 * Appends HTML to one string as the calls arrive, with a stack of the elements still open. The
 * latest start tag stays unfinished so that attributes can follow, and every call that writes
 * content, as well as close, finishes it first. Trees are written by recursion through the same
 * primitives, so both routes share one escaping function. A writer made on a fragment also records
 * script digests, and one made with a piece receiver empties its string whenever it hands a large
 * fragment over.
 */
#include "reports/src/html/markup_writer.h"

#include <array>
#include <cassert>
#include <charconv>
#include <exception>
#include <utility>

#include "common/hash/base64.h"
#include "common/hash/sha256.h"
#include "reports/src/html/script_json.h"

namespace corv::reports::html {

namespace {

// Elements that have no end tag.
bool is_void(std::string_view name) {
    return name == "meta" || name == "img" || name == "br" || name == "input" || name == "link";
}

// The bytes that text escapes, and the ones attribute values escape too.
enum Escaped : unsigned char { kept, in_text, in_attribute_only };

constexpr auto escaped_bytes = [] {
    // Zero initialisation makes every byte `kept`, the first enumerator; only the four special
    // bytes are then changed.
    std::array<Escaped, 256> table{};
    for (const char c : std::string_view("&<>")) table[static_cast<unsigned char>(c)] = in_text;
    table['"'] = in_attribute_only;
    return table;
}();

// Appends the runs between special bytes whole: pages reach tens of megabytes.
void escape(std::string& out, std::string_view text, bool in_attribute) {
    // `run` is the start of the text not yet appended. For "a<b" the loop stops at 1, appends "a"
    // and the entity and sets `run` to 2; the append after the loop adds "b".
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Escaped kind = escaped_bytes[static_cast<unsigned char>(text[i])];
        if (kind == kept || (kind == in_attribute_only && !in_attribute)) continue;
        out.append(text, run, i - run);
        switch (text[i]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Only the double quote gets here: kept bytes were skipped above, and the other three
            // have their own cases.
            default: out += "&quot;"; break;
        }
        run = i + 1;
    }
    out.append(text, run);
}

void collect_digests(const Element& element, std::vector<std::string>& digests) {
    if (element.name == "script" && element.attribute("src") == nullptr) {
        digests.push_back(script_digest(text_content(element)));
    }
    for (const Node& child : element.children) {
        if (const auto* nested = std::get_if<Element>(&child)) {
            collect_digests(*nested, digests);
        } else if (const auto* ready = std::get_if<Markup>(&child)) {
            // A fragment's text is not parsed again; its recorded digests go in at its place among
            // the children, which keeps document order.
            digests.insert(digests.end(), ready->script_digests().begin(), ready->script_digests().end());
        }
    }
}

}  // namespace

Writer::Writer(std::string& out) : out_(out) {}

Writer::Writer(std::string& out, Pieces pieces) : out_(out), pieces_(std::move(pieces)) {}

Writer::Writer(Markup& fragment) : out_(fragment.text_), script_digests_(&fragment.script_digests_) {}

// A writer left by an exception may hold open elements; its text is dropped then.
Writer::~Writer() { assert((open_.empty() || std::uncaught_exceptions() > 0) && "every element opened is closed"); }

void Writer::open_named(std::string_view name) {
    end_start_tag();
    out_ += '<';
    out_ += name;
    // The name is a view, not a copy, so its characters must live until close: they belong to a
    // literal or to the tree element being written. The content start is filled in by
    // end_start_tag.
    open_.push_back({name, 0, name == "script"});
    start_tag_pending_ = true;
}

void Writer::attribute(std::string_view name, std::string_view value) {
    assert(start_tag_pending_ && "attributes follow the element's name");
    // A script with a source has no inline contents to vouch for, so close records no digest for
    // it.
    if (name == "src") open_.back().inline_script = false;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    escape(out_, value, true);
    out_ += '"';
}

void Writer::end_start_tag() {
    if (!start_tag_pending_) return;
    out_ += '>';
    // Kept as an offset because the string may move when it grows.
    open_.back().content_start = out_.size();
    start_tag_pending_ = false;
}

Writer& Writer::open(Name name) {
    open_named(name.text);
    return *this;
}

Writer& Writer::open(Name name, std::string_view class_name) {
    open_named(name.text);
    attribute("class", class_name);
    return *this;
}

Writer& Writer::attr(Name name, std::string_view value) {
    attribute(name.text, value);
    return *this;
}

Writer& Writer::close() {
    assert(!open_.empty() && "an element to close");
    // An element closed without content still has its start tag pending; without this the end tag
    // would run into it.
    end_start_tag();
    const Open closed = open_.back();
    open_.pop_back();
    if (is_void(closed.name)) return *this;
    if (closed.inline_script && script_digests_ != nullptr) {
        // Taken before the end tag is appended, so that the digest covers exactly the bytes
        // between the tags.
        script_digests_->push_back(
            script_digest(std::string_view(out_).substr(closed.content_start, out_.size() - closed.content_start)));
    }
    out_ += "</";
    out_ += closed.name;
    out_ += '>';
    return *this;
}

Writer& Writer::text(std::string_view text) {
    end_start_tag();
    escape(out_, text, false);
    return *this;
}

Writer& Writer::number(std::uint64_t value) {
    end_start_tag();
    // The largest 64-bit value has 20 digits, so the conversion always fits.
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

Writer& Writer::fixed(Fixed fragment) {
    end_start_tag();
    out_ += fragment.markup;
    return *this;
}

Writer& Writer::text_element(Name name, std::string_view class_name, std::string_view text) {
    open_named(name.text);
    if (!class_name.empty()) attribute("class", class_name);
    return this->text(text).close();
}

Writer& Writer::reserve(std::size_t bytes) {
    // std::string::reserve takes a total capacity, so the present size is added.
    out_.reserve(out_.size() + bytes);
    return *this;
}

Writer& Writer::node(const Node& node) {
    if (const auto* text = std::get_if<std::string>(&node)) return this->text(*text);
    if (const auto* fixed = std::get_if<Fixed>(&node)) return this->fixed(*fixed);
    if (const auto* raw = std::get_if<RawContent>(&node)) return script_text(raw->text);
    if (const auto* ready = std::get_if<Markup>(&node)) return markup(*ready);
    return element(std::get<Element>(node));
}

Writer& Writer::element(const Element& element) {
    open_named(element.name);
    for (const auto& [key, value] : element.attributes) attribute(key, value);
    if (!is_void(element.name)) {
        for (const Node& child : element.children) node(child);
    }
    return close();
}

Writer& Writer::markup(const Markup& fragment) {
    // Fragments reach tens of megabytes; smaller ones cost less to copy than
    // to hand over apart.
    constexpr std::size_t kHandedOverWhole = std::size_t{64} << 10;
    end_start_tag();
    // The limit is 65536 bytes: a fragment of 65535 is still copied, and without a receiver every
    // fragment is.
    if (pieces_ && fragment.text().size() >= kHandedOverWhole) {
        // Only an inline script's digest reads back what was written, and a
        // writer that hands pieces over keeps none.
        assert(script_digests_ == nullptr);
        // The text so far must go first to keep the page in order. The stack of open elements is
        // untouched by the clear, so their end tags still follow in later pieces. The receiver
        // must use its view during the call, as the string is emptied right after.
        pieces_(out_);
        out_.clear();
        pieces_(fragment.text());
        return *this;
    }
    out_ += fragment.text();
    if (script_digests_ != nullptr) {
        script_digests_->insert(script_digests_->end(), fragment.script_digests().begin(),
                                fragment.script_digests().end());
    }
    return *this;
}

Writer& Writer::script_text(std::string_view program_text) {
    end_start_tag();
    // Not escaped, because browsers do not decode entities inside script and style elements: an
    // escaped "<" would reach the program as four characters.
    out_ += program_text;
    return *this;
}

Markup to_markup(const Element& element) {
    const std::size_t hint = size_hint(element);
    return markup([&](Writer& out) { out.reserve(hint + hint / 64).element(element); });
}

std::string script_digest(std::string_view contents) {
    return hash::base64_encode(hash::digest_bytes(hash::sha256(contents)));
}

std::vector<std::string> inline_script_digests(const Element& root) {
    std::vector<std::string> digests;
    collect_digests(root, digests);
    return digests;
}

}  // namespace corv::reports::html
