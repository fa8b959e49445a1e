// A long list of file records read on a pool: a pass over the bytes finds
// each element's span (in this build's own rendering, from its layout; see
// `spans_from_layout`), then the elements are read into records on worker
// threads while the rest of the document is read. The pass only follows
// brackets, stepping over strings, and runs on slices of the text cut just
// after line feeds: a line feed never stands inside a JSON string, so every
// slice starts outside one, and the bracket depth at its start is the sum of
// the slices before; the slice holding the list's end is walked once more.
// Every element is then checked by its own read and every byte between
// elements by the merge. Should a broken document mislead the passes, a
// check fails, and the caller reads the document again the checking way for
// the error.
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "snapshot/file_analysis.h"
#include "snapshot/reader/record_reader.h"

namespace corv::snapshot::reading {

namespace {

// Slices are at least this long, so a small list stays on one thread.
constexpr std::size_t kMinSliceBytes = 64 * 1024;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

constexpr std::size_t kNotFound = std::string_view::npos;

// Past the quote that closes the string opened at `at`, searching no further
// than `limit`: the first quote not escaped by an odd run of backslashes.
std::size_t string_end(std::string_view text, std::size_t at, std::size_t limit) {
    for (std::size_t from = at + 1;;) {
        const void* quote = std::memchr(text.data() + from, '"', limit - from);
        if (quote == nullptr) return kNotFound;
        const std::size_t found = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
        std::size_t backslashes = 0;
        while (found - backslashes > at + 1 && text[found - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return found + 1;
        from = found + 1;
    }
}

// Calls `step(position, change)` for every bracket or brace of [begin, end)
// outside strings, with +1 for an opening and -1 for a closing one, until
// `step` answers false. A string still open at `end` ends the walk.
template <typename Step>
void walk_brackets(std::string_view text, std::size_t begin, std::size_t end, Step&& step) {
    for (std::size_t i = begin; i < end;) {
        switch (text[i]) {
            case '"':
                i = string_end(text, i, end);
                if (i == kNotFound) return;
                continue;
            case '[':
            case '{':
                if (!step(i, 1)) return;
                break;
            case ']':
            case '}':
                if (!step(i, -1)) return;
                break;
            default:
                break;
        }
        ++i;
    }
}

// The slices of [begin, text end): each but the first starts just after a line feed.
std::vector<std::size_t> slice_starts(std::string_view text, std::size_t begin) {
    const std::size_t workers = std::max<std::size_t>(1, concurrency::default_worker_count());
    const std::size_t length = text.size() - begin;
    const std::size_t slice = std::max(kMinSliceBytes, length / (workers * 4) + 1);
    std::vector<std::size_t> starts{begin};
    for (std::size_t at = begin + slice; at < text.size(); at += slice) {
        const void* line_feed = std::memchr(text.data() + at, '\n', text.size() - at);
        if (line_feed == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(line_feed) - text.data()) + 1;
        if (at < text.size()) starts.push_back(at);
    }
    return starts;
}

// A bracket that changes the depth between the list's own (1) and its
// elements' (2): an element opening or closing, or the list closing (0).
struct Boundary {
    std::size_t position = 0;
    long depth_after = 0;
};

// What one slice does to the depth, counted from its start: its total change,
// the lowest depth it reaches, and the brackets that step between that depth
// and the one above it. Where the slice starts at the list's own depth less
// the lowest plus one, those are the slice's boundaries.
struct SliceDepth {
    long change = 0;
    long lowest = 0;
    std::vector<Boundary> lowest_steps;
};

// The spans of the list's elements, from the boundaries of all slices in
// order, and the position of the list's closing bracket. False when they do
// not pair up or anything but blanks and single commas lies between elements.
bool spans_from_boundaries(std::string_view text, std::size_t content_begin, const std::vector<Boundary>& boundaries,
                           std::vector<Span>& spans, std::size_t& list_end) {
    std::size_t gap_begin = content_begin;
    const auto gap_is = [&](std::size_t gap_end, bool comma) {
        bool seen_comma = false;
        for (std::size_t i = gap_begin; i < gap_end; ++i) {
            if (is_blank(text[i])) continue;
            if (text[i] != ',' || seen_comma || !comma) return false;
            seen_comma = true;
        }
        return seen_comma == comma;
    };
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        const Boundary& boundary = boundaries[i];
        if (boundary.depth_after == 0) {
            list_end = boundary.position;
            return i % 2 == 0 && gap_is(boundary.position, false);
        }
        if (i % 2 == 0) {
            if (boundary.depth_after != 2 || !gap_is(boundary.position, !spans.empty())) return false;
            spans.push_back(Span{boundary.position, 0});
        } else {
            if (boundary.depth_after != 1) return false;
            spans.back().end = boundary.position + 1;
            gap_begin = boundary.position + 1;
        }
    }
    return false;
}

// The spans of the list's elements and the position of its closing bracket,
// found from the layout of this build's own rendering, the pretty style: every
// element is an object that opens on a line of its own and closes at the first
// later line that holds nothing but the same indentation before a "}" (a line
// feed never stands inside a string, and deeper lines are indented further).
// The closing lines are found on the pool, in slices cut after line feeds.
// False when the text is laid out otherwise; what lies between elements is
// checked as in `spans_from_boundaries`, every element by its own read.
bool spans_from_layout(std::string_view text, std::size_t content_begin,
                       std::vector<Span>& spans, std::size_t& list_end) {
    std::size_t at = content_begin;
    const auto skip_blanks = [&] {
        while (at < text.size() && is_blank(text[at])) ++at;
    };
    skip_blanks();
    // The first element opens its own line.
    const std::size_t line_start = text.rfind('\n', at);
    if (at >= text.size() || text[at] != '{' || line_start == kNotFound || line_start < content_begin) return false;
    const std::size_t indent = at - line_start - 1;
    if (text.substr(line_start + 1, indent).find_first_not_of(' ') != std::string_view::npos) return false;
    const auto closes_element = [&](std::size_t brace) {
        return brace > indent && text[brace - indent - 1] == '\n' &&
               text.substr(brace - indent, indent).find_first_not_of(' ') == std::string_view::npos;
    };

    const std::vector<std::size_t> starts = slice_starts(text, content_begin);
    std::vector<std::vector<std::size_t>> closers(starts.size());
    concurrency::run_indexed_tasks(starts.size(), 0, [&](std::size_t k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        for (std::size_t from = starts[k]; from < end;) {
            const void* brace = std::memchr(text.data() + from, '}', end - from);
            if (brace == nullptr) break;
            const auto found = static_cast<std::size_t>(static_cast<const char*>(brace) - text.data());
            if (closes_element(found)) closers[k].push_back(found);
            from = found + 1;
        }
        return true;
    });

    for (const std::vector<std::size_t>& slice : closers) {
        for (const std::size_t closer : slice) {
            if (closer < at) continue;
            spans.push_back(Span{at, closer + 1});
            at = closer + 1;
            skip_blanks();
            if (at < text.size() && text[at] == ']') {
                list_end = at;
                return true;
            }
            if (at >= text.size() || text[at] != ',') return false;
            ++at;
            skip_blanks();
            if (at >= text.size() || text[at] != '{') return false;
        }
    }
    return false;
}

// The byte span of every element of the array at the tokenizer, which ends
// up past the closing bracket. False for an element that is no container or
// anything else than a comma or the closing bracket between elements.
bool element_spans(Context& cx, std::vector<Span>& spans, int& depth_left) {
    json::Tokenizer& tokens = cx.tokens;
    if (!open_array(cx, "a sequence")) return false;
    depth_left = tokens.depth_left();
    const std::string_view text = cx.text;
    const std::size_t content_begin = tokens.offset();
    // The layout of this build's own rendering is tried first, whatever the
    // document's source: a list laid out otherwise fails it and is walked by
    // its brackets, and a split that misleads it fails an element's own read.
    if (std::size_t list_end = 0; spans_from_layout(text, content_begin, spans, list_end)) {
        tokens.seek(list_end);
        close_container(cx);
        return true;
    }
    spans.clear();
    const std::vector<std::size_t> starts = slice_starts(text, content_begin);
    const auto slice_end = [&](std::size_t k) { return k + 1 < starts.size() ? starts[k + 1] : text.size(); };

    std::vector<SliceDepth> depths(starts.size());
    concurrency::run_indexed_tasks(starts.size(), 0, [&](std::size_t k) {
        SliceDepth& depth = depths[k];
        walk_brackets(text, starts[k], slice_end(k), [&](std::size_t position, int change) {
            const long before = depth.change;
            depth.change += change;
            const long step_low = std::min(before, depth.change);
            if (step_low < depth.lowest) {
                depth.lowest = step_low;
                depth.lowest_steps.clear();
            }
            if (step_low == depth.lowest) depth.lowest_steps.push_back(Boundary{position, depth.change});
            return true;
        });
        return true;
    });
    // Depth 1 is inside the list; the slice where it drops to 0 holds its end.
    std::vector<long> depth_at(starts.size());
    std::size_t last = 0;
    for (long depth = 1; last < starts.size() && depth > 0; ++last) {
        depth_at[last] = depth;
        if (depth + depths[last].lowest <= 0) depth = 0;
        else depth += depths[last].change;
    }
    if (depth_at[last - 1] + depths[last - 1].lowest > 0) return false;

    // Boundaries at the list's depth: depth 1 -> 2 opens an element, 2 -> 1
    // closes it, 1 -> 0 closes the list. A slice before the last one stays
    // inside the list: its boundaries are the steps at its lowest depth when
    // that is the list's own. The last one is walked again up to the list's end.
    std::vector<std::vector<Boundary>> found(last);
    for (std::size_t k = 0; k + 1 < last; ++k) {
        if (depth_at[k] + depths[k].lowest != 1) continue;
        found[k] = std::move(depths[k].lowest_steps);
        for (Boundary& boundary : found[k]) boundary.depth_after += depth_at[k];
    }
    long depth = depth_at[last - 1];
    walk_brackets(text, starts[last - 1], slice_end(last - 1), [&](std::size_t position, int change) {
        const long before = depth;
        depth += change;
        if (before <= 2 && depth <= 2) found[last - 1].push_back(Boundary{position, depth});
        return depth > 0;
    });
    std::vector<Boundary> boundaries;
    for (const std::vector<Boundary>& part : found) boundaries.insert(boundaries.end(), part.begin(), part.end());
    std::size_t list_end = 0;
    if (!spans_from_boundaries(text, content_begin, boundaries, spans, list_end)) return false;
    tokens.seek(list_end);
    close_container(cx);
    return true;
}

bool read_element(std::string_view text, RecordForms forms, const Span& span, int depth_left, FileAnalysis& file) {
    json::Tokenizer tokens(text.substr(span.begin, span.end - span.begin));
    tokens.limit_depth(depth_left);
    Context element{tokens, forms};
    return read_value(element, file, Width::usize) && tokens.finish();
}

}  // namespace

// The records of a list read so far. The pages of the read records go back
// to the system once the longest run of read records from the list's start
// has passed them, a step at a time (a read faults in the pages around its
// own, and neighbours share pages); a large record's own pages go back as
// soon as it is read, so that reads running ahead of one never hold much.
class ReadRun {
public:
    ReadRun(const platform::MappedFile* mapped, const std::vector<Span>& spans)
        : mapped_(mapped), spans_(spans), read_(mapped != nullptr ? spans.size() : 0, 0) {
        if (!spans.empty()) given_back_ = spans.front().begin;
    }

    void read(std::size_t i) {
        if (mapped_ == nullptr) return;
        if (spans_[i].end - spans_[i].begin >= kLargeRecordBytes) mapped_->release(spans_[i].begin, spans_[i].end);
        std::lock_guard lock(mutex_);
        read_[i] = 1;
        while (next_ < read_.size() && read_[next_]) ++next_;
        const bool all_read = next_ == spans_.size();
        const std::size_t until = all_read ? spans_.back().end : spans_[next_].begin;
        if (until - given_back_ < kStepBytes && !all_read) return;
        mapped_->release_touching(given_back_, until);
        given_back_ = until;
    }

private:
    static constexpr std::size_t kStepBytes = 1024 * 1024;
    static constexpr std::size_t kLargeRecordBytes = 64 * 1024;
    const platform::MappedFile* mapped_;
    const std::vector<Span>& spans_;
    std::mutex mutex_;
    std::vector<char> read_;
    std::size_t next_ = 0;        // the first record not read yet
    std::size_t given_back_ = 0;  // the pages before it went back
};

struct FileListsAside::List {
    std::vector<Span> spans;
    std::atomic<bool> read_all{true};
    std::exception_ptr thrown;
    // The last member: it starts once the others are there.
    std::optional<concurrency::WorkerGroup> reader;
};

FileListsAside::FileListsAside() = default;

FileListsAside::~FileListsAside() = default;

void FileListsAside::add(std::unique_ptr<List> list) { lists_.push_back(std::move(list)); }

bool FileListsAside::finish() {
    bool read_all = true;
    std::exception_ptr thrown;
    for (const std::unique_ptr<List>& list : lists_) {
        list->reader->wait();
        read_all = read_all && list->read_all;
        if (!thrown) thrown = list->thrown;
    }
    lists_.clear();
    if (thrown) std::rethrow_exception(thrown);
    return read_all;
}

bool read_file_list_split(Context& cx, std::vector<FileAnalysis>& files) {
    auto list = std::make_unique<FileListsAside::List>();
    int depth_left = 0;
    if (!element_spans(cx, list->spans, depth_left)) {
        return cx.tokens.fail_at(cx.tokens.offset(), "invalid file record");
    }
    const std::size_t first = files.size();
    files.resize(first + list->spans.size());
    if (cx.file_texts != nullptr) {
        for (const Span& span : list->spans) {
            cx.file_texts->push_back(cx.text.substr(span.begin, span.end - span.begin));
        }
    }
    FileListsAside::List& reading = *list;
    // The records are read on threads started for the read, which end with
    // it, not on the pool's parked ones: the memory they allocate then comes
    // from arenas of their own. A walk beside the read frees on its thread
    // what its pool threads allocated, and would wait for each such arena
    // while the read held it.
    reading.reader.emplace(1, [&reading, text = cx.text, forms = cx.forms, mapped = cx.mapped, depth_left,
                               records = files.data() + first] {
        try {
            ReadRun run(mapped, reading.spans);
            concurrency::run_indexed_tasks(
                reading.spans.size(), 0,
                [&](std::size_t i) {
                    if (read_element(text, forms, reading.spans[i], depth_left, records[i])) {
                        run.read(i);
                        return true;
                    }
                    reading.read_all = false;
                    return false;
                },
                concurrency::FileTable::own);
        } catch (...) {
            reading.thrown = std::current_exception();
        }
    });
    cx.file_lists_aside->add(std::move(list));
    return true;
}

}  // namespace corv::snapshot::reading
