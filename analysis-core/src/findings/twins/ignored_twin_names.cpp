/*
 * Answers whether a name is on a fixed list, through a hash table built from that list on first
 * use. The overload without a hash computes it and passes it on, so both give the same answer, and
 * a caller that already holds the hash saves that work.
 */
#include "findings/twins/ignored_twin_names.h"

#include <array>

#include "common/text/text_numbers.h"

namespace corv::analyzer::findings {

namespace {

// The size is written out, so adding a name means raising it. A size larger than the list would
// pad the array with empty entries, which would then be numbered as names too.
constexpr std::array<std::string_view, 147> kIgnoredTwinNames = {
    "new",       "default",     "from",       "into",       "clone",     "drop",        "deref",     "as_ref",
    "as_mut",    "try_from",    "try_into",   "with_config", "main",     "app",         "App",       "init",
    "setup",     "teardown",    "cleanup",    "dispose",    "destroy",   "mount",       "unmount",   "create",
    "read",      "update",      "delete",     "get",        "set",       "load",        "save",      "fetch",
    "store",     "run",         "start",      "stop",       "execute",   "process",     "handle",    "dispatch",
    "open",      "close",       "write",      "send",       "receive",   "connect",     "disconnect", "parse",
    "format",    "serialize",   "deserialize", "encode",    "decode",    "to_string",   "from_str",  "to_json",
    "from_json", "to_bytes",    "from_bytes", "as_str",     "as_bytes",  "into_inner",  "inner",     "get_inner",
    "unwrap",    "unwrap_or",   "ok",         "err",        "reset",     "clear",       "flush",     "refresh",
    "render",    "draw",        "display",    "show",       "hide",      "validate",    "configure", "build",
    "test",      "fixture",     "mock",       "stub",       "spy",       "__init__",    "__new__",   "__str__",
    "__repr__",  "apply",       "call",       "invoke",     "notify",    "emit",        "on",        "off",
    "add",       "remove",      "insert",     "push",       "pop",       "len",         "size",      "count",
    "index",     "find",        "search",     "filter",     "map",       "reduce",      "sort",      "compare",
    "equals",    "hash",        "copy",       "merge",      "split",     "join",        "concat",    "append",
    "extend",    "contains",    "exists",     "is_empty",   "is_valid",  "check",       "verify",    "assert",
    "expect",    "should",      "must",       "can",        "will",      "with",        "label",     "name",
    "id",        "key",         "value",      "data",       "info",      "error",       "warn",      "debug",
    "log",       "print",       "trace",
};

}  // namespace

// The span points at an array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> ignored_twin_names() { return kIgnoredTwinNames; }

bool is_ignored_twin_name(std::string_view name) { return is_ignored_twin_name(name, text::TextNumbers::hash(name)); }

// The hash must be the one text::TextNumbers::hash gives for this same name, such as
// ExportIndexEntry::name_hash.
bool is_ignored_twin_name(std::string_view name, std::uint64_t name_hash) {
    // Initialisation of a local static runs once, even when several threads make the first call
    // together; afterwards the table is const and only searched.
    static const text::TextNumbers names = [] {
        text::TextNumbers numbered(kIgnoredTwinNames.size());
        for (const std::string_view ignored : kIgnoredTwinNames) numbered.number(ignored);
        return numbered;
    }();
    return names.find(name, name_hash).has_value();
}

}  // namespace corv::analyzer::findings
