// Arrays rendered on the pool are byte for byte the arrays one thread writes.
#include "common/json/parallel_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using corv::Result;
using corv::json::Style;
using corv::json::Writer;

// An element with nested containers, empty ones and a text to escape, so that
// indentation, separators and escaping all show.
void write_element(Writer& out, std::size_t index) {
    out.begin_object();
    out.key("index");
    out.u64(index);
    out.key("name");
    out.string("e\"" + std::to_string(index) + "\n");
    out.key("parts");
    out.begin_array();
    for (std::size_t k = 0; k < index % 3; ++k) {
        out.begin_object();
        out.key("k");
        out.u64(k);
        out.end_object();
    }
    out.end_array();
    out.key("tags");
    out.begin_object();
    out.end_object();
    out.end_object();
}

// The array as the value of a member two levels deep, with a member after it.
template <class WriteArray>
std::string document(Style style, WriteArray write_array, corv::json::Spill spill = nullptr) {
    std::string text;
    Writer out = spill ? Writer(text, style, spill, 4096) : Writer(text, style);
    out.begin_array();
    out.begin_object();
    out.key("items");
    write_array(out);
    out.key("after");
    out.boolean(true);
    out.end_object();
    out.end_array();
    return text;
}

std::string one_thread(Style style, std::size_t count) {
    return document(style, [&](Writer& out) {
        out.begin_array();
        for (std::size_t index = 0; index < count; ++index) write_element(out, index);
        out.end_array();
    });
}

Result<void> render(Writer& out, std::size_t index) {
    write_element(out, index);
    return corv::success();
}

TEST(JsonParallelArray, SameBytesAsOneThread) {
    // Empty, below the pool's threshold, one batch exactly, a batch and one, several.
    for (const Style style : {Style::pretty, Style::compact}) {
        for (const std::size_t count : {0u, 1u, 255u, 256u, 2048u, 2049u, 5000u}) {
            const std::string parallel = document(style, [&](Writer& out) {
                ASSERT_TRUE(corv::json::write_array_in_parallel(out, count, render).ok());
            });
            EXPECT_EQ(parallel, one_thread(style, count))
                << (style == Style::pretty ? "pretty " : "compact ") << count;
        }
    }
}

// An array written a part at a time: each part, short (the writer's own
// thread) or long (the pool), follows the elements before it.
TEST(JsonParallelArray, PartsAddedInTurnMakeOneArray) {
    const std::vector<std::size_t> parts = {0, 3, 2000, 0, 1, 700};
    const std::size_t count = 2704;
    const std::string in_parts = document(Style::pretty, [&](Writer& out) {
        out.begin_array();
        std::size_t first = 0;
        for (const std::size_t size : parts) {
            const auto shifted = [&](Writer& element, std::size_t index) { return render(element, first + index); };
            ASSERT_TRUE(corv::json::write_elements_in_parallel(out, size, shifted).ok());
            first += size;
        }
        out.end_array();
    });
    EXPECT_EQ(in_parts, one_thread(Style::pretty, count));
}

TEST(JsonParallelArray, SpilledPiecesMakeTheSameText) {
    std::string pieces;
    const std::string rest = document(
        Style::pretty,
        [&](Writer& out) { ASSERT_TRUE(corv::json::write_array_in_parallel(out, 3000, render).ok()); },
        [&](std::string& text) {
            pieces += text;
            text.clear();
        });
    EXPECT_GT(pieces.size(), 0u);
    EXPECT_EQ(pieces + rest, one_thread(Style::pretty, 3000));
}

// Slow elements keep the writer waiting while the renderers run a whole
// window ahead and wait for the slots the writer is still to free.
TEST(JsonParallelArray, SlowElementsWhileRenderersWaitAWindowAhead) {
    const std::size_t count = 3 * 2048 + 5;
    const std::string parallel = document(Style::pretty, [&](Writer& out) {
        ASSERT_TRUE(corv::json::write_array_in_parallel(out, count, [](Writer& w, std::size_t index) {
                        if (index % 1024 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        write_element(w, index);
                        return corv::success();
                    }).ok());
    });
    EXPECT_EQ(parallel, one_thread(Style::pretty, count));
}

// Elements whose text is known are placed as that text, whether the writer
// renders the few others itself or the renderers render many; the placed
// reports rise to the end.
TEST(JsonParallelArray, KnownTextsGiveTheSameBytes) {
    struct Case {
        std::size_t count;
        std::size_t unknown_every;  // every n-th element has no known text
    };
    for (const Case c : {Case{100, 7}, Case{5000, 100}, Case{5000, 2}, Case{5000, 1}}) {
        for (const Style style : {Style::pretty, Style::compact}) {
            std::vector<std::size_t> reports;
            const std::string parallel = document(style, [&](Writer& out) {
                // The elements sit one level below the array about to open.
                std::vector<std::string> texts(c.count);
                for (std::size_t index = 0; index < c.count; ++index) {
                    if (index % c.unknown_every == 0) continue;
                    Writer element = Writer::nested_value(texts[index], style, out.depth() + 1);
                    write_element(element, index);
                }
                ASSERT_TRUE(corv::json::write_array_in_parallel(
                                out, c.count, render, [&](std::size_t index) { return std::string_view(texts[index]); },
                                [&](std::size_t end) { reports.push_back(end); })
                                .ok());
            });
            EXPECT_EQ(parallel, one_thread(style, c.count)) << c.count << " " << c.unknown_every;
            ASSERT_FALSE(reports.empty());
            EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
            EXPECT_EQ(reports.back(), c.count);
        }
    }
}

// Known texts that lie one after the other in one buffer, the separator
// between them, go out as one run straight to a writer's pass-through; a
// text elsewhere, a gap that is not the separator or an unknown element ends
// a run. The bytes stay those of one thread.
TEST(JsonParallelArray, AdjacentKnownTextsPassThroughAsRuns) {
    struct Case {
        std::size_t count;
        std::vector<std::size_t> unknown;     // rendered
        std::vector<std::size_t> elsewhere;   // known, but in a buffer of their own
        std::vector<std::size_t> odd_gap;     // known, a byte too many before them
    };
    const Case cases[] = {
        {200, {}, {}, {}},
        {200, {0, 57, 199}, {}, {}},
        {200, {}, {1, 100}, {150}},
        {3, {1}, {}, {2}},
    };
    for (const Case& c : cases) {
        for (const Style style : {Style::pretty, Style::compact}) {
            std::string pieces;
            std::size_t passed = 0;
            std::string rest;
            {
                Writer out(
                    rest, style,
                    [&](std::string& text) {
                        pieces += text;
                        text.clear();
                    },
                    16,
                    [&](std::string_view text) {
                        pieces += text;
                        ++passed;
                    });
                out.begin_array();
                out.begin_object();
                out.key("items");
                const std::size_t depth = out.depth() + 1;
                std::string scratch;
                const std::string separator = Writer::nested_value(scratch, style, depth).element_separator();
                const auto listed = [](const std::vector<std::size_t>& list, std::size_t index) {
                    return std::find(list.begin(), list.end(), index) != list.end();
                };
                std::vector<std::pair<std::size_t, std::size_t>> ranges(c.count);  // offset, size in `buffer`
                std::vector<std::string> own(c.count);
                std::string buffer;
                for (std::size_t index = 0; index < c.count; ++index) {
                    if (listed(c.unknown, index)) continue;
                    std::string text;
                    Writer element = Writer::nested_value(text, style, depth);
                    write_element(element, index);
                    if (listed(c.elsewhere, index)) {
                        own[index] = text;
                        continue;
                    }
                    buffer += listed(c.odd_gap, index) ? " " + separator : separator;
                    ranges[index] = {buffer.size(), text.size()};
                    buffer += text;
                }
                const auto known = [&](std::size_t index) {
                    if (!own[index].empty()) return std::string_view(own[index]);
                    return std::string_view(buffer).substr(ranges[index].first, ranges[index].second);
                };
                ASSERT_TRUE(corv::json::write_array_in_parallel(out, c.count, render, known).ok());
                out.key("after");
                out.boolean(true);
                out.end_object();
                out.end_array();
            }
            EXPECT_EQ(pieces + rest, one_thread(style, c.count)) << c.count;
            const std::size_t breaks = c.unknown.size() + 2 * c.elsewhere.size() + c.odd_gap.size() + 1;
            EXPECT_LE(passed, breaks) << c.count;
            EXPECT_GT(passed, 0u) << c.count;
        }
    }
}

TEST(JsonParallelArray, FirstFailingElementIsTheError) {
    for (const std::size_t count : {100u, 5000u}) {
        std::string text;
        Writer out(text, Style::pretty);
        Result<void> written = corv::json::write_array_in_parallel(out, count, [](Writer& w, std::size_t index) {
            if (index == 70 || index == 90) {
                return Result<void>(corv::Error::custom(corv::ErrorKind::InvalidData, std::to_string(index)));
            }
            write_element(w, index);
            return corv::success();
        });
        ASSERT_FALSE(written.ok()) << count;
        EXPECT_EQ(written.take_error().message, "70") << count;
    }
}

}  // namespace
