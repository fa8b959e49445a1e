// The debug and display renderings of errors, as printed after "Error: ".
#include <cerrno>

#include <gtest/gtest.h>

#include "common/error/result.h"

namespace corv {
namespace {

struct DebugCase {
    const char* name;
    Error error;
    std::string expected;
};

class ErrorDebugRendering : public ::testing::TestWithParam<DebugCase> {};

TEST_P(ErrorDebugRendering, RendersLikeThePrintedForm) { EXPECT_EQ(render_debug(GetParam().error), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorDebugRendering,
    ::testing::Values(
        DebugCase{"plain", Error::custom(ErrorKind::InvalidInput, "trace requires a handler name, e.g.: corv trace toggle_assistant"),
                  R"(Custom { kind: InvalidInput, error: "trace requires a handler name, e.g.: corv trace toggle_assistant" })"},
        DebugCase{"line_end", Error::custom(ErrorKind::InvalidInput, "'src' is a directory. slice works on files.\nFor directories use: corv focus src"),
                  R"(Custom { kind: InvalidInput, error: "'src' is a directory. slice works on files.\nFor directories use: corv focus src" })"},
        DebugCase{"quotes_and_backslash", Error::custom(ErrorKind::Other, "say \"hi\" to C:\\dir"),
                  R"(Custom { kind: Other, error: "say \"hi\" to C:\\dir" })"},
        DebugCase{"control_escapes", Error::custom(ErrorKind::InvalidData, std::string("a\rb\tc\0d", 7)),
                  R"(Custom { kind: InvalidData, error: "a\rb\tc\0d" })"},
        DebugCase{"other_controls", Error::custom(ErrorKind::InvalidData, "\x1b[1m\x7f"),
                  R"(Custom { kind: InvalidData, error: "\u{1b}[1m\u{7f}" })"},
        DebugCase{"printable_unicode", Error::custom(ErrorKind::NotFound, "héllo ▸ 日本 𝄞"),
                  R"(Custom { kind: NotFound, error: "héllo ▸ 日本 𝄞" })"},
        DebugCase{"invisible_unicode", Error::custom(ErrorKind::NotFound, "e\u0301 a\u00a0b\u200bc\u2028"),
                  R"(Custom { kind: NotFound, error: "e\u{301} a\u{a0}b\u{200b}c\u{2028}" })"},
        DebugCase{"invalid_utf8", Error::custom(ErrorKind::InvalidData, "bad \xff byte"),
                  R"(Custom { kind: InvalidData, error: "bad � byte" })"},
        DebugCase{"os_error", Error::from_errno(ENOENT),
                  R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })"},
        DebugCase{"os_error_permission", Error::from_errno(EACCES),
                  R"(Os { code: 13, kind: PermissionDenied, message: "Permission denied" })"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorDisplay, OsErrorsNameTheirCode) {
    EXPECT_EQ(render_display(Error::from_errno(ENOENT)), "No such file or directory (os error 2)");
    EXPECT_EQ(render_display(Error::from_errno(EPIPE)), "Broken pipe (os error 32)");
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
    EXPECT_EQ(render_debug(Error::from_errno(EPROTO)),
              R"(Os { code: 71, kind: Uncategorized, message: "Protocol error" })");
}

}  // namespace
}  // namespace corv
