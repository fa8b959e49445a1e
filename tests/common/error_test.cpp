// The display rendering of errors, and the debug quoting of texts.
#include <cerrno>

#include <gtest/gtest.h>

#include "common/error/result.h"

namespace corv {
namespace {

// The text is a std::string, not a C string, so that a row can hold a NUL byte: the
// control_escapes row passes the length 7 to keep the "\0d" at its end.
struct QuoteCase {
    const char* name;
    std::string text;
    std::string expected;
};

class DebugQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(DebugQuote, EscapesLikeTheDebugForm) { EXPECT_EQ(debug_quote(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, DebugQuote,
    ::testing::Values(
        QuoteCase{"plain", "trace requires a handler name", R"("trace requires a handler name")"},
        QuoteCase{"line_end", "files.\nFor directories", R"("files.\nFor directories")"},
        QuoteCase{"quotes_and_backslash", "say \"hi\" to C:\\dir", R"("say \"hi\" to C:\\dir")"},
        QuoteCase{"control_escapes", std::string("a\rb\tc\0d", 7), R"("a\rb\tc\0d")"},
        QuoteCase{"other_controls", "\x1b[1m\x7f", R"("\u{1b}[1m\u{7f}")"},
        QuoteCase{"printable_unicode", "héllo ▸ 日本 𝄞", R"("héllo ▸ 日本 𝄞")"},
        QuoteCase{"invisible_unicode", "e\u0301 a\u00a0b\u200bc\u2028", R"("e\u{301} a\u{a0}b\u{200b}c\u{2028}")"},
        QuoteCase{"invalid_utf8", "bad \xff byte", R"("bad � byte")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorDisplay, OsErrorsNameTheirCode) {
    EXPECT_EQ(render_display(Error::from_errno(ENOENT)), "No such file or directory (os error 2)");
    EXPECT_EQ(render_display(Error::from_errno(EPIPE)), "Broken pipe (os error 32)");
    // A custom error has no system code, so its message is shown bare, without the suffix and
    // without quoting.
    EXPECT_EQ(render_display(Error::custom(ErrorKind::InvalidInput, "bad \"x\"")), "bad \"x\"");
}

TEST(ErrorFromErrno, MapsTheCommonCodesToTheirKinds) {
    const std::pair<int, ErrorKind> table[] = {
        {ENOENT, ErrorKind::NotFound},          {EACCES, ErrorKind::PermissionDenied},
        {EPERM, ErrorKind::PermissionDenied},   {EEXIST, ErrorKind::AlreadyExists},
        {ENOSPC, ErrorKind::StorageFull},       {EISDIR, ErrorKind::IsADirectory},
        {ENOTDIR, ErrorKind::NotADirectory},    {ENOTEMPTY, ErrorKind::DirectoryNotEmpty},
        {EROFS, ErrorKind::ReadOnlyFilesystem}, {EPIPE, ErrorKind::BrokenPipe},
        {EINTR, ErrorKind::Interrupted},        {ETIMEDOUT, ErrorKind::TimedOut},
        {EINVAL, ErrorKind::InvalidInput},      {EAGAIN, ErrorKind::WouldBlock},
        {EPROTO, ErrorKind::Uncategorized},
    };
    for (const auto& [code, kind] : table) {
        Error error = Error::from_errno(code);
        EXPECT_EQ(error.kind, kind) << code;
        EXPECT_EQ(error.os_code, code);
    }
    // Though EPROTO maps to no kind of its own, the code kept in the error still gives the full
    // system text.
    EXPECT_EQ(render_display(Error::from_errno(EPROTO)), "Protocol error (os error 71)");
}

}  // namespace
}  // namespace corv
