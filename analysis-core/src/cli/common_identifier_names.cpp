#include "cli/common_identifier_names.h"

#include <array>
#include <string_view>

namespace corv::cli {

namespace {

constexpr std::array<std::string_view, 147> kCommonIdentifierNames = {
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

std::unordered_set<std::string> build_common_identifier_names() {
    std::unordered_set<std::string> names;
    names.reserve(kCommonIdentifierNames.size());
    for (std::string_view name : kCommonIdentifierNames) names.emplace(name);
    return names;
}

}  // namespace corv::cli
