// The Zig patterns, each compiled once per process on first use and shared
// read-only by every scan thread. They carry no multi-line flag: the
// analyser matches them against one line at a time.
#pragma once

#include "common/regex/regex.h"

namespace corv::lang::zig {

// A test block named by a string or an identifier; no capture.
const regex::Regex& zig_test_decl();
// Group 1: "fn", "const" or "var" of a public declaration; group 2: its name.
const regex::Regex& zig_pub_decl();
// Group 1: the string of an `@import("...")`.
const regex::Regex& zig_import();

}  // namespace corv::lang::zig
