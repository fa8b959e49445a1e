/*
 * Pins down the behaviour of a regex wrapper over RE2: Unicode-aware classes, byte offsets, groups
 * that may be absent, replacement references, and errors returned as values. Most tests get their
 * pattern from one helper that checks the compilation and keeps the result alive. The last tests
 * cover lifetime and cost: one static pattern shared by threads, captures that outlast their
 * regex, and linear time on a hard input.
 */
#include "common/regex/regex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace corv::regex {
namespace {

// Keeps each compiled pattern until the thread ends, so the returned reference stays valid across
// later calls. When the vector grows it moves the pointers, not the Regex objects they own.
const Regex& re(std::string_view pattern) {
    static thread_local std::vector<std::unique_ptr<Regex>> keep;
    auto compiled = Regex::compile(pattern);
    EXPECT_TRUE(compiled.ok()) << pattern << ": " << (compiled ? "" : compiled.error().message);
    keep.push_back(std::make_unique<Regex>(std::move(compiled).value()));
    return *keep.back();
}

struct ClassCase {
    std::string_view pattern;
    std::string_view text;
    bool matches;
};

class UnicodeClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(UnicodeClasses, MatchWholeText) {
    const auto& c = GetParam();
    // is_match searches anywhere in the text, so it is the "^" and "$" in the patterns that make a
    // case cover the whole of it; the \b cases leave them out.
    EXPECT_EQ(re(c.pattern).is_match(c.text), c.matches) << c.pattern << " on \"" << c.text << "\"";
}

// "\xC2\xA0" no-break space, "\xE3\x80\x80" ideographic space, "\xD9\xA3"
// Arabic-Indic three, "\xC3\xA9" e acute, "e\xCC\x81" e + combining acute,
// "\xE2\x80\xBF" undertie (Pc), "\xE2\x80\x8B" zero-width space (not White_Space).
INSTANTIATE_TEST_SUITE_P(
    Translator, UnicodeClasses,
    ::testing::Values(ClassCase{R"(^\s$)", "\xC2\xA0", true}, ClassCase{R"(^\s$)", "\xE3\x80\x80", true},
                      ClassCase{R"(^\s$)", "\x0B", true}, ClassCase{R"(^\s$)", "\xE2\x80\x8B", false},
                      ClassCase{R"(^\S$)", "\xC2\xA0", false}, ClassCase{R"(^\S$)", "x", true},
                      ClassCase{R"(^\d$)", "\xD9\xA3", true}, ClassCase{R"(^\d$)", "\xC2\xB2", false},  // superscript two is No
                      ClassCase{R"(^\D$)", "\xD9\xA3", false}, ClassCase{R"(^\w+$)", "caf\xC3\xA9", true},
                      ClassCase{R"(^\w+$)", "cafe\xCC\x81", true}, ClassCase{R"(^\w+$)", "a\xE2\x80\xBF" "b", true},
                      ClassCase{R"(^\w+$)", "a-b", false}, ClassCase{R"(^\W$)", "\xC3\xA9", false},
                      ClassCase{R"(^\W$)", "-", true},
                      // inside classes
                      ClassCase{R"(^[\w-]+$)", "caf\xC3\xA9-bar", true}, ClassCase{R"(^[\w-]+$)", "a.b", false},
                      ClassCase{R"(^[\s,]+$)", "\xC2\xA0,", true}, ClassCase{R"(^[\d.]+$)", "\xD9\xA3.1", true},
                      ClassCase{R"(^[^\d]$)", "\xD9\xA3", false}, ClassCase{R"(^[\W\d]+$)", "-1", true},
                      ClassCase{R"(^[\W\d]+$)", "a", false},
                      // negations inside negated classes: white space except newline, word except digits
                      ClassCase{R"(^[^\S\n]+$)", " \t\xC2\xA0", true}, ClassCase{R"(^[^\S\n]+$)", " \n", false},
                      ClassCase{R"(^[^\W\d]+$)", "ab_\xC3\xA9", true}, ClassCase{R"(^[^\W\d]+$)", "a1", false},
                      // \b stays ASCII: a non-ASCII letter is not a word character for it
                      ClassCase{R"(\bfoo\b)", "a foo b", true}, ClassCase{R"(\bfoo\b)", "xfoo", false},
                      ClassCase{R"(\bfoo\b)", "\xC3\xA9" "foo", true},
                      // escapes, quotations and POSIX classes pass through untouched
                      ClassCase{R"(^\Q\d+\E$)", "\\d+", true}, ClassCase{R"(^[[:digit:]]+$)", "42", true},
                      ClassCase{R"(^\x{41}\p{Lu}$)", "AB", true}, ClassCase{R"(^[]a]+$)", "]a", true},
                      ClassCase{R"(^\\d$)", "\\d", true}));

TEST(Regex, NamedGroupsInBothSpellings) {
    const auto& r = re(R"((?<year>\d{4})-(?P<month>\d{2}))");
    const auto caps = r.captures("on 2024-05");
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->str("year"), "2024");
    EXPECT_EQ(caps->str("month"), "05");
    // Groups are numbered from 1 in the order of their opening parentheses, whichever spelling
    // names them.
    EXPECT_EQ(r.group_index("month"), 2u);
    EXPECT_EQ(r.group_index("day"), std::nullopt);
    EXPECT_EQ(r.group_count(), 2u);
}

TEST(Regex, NonParticipatingGroupsAreAbsent) {
    const auto& r = re(R"((a)|(b)(c)?)");
    const auto caps = r.captures("xb");
    ASSERT_TRUE(caps);
    // Index 0 is the whole match, so three groups make a size of 4, whereas group_count above
    // leaves the whole match out.
    EXPECT_EQ(caps->size(), 4u);
    EXPECT_EQ(caps->get(1), std::nullopt);
    ASSERT_TRUE(caps->get(2));
    EXPECT_EQ(caps->get(2)->start, 1u);
    EXPECT_EQ(caps->get(3), std::nullopt);
    // str gives "" for a group that took no part, just as for one that matched nothing; only get
    // tells the two apart.
    EXPECT_EQ(caps->str(3), "");
    // Out-of-range and unknown names are absent too, never a crash.
    EXPECT_EQ(caps->get(42), std::nullopt);
    EXPECT_EQ(caps->name("nope"), std::nullopt);
    EXPECT_EQ(caps->whole().text, "b");
}

TEST(Regex, FindGivesByteOffsets) {
    const auto m = re(R"(\d+)").find("\xC3\xA9t\xC3\xA9 42");
    ASSERT_TRUE(m);
    // Offsets count bytes, not characters: the two accented letters take two bytes each, "t" and
    // the space one each, so "42" starts at 6. The end is exclusive.
    EXPECT_EQ(m->start, 6u);
    EXPECT_EQ(m->end, 8u);
    EXPECT_EQ(m->text, "42");
    EXPECT_FALSE(re("z").find("abc"));
}

TEST(Regex, FindFromAnOffsetKeepsContext) {
    const auto& anchored = re("^a");
    // The offset moves where the search begins, not where the text begins. "^" still means byte 0,
    // and "\b" still sees the "a" before the "b" in "ab". Searching a cut-off tail instead would
    // find a match in both.
    EXPECT_FALSE(anchored.find("aa", 1));
    const auto& boundary = re(R"(\bb)");
    EXPECT_FALSE(boundary.find("ab", 1));
    EXPECT_TRUE(boundary.find("a b", 1));
    // An offset beyond the end of the text gives no match rather than an error.
    EXPECT_FALSE(re("a").find("a", 5));
}

TEST(Regex, FindAllSkipsEmptyMatchesTouchingThePrevious) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const auto& m : re("a*").find_all("baaab")) spans.emplace_back(m.start, m.end);
    // "a*" matches empty at 0, then "aaa" from 1 to 4. The empty match at 4 touches the end of
    // that one and is skipped, which leaves the empty match at 5, the end of the text.
    const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 0}, {1, 4}, {5, 5}};
    EXPECT_EQ(spans, expected);
}

TEST(Regex, FindAllNeverSplitsACharacter) {
    const auto matches = re("").find_all("\xC3\xA9");
    // After an empty match the search steps on by a whole character. The text is one character of
    // two bytes, so the matches lie at 0 and 2, and none at 1, inside it.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].start, 2u);
}

TEST(Regex, CapturesAll) {
    const auto all = re(R"((\w+)=(\d+)?)").captures_all("a=1 b= c=3");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].str(2), "1");
    EXPECT_EQ(all[1].str(1), "b");
    // "b=" is a match of its own although no digits follow, because the second group is optional;
    // the group is then absent.
    EXPECT_EQ(all[1].get(2), std::nullopt);
    EXPECT_EQ(all[2].str(1), "c");
}

struct ReplaceCase {
    std::string_view pattern;
    std::string_view text;
    std::string_view replacement;
    std::string_view expected;
};

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAll, Expands) {
    const auto& c = GetParam();
    EXPECT_EQ(re(c.pattern).replace_all(c.text, c.replacement), c.expected);
}

// A reference without braces takes all word characters that follow, so braces are needed to put a
// letter right after a group. Unknown and absent groups expand to nothing: "[$2]" on "ab" gives
// "[]" for the "a" and "[b]" for the "b". A "$" that starts no complete reference stays as it is.
// "x*" on "ab" matches empty at 0, 1 and 2, hence "-a-b-".
INSTANTIATE_TEST_SUITE_P(
    References, ReplaceAll,
    ::testing::Values(ReplaceCase{R"((\w+)@(\w+))", "a@b c@d", "$2@$1", "b@a d@c"},
                      ReplaceCase{R"((?P<k>\w+)=(?P<v>\w+))", "x=1", "${v}:${k}", "1:x"},
                      ReplaceCase{R"((?P<k>\w+)=(?P<v>\w+))", "x=1", "$v$k", "1x"},
                      // "$1a" names a group "1a", which does not exist
                      ReplaceCase{R"((\w)-)", "a-", "$1a", ""}, ReplaceCase{R"((\w)-)", "a-", "${1}a", "aa"},
                      ReplaceCase{"a", "aXa", "$$", "$X$"}, ReplaceCase{"a", "a", "$", "$"},
                      ReplaceCase{"a", "a", "${", "${"}, ReplaceCase{"(a)|(b)", "ab", "[$2]", "[][b]"},
                      ReplaceCase{"(a)", "a", "$9", ""}, ReplaceCase{"x*", "ab", "-", "-a-b-"},
                      ReplaceCase{"q", "no match", "$1", "no match"}));

TEST(Regex, InvalidPatternsReportRe2Message) {
    // The lookahead and the backreference are sound in other engines, but RE2 does not support
    // them; the others are malformed or have their bounds reversed.
    for (std::string_view bad : {"(", "a{2,1}", "(?=x)", R"((a)\1)", "[z-a]"}) {
        const auto compiled = Regex::compile(bad);
        ASSERT_FALSE(compiled.ok()) << bad;
        EXPECT_EQ(compiled.error().kind, ErrorKind::InvalidInput);
        EXPECT_FALSE(compiled.error().message.empty());
    }
    EXPECT_EQ(Regex::compile("(").error().message, "missing ): (");
    // compile hands the error back as a value, whereas must_compile throws, so a mistake in a
    // pattern surfaces at the call.
    EXPECT_THROW(Regex::must_compile("("), std::logic_error);
}

const Regex& shared_pattern() { return CORV_STATIC_REGEX(R"(^(\w+)\s*=)"); }

TEST(Regex, StaticRegexIsCompiledOnceAndShared) {
    // Equal addresses show that both calls reach one object; equal pattern text alone would not.
    EXPECT_EQ(&shared_pattern(), &shared_pattern());
    EXPECT_EQ(shared_pattern().pattern(), R"(^(\w+)\s*=)");
    std::vector<std::thread> threads;
    // Sized before the threads start, so no element moves while they run. Each thread writes only
    // its own element, and the sums are read after join, so no lock is needed.
    std::vector<int> hits(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &hits] {
            for (int i = 0; i < 200; ++i) hits[t] += shared_pattern().is_match("name = 1") ? 1 : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(hits, std::vector<int>(4, 200));
}

TEST(Regex, CapturesOutliveTheirRegex) {
    std::optional<Captures> caps;
    const std::string text = "k=v";
    {
        // The regex is gone at the end of this block, yet a group is looked up by name afterwards,
        // so the captures cannot depend on it for their names. The text is declared outside the
        // block and stays alive throughout.
        const auto r = Regex::must_compile("(?P<key>\\w)=");
        caps = r.captures(text);
    }
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->str("key"), "k");
}

TEST(Regex, LinearTimeOnPathologicalInput) {
    // Catastrophic for backtracking engines; instant for RE2.
    const std::string text = std::string(5000, 'a') + "!";
    // The final "!" makes the match fail, and the run of "a" can be shared out between the inner
    // and the outer "+" in exponentially many ways, which a backtracking engine would try in turn.
    EXPECT_FALSE(re("^(a+)+$").is_match(text));
}

}  // namespace
}  // namespace corv::regex
