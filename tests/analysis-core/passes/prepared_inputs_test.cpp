// The prepared-inputs loop: the pass meets its files in record order with
// what was made of each text (more files than are prepared ahead at once),
// an absent file as nothing, the first error ends the walk, and an exception
// of the preparing reaches the caller.
#include "passes/semantic/prepared_inputs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

// The filter given to each walk here. Only the first test also records Markdown files, and those
// must reach neither the preparing nor the callback.
bool is_python(const snapshot::FileAnalysis& file) { return file.language == "py"; }

// Joins path and text, so a text handed over with the wrong file shows up in the comparison: file
// 4 must come back as "src/f4.py:4".
std::string tagged(const snapshot::FileAnalysis& file, std::string_view text) {
    return file.path + ":" + std::string(text);
}

TEST(ForEachPreparedInput, MeetsKeptFilesInRecordOrderWithTheirOwnTexts) {
    PassFixture fixture;
    std::vector<std::string> expected;
    // More than twice the look-ahead, so record order has to hold beyond the files that can be
    // prepared together at the start.
    for (std::size_t i = 0; i < 2 * kPreparedAheadFiles + 7; ++i) {
        const std::string path = "src/f" + std::to_string(i) + ".py";
        if (i % 5 == 0) {
            fixture.add(record("docs/f" + std::to_string(i) + ".md", "md"), "skipped\n");
        }
        // Files 3, 10, 17 and so on are recorded but never written to disk. They still take their
        // turn in the walk, with an empty optional in place of a prepared value.
        const bool present = i % 7 != 3;
        fixture.add(record(path, "py"), present ? std::optional<std::string>(std::to_string(i)) : std::nullopt);
        expected.push_back(present ? path + ":" + std::to_string(i) : path + ": absent");
    }
    const ScannedRoots roots = scanned_roots({fixture.dir.path()});
    std::vector<std::string> met;
    const Result<void> walked = for_each_prepared_input<std::string>(
        fixture.files, roots, is_python, tagged,
        [&](const snapshot::FileAnalysis& file, PreparedInput<std::string> prepared) -> Result<void> {
            // There are two layers to unwrap: a failed outer result is an error, an empty inner
            // optional is an absent file. The error has to be ruled out first, as the next line
            // dereferences the result.
            if (!prepared) return prepared.take_error();
            met.push_back(*prepared ? **prepared : file.path + ": absent");
            return success();
        });
    ASSERT_TRUE(walked) << walked.error().message;
    EXPECT_EQ(met, expected);
}

TEST(ForEachPreparedInput, TheFirstErrorEndsTheWalk) {
    struct Case {
        std::string name;
        std::vector<std::string> paths;
        // Left empty where the error should come from the reading, since no recorded path is empty
        // and the callback then refuses nothing.
        std::string refused;  // a path whose use answers an error of its own
        // The paths the callback was called with, including the one at which the walk ended.
        std::vector<std::string> met;
        std::string error;
    };
    // In both cases the second of three files fails, so c.py must be missing from what was met
    // even though it is on disk and readable.
    const std::vector<Case> cases = {
        {"a read error", {"a.py", "x/../b.py", "c.py"}, "", {"a.py", "x/../b.py"},
         "parent-dir traversal in semantic input path: x/../b.py"},
        {"an error of the pass", {"a.py", "b.py", "c.py"}, "b.py", {"a.py", "b.py"}, "refused b.py"},
    };
    for (const Case& c : cases) {
        PassFixture fixture;
        // Recorded without a text, so that the fixture does not write to "x/../b.py". The sources
        // are written by hand below, and b.py does exist there, so the expected error is about the
        // parent step and not about a missing file.
        for (const std::string& path : c.paths) fixture.add(record(path, "py"), std::nullopt);
        fixture.dir.write("a.py", "a\n");
        fixture.dir.write("b.py", "b\n");
        fixture.dir.write("c.py", "c\n");
        const ScannedRoots roots = scanned_roots({fixture.dir.path()});
        std::vector<std::string> met;
        const Result<void> walked = for_each_prepared_input<std::string>(
            fixture.files, roots, is_python, tagged,
            [&](const snapshot::FileAnalysis& file, PreparedInput<std::string> prepared) -> Result<void> {
                // Noted before the error check, so the list also proves that a read error is
                // handed to the callback at its file's turn and does not bypass it.
                met.push_back(file.path);
                if (!prepared) return prepared.take_error();
                if (file.path == c.refused) return Error::custom(ErrorKind::InvalidData, "refused " + file.path);
                return success();
            });
        ASSERT_FALSE(walked) << c.name;
        EXPECT_EQ(walked.error().message, c.error) << c.name;
        EXPECT_EQ(met, c.met) << c.name;
    }
}

TEST(ForEachPreparedInput, AnExceptionOfThePreparingReachesTheCallerAtItsFilesTurn) {
    PassFixture fixture;
    // Lies beyond the first look-ahead. The constant has to be greater than 3, or the loop below
    // records no file of this number and nothing throws.
    const std::size_t throwing = kPreparedAheadFiles + 3;
    for (std::size_t i = 0; i < 2 * kPreparedAheadFiles; ++i) {
        fixture.add(record("f" + std::to_string(i) + ".py", "py"), std::to_string(i));
    }
    const ScannedRoots roots = scanned_roots({fixture.dir.path()});
    std::size_t met = 0;
    const auto prepare = [&](const snapshot::FileAnalysis& file, std::string_view text) {
        if (file.path == "f" + std::to_string(throwing) + ".py") throw std::runtime_error("prepare failed");
        return tagged(file, text);
    };
    EXPECT_THROW(
        {
            (void)for_each_prepared_input<std::string>(
                fixture.files, roots, is_python, prepare,
                [&](const snapshot::FileAnalysis&, PreparedInput<std::string>) -> Result<void> {
                    ++met;
                    return success();
                });
        },
        std::runtime_error);
    // Files 0 to throwing - 1 were all used before the exception came out, and nothing was used
    // after it. An exception passed on as soon as it arose in the look-ahead could leave a smaller
    // count.
    EXPECT_EQ(met, throwing);
}

}  // namespace
}  // namespace corv::analyzer::semantic
