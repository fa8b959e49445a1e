// The Makefile patterns, each compiled once per process on first use and
// shared read-only by every scan thread. They carry no multi-line flag: the
// analyser matches them against one line at a time.
#pragma once

#include "common/regex/regex.h"

namespace corv::lang::make {

// Group 1: a rule's target in the first column (".PHONY" and the like
// included); group 2: the prerequisites. "X := 1" does not match.
const regex::Regex& make_target();
// Group 1: an upper-case variable name in the first column; group 2: the
// operator "?=", ":=", "+=" or "=".
const regex::Regex& make_variable();
// Group 1: the rest of an "include", "-include" or "sinclude" line.
const regex::Regex& make_include();

}  // namespace corv::lang::make
