/*
 * Checks three request header tests: Host, Origin and the fetch-site value. They are called
 * directly as functions of one optional header value, so no server runs. Tables pair a value with
 * the refusal it should cause, and a shared helper compares the two.
 */
#include "mcp-server/src/transport/request_guard.h"

#include <gtest/gtest.h>

namespace corv::mcp {
namespace {

struct GuardRow {
    std::string name;
    // nullopt means the header was not sent. A missing Host is refused, while a missing Origin or
    // fetch-site value passes.
    std::optional<std::string> value;
    unsigned status;  // 0: passes
    std::string body;
};

// Returns void because ASSERT_TRUE leaves the function on failure. It leaves only this helper, so
// the rows after a failed one are still checked.
void expect_row(const GuardRow& row, const std::optional<Refusal>& refusal) {
    if (row.status == 0) {
        // The streamed text is evaluated only when the expectation fails, and then a refusal
        // exists to be read.
        EXPECT_FALSE(refusal.has_value()) << row.name << ": " << refusal->body;
    } else {
        ASSERT_TRUE(refusal.has_value()) << row.name;
        EXPECT_EQ(refusal->status, row.status) << row.name;
        EXPECT_EQ(refusal->body, row.body) << row.name;
    }
}

TEST(RequestGuard, HostRows) {
    const std::string bad = "Bad Request: Invalid Host header";
    const std::string foreign = "Forbidden: Host header is not allowed";
    // Malformed values get 400 and well-formed foreign hosts 403. The host is compared whole,
    // without port or letter case: "localhost:9999" passes, "localhost.evil.com" does not. Valid
    // UTF-8 beyond ASCII still counts as bad encoding.
    const std::vector<GuardRow> rows{
        {"missing", std::nullopt, 400, "Bad Request: missing Host header"},
        {"control_byte", std::string("local\x01host"), 400, "Bad Request: Invalid Host header encoding"},
        {"high_byte", std::string("l\xC3\xA9"), 400, "Bad Request: Invalid Host header encoding"},
        {"path", std::string("localhost/x"), 400, bad},
        {"empty_host", std::string(":5174"), 400, bad},
        {"bad_port", std::string("localhost:http"), 400, bad},
        {"unclosed_bracket", std::string("[::1"), 400, bad},
        {"localhost_port", std::string("localhost:9999"), 0, ""},
        {"ipv4", std::string("127.0.0.1"), 0, ""},
        {"upper_case", std::string("LOCALHOST"), 0, ""},
        {"ipv6", std::string("[::1]:5174"), 0, ""},
        {"user_info", std::string("user@localhost:1"), 0, ""},
        {"other_machine", std::string("example.com"), 403, foreign},
        {"lan_address", std::string("192.168.1.10:5174"), 403, foreign},
        {"suffix_trick", std::string("localhost.evil.com"), 403, foreign},
    };
    for (const auto& row : rows) expect_row(row, check_host(row.value));
}

TEST(RequestGuard, OriginRows) {
    const std::string refused = "Forbidden: Origin header is not allowed";
    const std::vector<GuardRow> rows{
        {"none", std::nullopt, 0, ""},
        {"localhost", std::string("http://localhost:3000"), 0, ""},
        {"loopback_https", std::string("https://127.0.0.1"), 0, ""},
        {"ipv6", std::string("http://[::1]:8080"), 0, ""},
        {"evil", std::string("http://evil.example"), 403, refused},
        {"null", std::string("null"), 403, refused},
        {"user_info", std::string("http://localhost@evil.example"), 403, refused},
        {"other_scheme", std::string("file://localhost"), 403, refused},
    };
    for (const auto& row : rows) expect_row(row, check_origin(row.value));
}

TEST(RequestGuard, FetchSiteRows) {
    // The "user" row sends the literal word none, which browsers use for requests the user
    // started, such as a typed address.
    const std::vector<GuardRow> rows{
        {"none", std::nullopt, 0, ""},
        {"same_origin", std::string("same-origin"), 0, ""},
        {"same_site", std::string("same-site"), 0, ""},
        {"user", std::string("none"), 0, ""},
        {"cross_site", std::string("cross-site"), 403, "Forbidden: cross-site request is not allowed"},
    };
    for (const auto& row : rows) expect_row(row, check_fetch_site(row.value));
}

}  // namespace
}  // namespace corv::mcp
