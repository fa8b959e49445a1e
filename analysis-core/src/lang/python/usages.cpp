/*
 * Collects the names a piece of Python text uses by scanning its characters, without parsing.
 * Separate passes look for calls, annotations, bracket contents and return, raise or isinstance
 * targets, and pass what they find through a word list into one shared UsedNames, which keeps the
 * first sighting of each name. A callback assignment is recorded by a function of its own that
 * keeps repeats. Once the record's local_uses are filled, a last function goes over the text again
 * and notes the lines on which those names occur, so it must run after the collecting.
 */
#include "lang/python/usages.h"

#include <array>
#include <cstdint>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/context_line.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

constexpr std::string_view kBuiltinNames[] = {
    "None", "True",   "False",   "str",      "int",      "float",   "bool",    "bytes",    "list",     "dict",
    "set",  "tuple",  "frozenset", "type",   "object",   "Any",     "Union",   "Optional", "List",     "Dict",
    "Set",  "Tuple",  "Callable", "Sequence", "Mapping", "Iterable", "Iterator", "Type",   "self",     "cls"};

constexpr std::string_view kTypingNames[] = {
    "None",      "True",     "False",    "str",       "int",           "float",          "bool",
    "bytes",     "list",     "dict",     "set",       "tuple",         "frozenset",      "type",
    "object",    "Any",      "Union",    "Optional",  "List",          "Dict",           "Set",
    "Tuple",     "Callable", "Sequence", "Mapping",   "Iterable",      "Iterator",       "Generator",
    "Coroutine", "Awaitable", "AsyncIterator", "AsyncGenerator", "Type", "ClassVar",     "Final",
    "Literal",   "TypeVar",  "Generic",  "Protocol",  "Self",          "self",           "cls"};

// Words that may stand before "(" without being called, as in `if (a)` or `return (b)`. Built-in
// types are not listed, so a call such as `str(x)` is recorded.
constexpr std::string_view kKeywords[] = {
    "if",     "else",   "elif",  "while", "for",  "try",    "except", "finally", "with",   "as",
    "def",    "class",  "return", "yield", "raise", "import", "from",  "pass",    "break",  "continue",
    "lambda", "and",    "or",    "not",   "in",   "is",     "True",   "False",   "None",   "assert",
    "del",    "exec",   "print", "global", "nonlocal", "async", "await"};

// Calls whose first argument is often a type or a function: `cast(User, row)` uses User and
// `Depends(get_db)` uses get_db.
constexpr std::string_view kTypeFactories[] = {
    "cast",       "deque",       "Field",       "Counter",   "NewType",  "Depends",
    "namedtuple", "defaultdict", "OrderedDict", "TypedDict", "ChainMap", "Security"};

// An annotation longer than this is not read further.
constexpr std::size_t kMaxAnnotationBytes = 500;
// Bounds the size of the record; both loops of record_symbol_usages test it, so a single long line
// cannot exceed it either.
constexpr std::size_t kMaxSymbolUsages = 1500;

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Line ends count as space, so an argument on the next line of an open call is found. The result
// may be text.size(), so callers test it before reading.
std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_python_space(text[at])) ++at;
    return at;
}

std::string_view strip_prefix_repeatedly(std::string_view text, std::string_view prefix) {
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

// The identifier starting at `at` (empty when none), with `at` moved behind it.
std::string_view take_identifier(std::string_view text, std::size_t& at) {
    if (at >= text.size() || !is_identifier_start(text[at])) return {};
    const std::size_t start = at;
    at = identifier_end(text, at);
    return text.substr(start, at - start);
}

// Records each name directly before "(", with space allowed between. In `self.repo.load(x)` that
// is `load`, since `self` and `repo` are followed by a dot.
void scan_calls(std::string_view text, UsedNames& uses) {
    for (std::size_t i = 0; i < text.size();) {
        if (!is_identifier_start(text[i])) {
            ++i;
            continue;
        }
        std::string_view name = take_identifier(text, i);
        const std::size_t next = skip_space(text, i);
        if (name == "def" || name == "class") {
            // The name a declaration gives (`def f(`, `class C(Base):`) is
            // not a call of it.
            if (next < text.size() && is_identifier_start(text[next])) {
                // Only the declared name is passed over; the parameter list is still scanned, so
                // `def f(x=make()):` records `make`.
                i = next;
                take_identifier(text, i);
            }
            continue;
        }
        if (next < text.size() && text[next] == '(') record_name(uses, name, WordList::keywords);
    }
}

// Reads one annotation from `at`; returns where it ended.
std::size_t read_annotation(std::string_view text, std::size_t at, UsedNames& uses) {
    at = skip_space(text, at);
    // The limit is tested between names, so a name that begins before it is still read whole.
    const std::size_t limit = std::min(text.size(), at + kMaxAnnotationBytes);
    int depth = 0;
    while (at < limit) {
        const char c = text[at];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            // A stray "]" leaves the depth at zero, so the end tests below keep working.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0 && (c == '\n' || c == '#' || c == ')' || c == ',' || c == '=')) {
            return at;
        } else if (is_identifier_start(c)) {
            std::string_view name = take_identifier(text, at);
            record_name(uses, name, WordList::typing_names);
            continue;
        }
        ++at;
    }
    return at;
}

void scan_annotations(std::string_view text, UsedNames& uses) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ':') {
            // Scanning resumes at the character that ended the annotation, so in `a: A, b: B` the
            // second colon is reached as well.
            i = std::max(i + 1, read_annotation(text, i + 1, uses));
        } else if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '>') {
            i = read_annotation(text, i + 2, uses);
        } else if (is_identifier_start(text[i])) {
            std::string_view name = take_identifier(text, i);
            // The name is taken whole before the test, so `broadcast(` is not read as `cast(`.
            if (!text::is_one_of(name, kTypeFactories)) continue;
            // A position of its own is used for the argument: `i` stays behind the factory's name,
            // so annotations and factory calls inside the brackets are still visited.
            std::size_t at = skip_space(text, i);
            if (at >= text.size() || text[at] != '(') continue;
            at = skip_space(text, at + 1);
            // A quoted first argument, as in `NewType("UserId", int)`, gives no identifier and
            // records nothing.
            std::string_view argument = take_identifier(text, at);
            if (!argument.empty()) record_name(uses, argument, WordList::typing_names);
        } else {
            ++i;
        }
    }
}

// Anything but "(" and "[" is taken for "{", so callers must pass an opening bracket.
char closing_of(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }

// The end of the region behind the bracket at `open`: brackets inside
// strings do not count.
std::size_t region_end(std::string_view text, std::size_t open) {
    const char closing = closing_of(text[open]);
    int depth = 1;
    std::size_t at = open + 1;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            // The loop stops on the closing quote and the shared step below moves past it. A
            // string left open runs to the end of the text.
            for (++at; at < text.size() && text[at] != c; ++at) {
                if (text[at] == '\\') ++at;
            }
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return at;
        }
        ++at;
    }
    return text.size();
}

// Records names that stand as values inside brackets. In `f(a, key=b, g(c))` these are a, b and c:
// `key` is followed by "=", and `g` by "(", which scan_calls handles.
void scan_brackets(std::string_view text, UsedNames& uses) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '(' && text[i] != '[' && text[i] != '{') continue;
        const std::size_t end = region_end(text, i);
        for (std::size_t at = i + 1; at < end;) {
            if (!is_identifier_start(text[at])) {
                ++at;
                continue;
            }
            std::string_view name = take_identifier(text, at);
            const std::size_t next = skip_space(text, at);
            if (next >= text.size() || (text[next] != '(' && text[next] != '=')) {
                record_name(uses, name, WordList::builtin_names);
            }
        }
        // Nested brackets were covered by the inner loop, so the scan goes on behind the region
        // and reads no part of it twice.
        i = end;
    }
}

// A keyword at `at` that starts and ends a word.
bool keyword_at(std::string_view text, std::size_t at, std::string_view keyword) {
    // compare shortens its range at the end of the text, so a keyword cut off there is simply
    // unequal. `at` must not lie beyond the end, or it throws.
    if (text.compare(at, keyword.size(), keyword) != 0) return false;
    if (at > 0 && is_ascii_alnum(text[at - 1])) return false;
    const std::size_t after = at + keyword.size();
    return after >= text.size() || !is_identifier_char(text[after]);
}

// Finds the type in the second argument. In `isinstance(get(a, b), User)` the comma inside `get`
// is at depth 1 and is passed over; the next one leads to User.
void scan_isinstance_argument(std::string_view text, std::size_t at, UsedNames& uses) {
    while (at < text.size() && (is_python_space(text[at]) || text[at] == '(')) ++at;
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // The call closed before any comma, so there is no second argument.
            if (depth == 0) return;
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    if (at >= text.size()) return;
    at = skip_space(text, at + 1);
    // A tuple of types starts with "(" and gives no name here; scan_brackets picks up its members.
    std::string_view name = take_identifier(text, at);
    if (!name.empty()) record_name(uses, name, WordList::builtin_names);
}

void scan_raise_return_isinstance(std::string_view text, UsedNames& uses) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'r' && keyword_at(text, i, "return")) {
            std::size_t at = skip_space(text, i + 6);
            std::string_view name = take_identifier(text, at);
            if (!name.empty()) record_name(uses, name, WordList::builtin_names);
        } else if (c == 'r' && keyword_at(text, i, "raise")) {
            std::size_t at = skip_space(text, i + 5);
            const std::size_t start = at;
            while (at < text.size() && (is_identifier_char(text[at]) || text[at] == '.')) ++at;
            std::string_view dotted = text.substr(start, at - start);
            // The exception's own name is what counts: `raise errors.NotFound(x)` records NotFound
            // and not `errors`.
            std::string_view last = dotted.substr(dotted.rfind('.') == std::string_view::npos ? 0 : dotted.rfind('.') + 1);
            if (!last.empty()) record_name(uses, last, WordList::builtin_names);
        } else if (c == 'i' && (keyword_at(text, i, "isinstance") || keyword_at(text, i, "issubclass"))) {
            // Both words have ten letters, so one offset serves for either.
            scan_isinstance_argument(text, i + 10, uses);
        }
    }
}

}  // namespace

// Names already in the list count as seen, so add does not repeat them.
UsedNames::UsedNames(std::vector<std::string>& list) : list_(list), seen_(list.begin(), list.end()) {}

// Keeps repeats, unlike add, but marks the name as seen so that a later add skips it.
void UsedNames::append(std::string_view name) {
    list_.emplace_back(name);
    seen_.emplace(name);
}

void UsedNames::add(std::string_view name) {
    if (seen_.emplace(name).second) list_.emplace_back(name);
}

void record_name(UsedNames& uses, std::string_view name, WordList words) {
    switch (words) {
        case WordList::builtin_names:
            if (text::is_one_of(name, kBuiltinNames)) return;
            break;
        case WordList::typing_names:
            if (text::is_one_of(name, kTypingNames)) return;
            break;
        case WordList::keywords:
            if (text::is_one_of(name, kKeywords)) return;
            break;
    }
    uses.add(name);
}

// Names are ASCII here: a byte of a multi-byte character ends an identifier.
bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }
bool is_python_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool is_identifier(std::string_view text) {
    return !text.empty() && is_identifier_start(text.front()) && identifier_end(text, 0) == text.size();
}

std::size_t identifier_end(std::string_view text, std::size_t start) {
    while (start < text.size() && is_identifier_char(text[start])) ++start;
    return start;
}

// Looks at the first "callback" and the first "=" behind it. For `on_callback=self.handle_click,
// x=1` the value starts at `self.`, which is dropped, and `handle_click` is recorded up to the
// comma.
void record_callback_reference(std::string_view statement, UsedNames& uses) {
    const std::size_t mention = statement.find("callback");
    if (mention == std::string_view::npos) return;
    const std::size_t equals = statement.find('=', mention);
    if (equals == std::string_view::npos) return;
    std::string_view value = text::trim(statement.substr(equals + 1));
    value = strip_prefix_repeatedly(value, "self.");
    value = strip_prefix_repeatedly(value, "cls.");
    // With nothing but "&" left, or nothing at all, the search gives npos; the min turns that into
    // the value's length, as substr would throw beyond it.
    value = value.substr(std::min(value.size(), value.find_first_not_of('&')));
    value = value.substr(std::min(value.size(), value.find_first_not_of('*')));
    std::size_t end = 0;
    for (std::size_t at = 0; at < value.size();) {
        const char32_t c = text::decode_next(value, at);
        if (c != U'_' && !text::is_alphanumeric(c)) break;
        // decode_next has already moved `at`, so the end is taken only after the character is
        // accepted; the one that stops the loop stays out of the name.
        end = at;
    }
    if (end > 0) uses.append(value.substr(0, end));
}

// The passes share one UsedNames, so a name found by several is listed once, and their order sets
// the order of the list.
void scan_name_uses(std::string_view text, UsedNames& uses) {
    scan_calls(text, uses);
    scan_annotations(text, uses);
    scan_brackets(text, uses);
    scan_raise_return_isinstance(text, uses);
}

void record_symbol_usages(std::string_view text, snapshot::FileAnalysis& record) {
    if (record.local_uses.empty()) return;
    // The views point into record.local_uses, which must stay unchanged while this set is in use.
    const std::unordered_set<std::string_view> names(record.local_uses.begin(), record.local_uses.end());
    std::vector<snapshot::SymbolUsage> usages;
    std::unordered_set<std::string_view> on_line;
    std::uint64_t number = 0;
    for (std::size_t start = 0; start <= text.size() && usages.size() < kMaxSymbolUsages;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++number;
        on_line.clear();
        for (std::size_t at = 0; at < line.size() && usages.size() < kMaxSymbolUsages;) {
            if (!is_identifier_char(line[at])) {
                ++at;
                continue;
            }
            const std::size_t run_start = at;
            at = identifier_end(line, at);
            // The whole run is already behind `at`, so `0xFF` is skipped entirely and does not
            // leave a name `xFF`.
            if (!is_identifier_start(line[run_start])) continue;
            const std::string word = ascii_slice(line, run_start, at);
            auto found = names.find(word);
            // A name is noted once per line: `user = load(user)` gives one entry for user and one
            // for load. The set must keep the view from `names`, because `word` is gone after this
            // round and a view of it would dangle.
            if (found == names.end() || !on_line.insert(*found).second) continue;
            usages.push_back(snapshot::SymbolUsage{.name = word, .line = number, .context = lang::bounded_context(line)});
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    // With nothing found, the record's field is left as it was.
    if (!usages.empty()) record.symbol_usages = std::move(usages);
}

}  // namespace corv::lang::python
