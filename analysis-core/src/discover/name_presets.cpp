/*
 * Spells out each preset as literals and copies them through one helper into a set of owned
 * strings, where order is lost and a repeated word would count once.
 */
#include "discover/name_presets.h"

#include <initializer_list>
#include <string_view>

namespace corv::analyzer {

namespace {

NameSet set_of(std::initializer_list<std::string_view> names) {
    NameSet set;
    set.reserve(names.size());
    for (std::string_view name : names) set.emplace(name);
    return set;
}

}  // namespace

NameSet code_extension_set() {
    return set_of({"ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts", "rs", "css", "py"});
}

// Adds scss, sass and less to the style sheets, but leaves out rs and py.
NameSet web_extension_set() {
    return set_of({"css", "scss", "sass", "less", "ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"});
}

// The code extensions without py.
NameSet script_extension_set() {
    return set_of({"ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts", "rs", "css"});
}

NameSet entry_fn_name_set() { return set_of({"main", "run", "setup", "test_*", "tests_*"}); }

// Holds every entry name too, so a name added there belongs here as well to keep that true.
NameSet conventional_fn_name_set() {
    return set_of({"default", "new", "from", "try_from", "from_str", "into", "build", "init", "config", "main", "run",
                   "setup", "__all__", "__init__", "test_*", "tests_*"});
}

}  // namespace corv::analyzer
