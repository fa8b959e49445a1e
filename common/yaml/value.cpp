/*
 * Turns YAML text into trees of shared Value nodes and writes such trees back out. yaml-cpp sends
 * parse events to a Builder, which keeps a stack of open collections, types scalars and resolves
 * aliases to the node already built. read_documents drives the parser, hands each finished tree to
 * a callback and restarts behind a document that was given up. One count of used nodes runs
 * through all documents of a text, so they share a single budget. The lookup functions see through
 * tags, and emit walks a tree with a stack of its own.
 */
#include "common/yaml/value.h"

#include <yaml-cpp/emitter.h>
#include <yaml-cpp/emittermanip.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "common/json/writer.h"

namespace corv::yaml {

namespace {

constexpr std::string_view kStandardTag = "tag:yaml.org,2002:";

std::shared_ptr<Value> make(Value::Kind kind) {
    auto value = std::make_shared<Value>();
    value->kind = kind;
    return value;
}

ValuePtr string_value(std::string text) {
    auto value = make(Value::Kind::String);
    value->text = std::move(text);
    return value;
}

ValuePtr number_value(std::string display) {
    auto value = make(Value::Kind::Number);
    value->text = std::move(display);
    return value;
}

// Wraps a value in a node that carries the tag and holds the value as its one item; untagged and
// emit rely on that item being there.
ValuePtr tagged(std::string tag, ValuePtr inner) {
    auto value = make(Value::Kind::Tagged);
    value->text = std::move(tag);
    // Read before `inner` is moved away below. The wrapper takes over the size unchanged, so a tag
    // costs no budget.
    value->expanded_size = inner->expanded_size;
    value->items.push_back(std::move(inner));
    return value;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> options) {
    for (std::string_view option : options) {
        if (text == option) return true;
    }
    return false;
}

bool all_digits(std::string_view text, int base) {
    // Makes a bare "0x", "0o", "-" or "+" fail as a number.
    if (text.empty()) return false;
    for (char c : text) {
        const bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                      : c >= '0' && c < static_cast<char>('0' + base);
        if (!digit) return false;
    }
    return true;
}

std::optional<std::string> integer_display(std::string_view text) {
    // Prefixes are matched without a sign: "0x1F" becomes "31", while "-0x1F" fails here and in
    // the decimal test, so a plain scalar of that form stays a string.
    for (auto [prefix, base] : {std::pair{std::string_view("0x"), 16}, std::pair{std::string_view("0o"), 8}}) {
        if (!text.starts_with(prefix) || !all_digits(text.substr(2), base)) continue;
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), number, base);
        // A hexadecimal or octal number beyond 64 bits is no integer, unlike a long decimal one,
        // which goes on as a double.
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return std::to_string(number);
    }
    const std::string_view digits = text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
    if (!all_digits(digits, 10)) return std::nullopt;
    std::int64_t number = 0;
    // std::from_chars accepts a leading minus but no plus, so the plus is passed over: "+007"
    // becomes "7".
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size()) return std::to_string(number);
    double wide = 0;  // too long for 64 bits: still a number
    std::from_chars(first, text.data() + text.size(), wide);
    return json::format_f64(wide);
}

// [-+]? ( . digits | digits ( . digits? )? ) ( [eE] [-+]? digits )?
bool is_decimal_float(std::string_view text) {
    std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    const auto digits_from = [&](std::size_t& i) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    const std::size_t whole = digits_from(at);
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = digits_from(at);
    }
    // Needs a digit on at least one side of the point: ".5" and "5." pass, "." and "-" do not.
    if (whole == 0 && fraction == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (digits_from(at) == 0) return false;
    }
    // Leftover text refuses the match. "1.2.3" stops at the second point, so a version number
    // stays a string.
    return at == text.size();
}

std::optional<std::string> float_display(std::string_view text) {
    if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return ".nan";
    if (is_one_of(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"})) return ".inf";
    if (is_one_of(text, {"-.inf", "-.Inf", "-.INF"})) return "-.inf";
    if (!is_decimal_float(text)) return std::nullopt;
    double number = 0;
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) return text.starts_with('-') ? "-.inf" : ".inf";
    if (error != std::errc()) return std::nullopt;
    return json::format_f64(number);
}

std::optional<bool> boolean_of(std::string_view text) {
    if (is_one_of(text, {"true", "True", "TRUE"})) return true;
    if (is_one_of(text, {"false", "False", "FALSE"})) return false;
    return std::nullopt;
}

bool is_null_text(std::string_view text) { return is_one_of(text, {"", "~", "null", "Null", "NULL"}); }

ValuePtr boolean_value(bool boolean) {
    auto value = make(Value::Kind::Boolean);
    value->boolean = boolean;
    return value;
}

// A plain scalar typed by its text (the core schema).
ValuePtr plain_scalar(const std::string& text) {
    if (is_null_text(text)) return make(Value::Kind::Null);
    if (const std::optional<bool> boolean = boolean_of(text)) return boolean_value(*boolean);
    // Integers are tried before floats because the float pattern also accepts "12", which would
    // then go through a double.
    if (std::optional<std::string> display = integer_display(text)) return number_value(std::move(*display));
    if (std::optional<std::string> display = float_display(text)) return number_value(std::move(*display));
    return string_value(text);
}

ValuePtr scalar(const std::string& tag, const std::string& text) {
    // yaml-cpp gives an untagged plain scalar the tag "?" and a quoted one "!". So a bare 12
    // becomes a number and "12" in quotes stays a string.
    if (tag == "?") return plain_scalar(text);
    if (tag == "!" || tag.empty()) return string_value(text);
    // Under an application's own tag the text is not typed: `!x 12` holds the string "12".
    if (!tag.starts_with(kStandardTag)) return tagged(tag, string_value(text));
    const std::string_view type = std::string_view(tag).substr(kStandardTag.size());
    if (type == "str") return string_value(text);
    if (type == "null" && is_null_text(text)) return make(Value::Kind::Null);
    if (type == "bool") {
        if (const std::optional<bool> boolean = boolean_of(text)) return boolean_value(*boolean);
    }
    if (type == "int") {
        if (std::optional<std::string> display = integer_display(text)) return number_value(std::move(*display));
    }
    if (type == "float") {
        if (std::optional<std::string> display = float_display(text)) return number_value(std::move(*display));
        // Reached by the hexadecimal and octal forms, which the float pattern refuses: `!!float
        // 0x10` gives "16".
        if (std::optional<std::string> display = integer_display(text)) return number_value(std::move(*display));
    }
    // Text that does not fit its standard tag, such as `!!int abc`, keeps the tag around a string
    // and does not fail the document. Unlisted standard tags end here too.
    return tagged(tag, string_value(text));
}

// Collections with these tags are stored bare; close() wraps those with any other tag.
bool is_plain_collection_tag(const std::string& tag) {
    return tag.empty() || tag == "?" || tag == "!" || tag == std::string(kStandardTag) + "map" ||
           tag == std::string(kStandardTag) + "seq";
}

// Thrown by the builder when it gives a document up (over the budget, an
// alias it cannot resolve), so that the parser does not read the rest of a
// document nothing will come of: an alias bomb is mostly that rest. Holds
// the position of the last event read.
struct DocumentGivenUp {
    std::size_t position = 0;
};

// Turns the parser's events for one document into a value, within what is
// left of the text's node budget.
class Builder final : public YAML::EventHandler {
public:
    // Holds a reference, so the counter must outlive the Builder. It keeps its value from one
    // document to the next.
    explicit Builder(std::uint64_t& used) : used_(used) {}

    // The finished document, or null when it could not be built.
    ValuePtr take() { return std::move(result_); }

    // Clearing at the start matters after a document was given up: the exception skips
    // OnDocumentEnd and leaves frames and anchors behind in this same Builder.
    void OnDocumentStart(const YAML::Mark&) override {
        frames_.clear();
        anchors_.clear();
        result_.reset();
        counted_ = 0;
    }
    void OnDocumentEnd() override {
        if (!frames_.empty()) result_.reset();
        // Charges the text's budget for a document that was completed. One given up does not get
        // here, and its count is reset at the next start.
        if (result_) used_ += counted_;
        frames_.clear();
        anchors_.clear();
    }
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        seen(mark);
        place(make(Value::Kind::Null), anchor, 1);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        seen(mark);
        const auto found = anchors_.find(anchor);
        if (found == anchors_.end()) give_up();  // unknown, or still open: a value that holds itself
        // The node is shared, not copied, yet the budget is charged as if it were written out
        // again: ten aliases to a value of size 1000 spend 10000. This bounds the work of a reader
        // that walks the expanded tree.
        place(found->second, YAML::NullAnchor, found->second->expanded_size);
    }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& text) override {
        seen(mark);
        place(scalar(tag, text), anchor, 1);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        seen(mark);
        open(Value::Kind::Sequence, tag, anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        seen(mark);
        open(Value::Kind::Mapping, tag, anchor);
    }
    void OnMapEnd() override { close(); }

private:
    struct Frame {
        std::shared_ptr<Value> node;
        std::string tag;
        YAML::anchor_t anchor = YAML::NullAnchor;
        // The key of a mapping entry whose value has not arrived yet; null while the next node is
        // to be a key.
        ValuePtr pending_key;
    };

    void seen(const YAML::Mark& mark) {
        // Positions count from the start of the parser's stream, which may begin in the middle of
        // the text; read_documents adds that start.
        if (mark.pos > 0) last_position_ = static_cast<std::size_t>(mark.pos);
    }

    [[noreturn]] void give_up() { throw DocumentGivenUp{last_position_}; }

    void spend(std::uint64_t nodes) {
        // Stops at the maximum where the sum would wrap to a small number and slip under the
        // budget.
        counted_ = counted_ + nodes < counted_ ? std::numeric_limits<std::uint64_t>::max() : counted_ + nodes;
        // The second test catches a wrap in the total: with 5 used and the count at its maximum,
        // the sum is 4, which is below 5.
        if (used_ + counted_ > kNodeBudget || used_ + counted_ < used_) give_up();
    }

    void open(Value::Kind kind, const std::string& tag, YAML::anchor_t anchor) {
        // Paid on opening, so a deep nest of collections meets the budget before any of them
        // closes.
        spend(1);
        frames_.push_back({make(kind), tag, anchor, nullptr});
    }

    void close() {
        if (frames_.empty()) return;
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // A key left without a value at the end of the mapping gets null.
        if (frame.pending_key) frame.node->entries.emplace_back(std::move(frame.pending_key), make(Value::Kind::Null));
        ValuePtr value = std::move(frame.node);
        if (!is_plain_collection_tag(frame.tag)) value = tagged(frame.tag, std::move(value));
        // Registered once the collection is complete and tagged. An alias elsewhere thus repeats
        // the tag, and an alias inside the collection finds nothing, which keeps cycles out of the
        // tree.
        if (frame.anchor != YAML::NullAnchor) anchors_[frame.anchor] = value;
        attach(std::move(value));
    }

    void place(ValuePtr value, YAML::anchor_t anchor, std::uint64_t nodes) {
        spend(nodes);
        if (anchor != YAML::NullAnchor) anchors_[anchor] = value;
        attach(std::move(value));
    }

    void attach(ValuePtr value) {
        // With no collection open, the value is the root of the document.
        if (frames_.empty()) {
            result_ = std::move(value);
            return;
        }
        Frame& parent = frames_.back();
        // Children arrive here finished, so the size is final by the time the parent closes. In a
        // mapping both keys and values are added.
        parent.node->expanded_size += value->expanded_size;
        if (parent.node->kind == Value::Kind::Sequence) {
            parent.node->items.push_back(std::move(value));
        } else if (!parent.pending_key) {
            parent.pending_key = std::move(value);
        } else {
            parent.node->entries.emplace_back(std::move(parent.pending_key), std::move(value));
            parent.pending_key.reset();
        }
    }

    std::uint64_t& used_;
    // Nodes of the current document, with aliases counted at their expanded size.
    std::uint64_t counted_ = 0;
    std::size_t last_position_ = 0;
    std::vector<Frame> frames_;
    // Holds finished values of the current document only, since anchors do not reach across
    // documents.
    std::unordered_map<YAML::anchor_t, ValuePtr> anchors_;
    ValuePtr result_;
};

// Where the document after the one holding `position` starts: at its "---"
// line, or past a "..." line; npos when none follows. Both markers stand at
// the start of a line and cannot occur inside a scalar there.
std::size_t next_document_start(std::string_view text, std::size_t position) {
    const auto is_marker = [&](std::size_t line, std::string_view marker) {
        if (text.compare(line, marker.size(), marker) != 0) return false;
        const std::size_t after = line + marker.size();
        // The marker must end the line or be followed by a blank: "---a" is ordinary text.
        return after == text.size() || text[after] == ' ' || text[after] == '\t' || text[after] == '\r' ||
               text[after] == '\n';
    };
    for (std::size_t line = text.find('\n', position); line != std::string_view::npos;
         line = text.find('\n', line)) {
        // Steps past the newline. At the end of the text `line` equals its size, which compare
        // still accepts.
        ++line;
        // In "a: 1\n---\nb: 2" a position of 0 finds the newline at 4 and returns 5.
        if (is_marker(line, "---")) return line;
        if (is_marker(line, "...")) {
            const std::size_t end = text.find('\n', line);
            return end == std::string_view::npos ? end : end + 1;
        }
    }
    return std::string_view::npos;
}

// False when a syntax error ended the stream. A document the builder gives
// up is passed on as null, and reading goes on at the next one.
bool read_documents(std::string_view text, const std::function<void(const ValuePtr&)>& each) {
    std::uint64_t used = 0;
    Builder builder(used);
    for (std::size_t from = 0;;) {
        // Each round reads a copy of the remaining text with a new parser, because the exception
        // leaves the old one partway through its document.
        std::istringstream in{std::string(text.substr(from))};
        try {
            YAML::Parser parser(in);
            while (parser.HandleNextDocument(builder)) each(builder.take());
            return true;
        } catch (const DocumentGivenUp& given_up) {
            // The null keeps the document counted, which single_document depends on.
            each(nullptr);
            // The start found lies beyond the old `from`, so each restart moves forward and the
            // loop ends.
            from = next_document_start(text, from + given_up.position);
            if (from == std::string_view::npos) return true;
        } catch (const std::exception&) {
            // DocumentGivenUp does not derive from std::exception, so the two cases stay apart.
            // Documents passed to `each` before the error are not taken back.
            return false;
        }
    }
}

}  // namespace

// Returns a reference into the given tree, valid as long as that tree lives.
const Value& untagged(const Value& value) {
    const Value* at = &value;
    while (at->kind == Value::Kind::Tagged) at = at->items.front().get();
    return *at;
}

const Value* lookup(const Value& mapping, std::string_view key) {
    const Value& map = untagged(mapping);
    if (map.kind != Value::Kind::Mapping) return nullptr;
    for (const auto& [entry_key, entry_value] : map.entries) {
        const Value& name = untagged(*entry_key);
        // The first of several equal keys wins. Keys that are not strings do not match: a bare 1
        // is a number, so looking up "1" passes over it. An entry whose value is null gives a
        // pointer to a Null node, unlike a missing key, which gives nullptr.
        if (name.kind == Value::Kind::String && name.text == key) return &untagged(*entry_value);
    }
    return nullptr;
}

const std::string* string_of(const Value* value) {
    // Accepting null lets the result of lookup be passed straight in.
    if (value == nullptr) return nullptr;
    const Value& inner = untagged(*value);
    return inner.kind == Value::Kind::String ? &inner.text : nullptr;
}

void for_each_document(std::string_view text, const std::function<void(const ValuePtr&)>& each) {
    (void)read_documents(text, each);
}

ValuePtr single_document(std::string_view text) {
    ValuePtr first;
    std::size_t documents = 0;
    const bool parsed = read_documents(text, [&](const ValuePtr& value) {
        if (++documents == 1) first = value;
    });
    // Gives null for no document, for more than one, for a document given up and for a syntax
    // error, even one that comes after a good first document.
    return parsed && documents == 1 ? first : nullptr;
}

// Uses an explicit stack, so depth of nesting does not use up the call stack. A node shared
// through aliases is written in full at each place, without anchors.
std::string emit(const Value& value) {
    YAML::Emitter out;
    struct Frame {
        const Value* value;
        // Counts items in a sequence, but keys and values in turn in a mapping: 0 and 1 are the
        // first entry's key and value, 2 and 3 the second's.
        std::size_t next;
    };
    std::vector<Frame> stack;
    // Writes a scalar whole, or opens a collection and leaves it on the stack.
    const auto begin = [&](const Value& start) {
        const Value* at = &start;
        for (; at->kind == Value::Kind::Tagged; at = at->items.front().get()) {
            if (at->text.starts_with('!')) {
                // LocalTag writes the "!" itself, so it is taken off here.
                out << YAML::LocalTag(at->text.substr(1));
            } else {
                out << YAML::VerbatimTag(at->text);
            }
        }
        switch (at->kind) {
            case Value::Kind::Null: out << YAML::Null; break;
            case Value::Kind::Boolean: out << at->boolean; break;
            case Value::Kind::Number:
            case Value::Kind::String: out << at->text; break;
            case Value::Kind::Sequence:
                out << YAML::BeginSeq;
                stack.push_back({at, 0});
                break;
            case Value::Kind::Mapping:
                out << YAML::BeginMap;
                stack.push_back({at, 0});
                break;
            case Value::Kind::Tagged: break;
        }
    };
    begin(value);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Value& container = *frame.value;
        if (container.kind == Value::Kind::Sequence) {
            if (frame.next == container.items.size()) {
                out << YAML::EndSeq;
                stack.pop_back();
                continue;
            }
            // `next` moves on before begin runs, because begin may push to the stack and leave
            // `frame` dangling. `container` lies in the tree and is not affected.
            begin(*container.items[frame.next++]);
            continue;
        }
        if (frame.next == 2 * container.entries.size()) {
            out << YAML::EndMap;
            stack.pop_back();
            continue;
        }
        const auto& [key, entry_value] = container.entries[frame.next / 2];
        // Read and advanced in one step, ahead of begin, for the same reason as in a sequence.
        const bool is_key = frame.next++ % 2 == 0;
        out << (is_key ? YAML::Key : YAML::Value);
        begin(is_key ? *key : *entry_value);
    }
    return std::string(out.c_str()) + "\n";
}

}  // namespace corv::yaml
