// The fixed word lists that command paths use as defaults: extension sets
// (written without the dot) that limit a scan when no `--ext` is given, and
// function-name sets that `--ignore-symbols-preset` adds. Every call builds a
// new set the caller owns.
#pragma once

#include <string>
#include <unordered_set>

namespace corv::analyzer {

using NameSet = std::unordered_set<std::string>;

NameSet code_extension_set();
NameSet web_extension_set();
NameSet script_extension_set();
// "test_*" and "tests_*" keep their asterisk; the reader strips it.
NameSet entry_fn_name_set();
NameSet conventional_fn_name_set();

}  // namespace corv::analyzer
