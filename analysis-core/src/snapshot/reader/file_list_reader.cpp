// A long list of file records read on a pool: one pass finds each element's
// bytes (skipping a value checks its syntax and nesting where it stands in
// the document), then the elements are read into records on worker threads.
#include <atomic>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "snapshot/file_analysis.h"
#include "snapshot/reader/record_reader.h"

namespace corv::snapshot::reading {

namespace {

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The byte span of every element of the array at the tokenizer, which ends
// up past the closing bracket.
bool element_spans(Context& cx, std::vector<Span>& spans) {
    json::Tokenizer& tokens = cx.tokens;
    if (!open_array(cx, "a sequence")) return false;
    bool first = true;
    for (;;) {
        bool more = false;
        if (!tokens.next_element(first, more)) return false;
        if (!more) break;
        tokens.peek_token();
        const std::size_t begin = tokens.offset();
        if (!tokens.skip_value()) return false;
        spans.push_back(Span{begin, tokens.offset()});
    }
    close_container(cx);
    return true;
}

bool read_element(const Context& cx, const Span& span, FileAnalysis& file) {
    json::Tokenizer tokens(cx.text.substr(span.begin, span.end - span.begin));
    Context element{tokens, cx.forms};
    return read_value(element, file, Width::usize) && tokens.finish();
}

}  // namespace

bool read_file_list_split(Context& cx, std::vector<FileAnalysis>& files) {
    std::vector<Span> spans;
    if (!element_spans(cx, spans)) return false;
    const std::size_t first = files.size();
    files.resize(first + spans.size());
    std::atomic<bool> read_all{true};
    concurrency::run_indexed_tasks(spans.size(), 0, [&](std::size_t i) {
        if (read_element(cx, spans[i], files[first + i])) return true;
        read_all = false;
        return false;
    });
    return read_all || cx.tokens.fail_at(cx.tokens.offset(), "invalid file record");
}

}  // namespace corv::snapshot::reading
