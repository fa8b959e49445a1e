// A long list of file records read on a pool: one pass finds each element's
// bytes, then the elements are read into records on worker threads. The pass
// only follows brackets, stepping over strings: it is several times faster
// than a checking skip, and every element is checked by its own read. Should
// it misread a broken document, that read fails, and the caller reads the
// document again the checking way for the error.
#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "snapshot/file_analysis.h"
#include "snapshot/reader/record_reader.h"

namespace corv::snapshot::reading {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at;
}

// Past the quote that closes the string opened at `at`: the first one not
// escaped by an odd run of backslashes.
std::size_t string_end(std::string_view text, std::size_t at) {
    for (std::size_t from = at + 1;;) {
        const void* quote = std::memchr(text.data() + from, '"', text.size() - from);
        if (quote == nullptr) return kNotFound;
        const std::size_t found = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
        std::size_t backslashes = 0;
        while (found - backslashes > at + 1 && text[found - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return found + 1;
        from = found + 1;
    }
}

// Past the bracket or brace that closes the container opened at `at`.
std::size_t container_end(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size();) {
        switch (text[i]) {
            case '"':
                i = string_end(text, i);
                if (i == kNotFound) return kNotFound;
                continue;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (--depth == 0) return i + 1;
                break;
            default:
                break;
        }
        ++i;
    }
    return kNotFound;
}

// The byte span of every element of the array at the tokenizer, which ends
// up past the closing bracket. False for an element that is no container or
// anything else than a comma or the closing bracket between elements.
bool element_spans(Context& cx, std::vector<Span>& spans, int& depth_left) {
    json::Tokenizer& tokens = cx.tokens;
    if (!open_array(cx, "a sequence")) return false;
    depth_left = tokens.depth_left();
    const std::string_view text = cx.text;
    std::size_t at = skip_blanks(text, tokens.offset());
    if (at < text.size() && text[at] != ']') {
        for (;;) {
            if (at >= text.size() || (text[at] != '{' && text[at] != '[')) return false;
            const std::size_t end = container_end(text, at);
            if (end == kNotFound) return false;
            spans.push_back(Span{at, end});
            at = skip_blanks(text, end);
            if (at < text.size() && text[at] == ',') {
                at = skip_blanks(text, at + 1);
                continue;
            }
            if (at < text.size() && text[at] == ']') break;
            return false;
        }
    }
    if (at >= text.size()) return false;
    tokens.seek(at);
    close_container(cx);
    return true;
}

bool read_element(const Context& cx, const Span& span, int depth_left, FileAnalysis& file) {
    json::Tokenizer tokens(cx.text.substr(span.begin, span.end - span.begin));
    tokens.limit_depth(depth_left);
    Context element{tokens, cx.forms};
    return read_value(element, file, Width::usize) && tokens.finish();
}

}  // namespace

bool read_file_list_split(Context& cx, std::vector<FileAnalysis>& files) {
    std::vector<Span> spans;
    int depth_left = 0;
    if (!element_spans(cx, spans, depth_left)) return cx.tokens.fail_at(cx.tokens.offset(), "invalid file record");
    const std::size_t first = files.size();
    files.resize(first + spans.size());
    std::atomic<bool> read_all{true};
    concurrency::run_indexed_tasks(spans.size(), 0, [&](std::size_t i) {
        if (read_element(cx, spans[i], depth_left, files[first + i])) return true;
        read_all = false;
        return false;
    });
    return read_all || cx.tokens.fail_at(cx.tokens.offset(), "invalid file record");
}

}  // namespace corv::snapshot::reading
