/*
 * Turns text captured by the Rust patterns into names, use paths, parameters, command names and
 * event targets, mostly by scanning characters by hand. The functions keep no state between calls:
 * results are returned or appended to a NameList the caller holds. Use groups have two readers, a
 * flat split at commas and a recursive expansion that carries the outer path down. Both readers of
 * command attributes go through the same argument walker. Several results are views, so the text
 * they were cut from must outlive them.
 */
#include "lang/rust/helpers.h"

#include <algorithm>
#include <array>

#include "common/text/line_index.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "lang/rust/patterns.h"

namespace corv::lang::rust {

namespace {

// Names that collect_type_identifiers leaves out. `Self` is among them because it names no type of
// its own. The size has to match the entries: a larger one would add empty names.
constexpr std::array<std::string_view, 39> kStdTypeNames = {
    "Vec",        "Option",      "Result",       "String",      "Box",        "Rc",          "Arc",
    "Cell",       "RefCell",     "HashMap",      "HashSet",     "BTreeMap",   "BTreeSet",    "VecDeque",
    "LinkedList", "Mutex",       "RwLock",       "Cow",         "PathBuf",    "OsString",    "CString",
    "Duration",   "Instant",     "SystemTime",   "NonZeroU8",   "NonZeroU16", "NonZeroU32",  "NonZeroU64",
    "NonZeroUsize", "NonZeroI8", "NonZeroI16",   "NonZeroI32",  "NonZeroI64", "NonZeroIsize", "PhantomData",
    "Pin",        "ManuallyDrop", "MaybeUninit", "Self"};

constexpr std::array<std::string_view, 8> kWrapperNames = {"Rc",     "Vec",    "Box",    "Arc",
                                                           "Option", "Result", "String", "HashMap"};

// Compared after literals and constants have been tried, so the quoted event "None" is still
// accepted.
constexpr std::array<std::string_view, 10> kNeverEventNames = {"Ok",   "Err",  "true",  "None",  "Some",
                                                               "self", "Self", "false", "super", "crate"};

std::string_view strip_parentheses(std::string_view arguments) {
    std::string_view inner = text::trim(arguments);
    while (inner.starts_with('(')) inner.remove_prefix(1);
    while (inner.ends_with(')')) inner.remove_suffix(1);
    return text::trim(inner);
}

std::string_view strip_quotes(std::string_view value) {
    while (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
    return value;
}

// Calls `visit(key, value)` for every "key = value" piece of attribute
// arguments, in order.
template <class Visit>
void for_each_argument(std::string_view arguments, Visit visit) {
    // For `(rename = "go", async)` the visitor gets `rename` with `go`; `async` has no equals sign
    // and is passed over. Keys and values are views into `arguments`.
    std::string_view rest = strip_parentheses(arguments);
    if (rest.empty()) return;
    while (true) {
        std::size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos) {
            visit(text::trim(piece.substr(0, equals)), strip_quotes(text::trim(piece.substr(equals + 1))));
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string_view last_segment(std::string_view text) {
    std::size_t at = text.rfind("::");
    return at == std::string_view::npos ? text : text.substr(at + 2);
}

// The list and the set grow together here. take() moves the list out but leaves the set as it is,
// so a name already taken is refused if it is pushed again.
bool NameList::push_unique(std::string_view name) {
    if (name.empty() || seen_.contains(name)) return false;
    seen_.emplace(name);
    names_.emplace_back(name);
    return true;
}

void push_if_capitalised(std::string_view name, NameList& uses) {
    if (!name.empty() && is_upper(name.front())) uses.push_unique(name);
}

// Paths are read one identifier at a time: `HashMap<String, my::Item>` adds just `Item`, since
// `my` is lower case and the other two are in the standard list.
void collect_type_identifiers(std::string_view text, NameList& uses) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_ident_start(text[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && is_ident_char(text[i])) ++i;
        std::string_view word = text.substr(start, i - start);
        if (is_upper(word.front()) && !text::is_one_of(word, kStdTypeNames)) uses.push_unique(word);
    }
}

bool is_not_std_wrapper(std::string_view name) { return !text::is_one_of(name, kWrapperNames); }

std::vector<UseItem> split_use_group(std::string_view group) {
    std::vector<UseItem> items;
    std::size_t start = 0;
    // The bound is inclusive so that an empty group or a trailing comma yields one last empty
    // piece, which is skipped. The start then lies past the end and the loop stops.
    while (start <= group.size()) {
        std::size_t comma = group.find(',', start);
        std::size_t end = comma == std::string_view::npos ? group.size() : comma;
        std::string_view piece = text::trim(group.substr(start, end - start));
        // Advanced before the first `continue`, since a skipped piece would otherwise be read
        // again forever.
        start = end + 1;
        if (piece.empty() || piece == "self") continue;
        // `a::B as C` gives the name B and the alias C. Without a rename both fields hold the same
        // name, so callers can read the alias in either case.
        std::size_t as = piece.find(" as ");
        if (as != std::string_view::npos) {
            items.push_back(UseItem{std::string(last_segment(text::trim(piece.substr(0, as)))),
                                    std::string(text::trim(piece.substr(as + 4)))});
            continue;
        }
        std::string_view name = text::trim(last_segment(piece));
        if (name.empty()) continue;
        items.push_back(UseItem{std::string(name), std::string(name)});
    }
    return items;
}

namespace {

bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text up to the top-level comma from `start` (braces nest), and where
// the next item starts.
std::string_view next_use_item(std::string_view group, std::size_t& start) {
    // For `a::{B, c}, d` the comma inside the braces is at depth 1 and is passed over; the item is
    // `a::{B, c}` and the next one starts at 10. A stray closing brace cannot take the depth below
    // zero, so later commas still split.
    int depth = 0;
    std::size_t at = start;
    for (; at < group.size(); ++at) {
        if (group[at] == '{') ++depth;
        if (group[at] == '}' && depth > 0) --depth;
        if (group[at] == ',' && depth == 0) break;
    }
    const std::string_view item = group.substr(start, at - start);
    // After the last item this is one past the size, which ends the caller's inclusive loop.
    start = at + 1;
    return item;
}

// `text` without white space: a path written over several lines.
std::string compact_path(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (!is_space_byte(c)) compact += c;
    }
    return compact;
}

// An empty side adds no separator, so a path never gains a leading or trailing "::" here.
std::string joined_path(const std::string& prefix, std::string_view tail) {
    if (prefix.empty()) return std::string(tail);
    if (tail.empty()) return prefix;
    return prefix + "::" + std::string(tail);
}

void expand_use_items(std::string_view group, const std::string& prefix, std::vector<UsePath>& out) {
    // There is no step in the loop header because next_use_item moves `start` on, also for items
    // that are then skipped.
    for (std::size_t start = 0; start <= group.size();) {
        const std::string_view item = text::trim(next_use_item(group, start));
        if (item.empty()) continue;
        if (const std::size_t open = item.find('{'); open != std::string_view::npos) {
            // The separator before the brace is removed because joined_path adds its own.
            std::string head = compact_path(item.substr(0, open));
            while (head.ends_with("::")) head.resize(head.size() - 2);
            std::string_view inside = item.substr(open + 1);
            // The last closing brace is the one that matches the first opening one: `c::{d::{E},
            // F}` leaves `d::{E}, F` for the recursive call. If there is none, the rest of the
            // item is used.
            if (const std::size_t close = inside.rfind('}'); close != std::string_view::npos) {
                inside = inside.substr(0, close);
            }
            expand_use_items(inside, joined_path(prefix, head), out);
            continue;
        }
        std::string_view named = item;
        std::optional<std::string> alias;
        // `as` counts as a keyword only with white space on both sides, line breaks included, so a
        // name like `task` is not cut. The bound leaves at least one character after that space
        // for the alias.
        for (std::size_t at = 1; at + 3 < item.size(); ++at) {
            if (item.substr(at, 2) == "as" && is_space_byte(item[at - 1]) && is_space_byte(item[at + 2])) {
                named = item.substr(0, at);
                alias = std::string(text::trim(item.substr(at + 2)));
                break;
            }
        }
        const std::string path = compact_path(named);
        // Inside a nested group `self` stands for the path so far. At the top level that path is
        // empty, so the item is dropped by the next check.
        std::string full = path == "self" ? prefix : joined_path(prefix, path);
        if (full.empty()) continue;
        // Without a rename the item is bound to its last segment: `c::D` is bound to D.
        std::string bound = alias.value_or(std::string(last_segment(full)));
        out.push_back(UsePath{std::move(full), std::move(bound)});
    }
}

}  // namespace

std::vector<UsePath> expand_use_group(std::string_view group) {
    std::vector<UsePath> paths;
    expand_use_items(group, std::string(), paths);
    return paths;
}

std::optional<snapshot::ParamInfo> parse_rust_param(std::string_view piece) {
    std::string_view text = text::trim(piece);
    if (text.empty() || text::is_one_of(text, {"self", "&self", "mut self", "&mut self"}) || text.starts_with("self:")) {
        return std::nullopt;
    }
    // `mut` belongs to the binding and not to the name, so `mut count: u32` is reported as
    // `count`.
    if (text.starts_with("mut ")) text.remove_prefix(4);
    snapshot::ParamInfo param;
    // The first colon separates name and type, so a path in the type stays whole: `p:
    // std::path::PathBuf` gives `p` and `std::path::PathBuf`.
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        param.name = std::string(text);
    } else {
        param.name = std::string(text::trim(text.substr(0, colon)));
        param.type_annotation = std::string(text::trim(text.substr(colon + 1)));
    }
    return param;
}

std::vector<std::string> rust_type_names(std::string_view text) {
    std::vector<std::string> names;
    // Counting the colon as part of a token keeps paths in one piece: `&tauri::State<AppState>`
    // gives `tauri::State` and `AppState`.
    auto token_char = [](char c) { return is_ident_char(c) || c == ':'; };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!token_char(text[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && token_char(text[i])) ++i;
        std::string_view token = text.substr(start, i - start);
        // Lower-case words without a path, such as `u32`, `mut` or `dyn`, are passed over.
        if (!is_upper(token.front()) && token.find("::") == std::string_view::npos) continue;
        // The whole token is compared, so `String` is left out while `std::string::String` stays.
        if (text::is_one_of(token, {"Vec", "Self", "String", "Option", "Result"})) continue;
        if (std::find(names.begin(), names.end(), token) == names.end()) names.emplace_back(token);
    }
    return names;
}

std::shared_ptr<const regex::Regex> custom_command_macro_regex(const std::vector<std::string>& names) {
    // An empty alternation would match the empty text, so no pattern is built without names.
    if (names.empty()) return nullptr;
    std::string joined_names;
    for (const std::string& name : names) {
        if (!joined_names.empty()) joined_names += '|';
        // Only non-alphanumerics are escaped: a backslash before a letter
        // would turn it into a class such as \d.
        for (char c : name) {
            // Bytes from 0x80 up belong to multi-byte UTF-8 characters; a backslash before one
            // would split the pattern's text in the wrong place, so they are copied as they are.
            if (!is_ident_char(c) && static_cast<unsigned char>(c) < 0x80) joined_names += '\\';
            joined_names += c;
        }
    }
    // Names `a` and `b` end up as `(?:a|b)`. The groups in this front part do not capture, so they
    // leave the group numbers of the shared tail unchanged.
    std::string pattern = R"re((?m)^\s*#\s*\[\s*(?:crate::)?(?:)re" + joined_names + ")" + std::string(kCommandFnTail);
    Result<regex::Regex> compiled = regex::Regex::compile(pattern);
    if (!compiled) return nullptr;
    return std::make_shared<const regex::Regex>(std::move(compiled).value());
}

std::string command_wire_name(std::string_view arguments, std::string_view name) {
    // `rename_all` renames the command's arguments, never the command.
    std::optional<std::string_view> rename;
    for_each_argument(arguments, [&](std::string_view key, std::string_view value) {
        // A repeated `rename` keeps the last value. The view points into `arguments`, so it is
        // still valid when copied after the walk.
        if (key == "rename") rename = value;
    });
    return std::string(rename.value_or(name));
}

bool command_root_is_crate(std::string_view arguments) {
    bool root_is_crate = false;
    for_each_argument(arguments, [&](std::string_view key, std::string_view value) {
        if (key == "root" && value == "crate") root_is_crate = true;
    });
    return root_is_crate;
}

std::optional<EventTarget> resolve_event_target(const std::map<std::string, std::string>& event_consts,
                                                std::string_view target) {
    std::string_view t = text::trim(target);
    // Formatted names are handled before plain literals. `&format!("job-{}-{:?}", id, s)` gives
    // the name `job-*-*` and the raw name `job-{}-{:?}`; the two loops replace just these two
    // placeholder forms.
    if (t.find("format!") != std::string_view::npos) {
        constexpr std::string_view opener = "format!(\"";
        std::size_t at = t.find(opener);
        std::size_t close = at == std::string_view::npos ? at : t.find('"', at + opener.size());
        // Reached when no string literal directly follows the macro's parenthesis or the literal
        // is not closed. The event then gets a catch-all name and keeps the whole expression as
        // its raw name.
        if (close == std::string_view::npos) return EventTarget{"dynamic-event:*", "dynamic", std::string(t), true};
        std::string_view literal = t.substr(at + opener.size(), close - at - opener.size());
        std::string name;
        for (std::size_t i = 0; i < literal.size();) {
            if (literal.compare(i, 2, "{}") == 0) {
                name += '*';
                i += 2;
            } else {
                name += literal[i++];
            }
        }
        std::string starred;
        for (std::size_t i = 0; i < name.size();) {
            if (name.compare(i, 4, "{:?}") == 0) {
                starred += '*';
                i += 4;
            } else {
                starred += name[i++];
            }
        }
        // Written as the format string, placeholders kept and quotes dropped.
        return EventTarget{std::move(starred), "dynamic", std::string(literal), true};
    }
    if (!t.empty() && ((t.front() == '"' && t.back() == '"') || (t.front() == '\'' && t.back() == '\''))) {
        // The name as written is the literal's value: quotes are no part of it.
        return EventTarget{std::string(strip_quotes(t)), "literal", std::string(strip_quotes(t)), false};
    }
    // Constants are looked up before the filters below, so a short or type-like name still
    // resolves when the file defines it. The raw name keeps the constant's identifier.
    if (auto found = event_consts.find(std::string(t)); found != event_consts.end()) {
        return EventTarget{found->second, "const", std::string(t), false};
    }
    // What is left is judged by its shape. `payload` (7 lower-case letters) looks like a variable,
    // `AppEvent` like a type, and `Event::Ready` is a path, so all three are rejected;
    // `READY_EVENT` and `event_name` pass. An empty target counts as all lower case and is
    // rejected by the length test.
    const bool all_lower = std::all_of(t.begin(), t.end(), is_lower);
    const bool type_like = !t.empty() && is_upper(t.front()) && std::any_of(t.begin(), t.end(), is_lower) &&
                           t.find_first_of("_-") == std::string_view::npos;
    if (text::is_one_of(t, kNeverEventNames) || t.find("::") != std::string_view::npos || (all_lower && t.size() < 9) ||
        type_like) {
        return std::nullopt;
    }
    return EventTarget{std::string(t), "ident", std::string(t), false};
}

std::vector<FunctionStart> rust_function_contexts(std::string_view text) {
    std::vector<FunctionStart> starts;
    std::size_t line = 1;
    std::size_t counted = 0;  // line feeds counted up to here
    for (const regex::Captures& match : function_context_pattern().captures_all(text)) {
        // Dereferenced without a check: the pattern has to capture the name as group 1 in every
        // match.
        const regex::Match& name = *match.get(1);
        line += static_cast<std::size_t>(std::count(text.begin() + counted, text.begin() + name.start, '\n'));
        counted = name.start;
        starts.push_back(FunctionStart{line, name.text});
    }
    return starts;
}

std::string_view last_path_segment(std::string_view entry) {
    std::size_t end = entry.size();
    while (end > 0) {
        std::size_t start = entry.find_last_of(" \t\n\r:<", end - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        if (start < end) return entry.substr(start, end - start);
        // Steps over a separator at the end and tries again: `bar::` needs two such steps before
        // `bar` is returned. Each step shortens the range, so an entry made of separators alone
        // ends at zero.
        end = start == 0 ? 0 : start - 1;
    }
    return {};
}

}  // namespace corv::lang::rust
