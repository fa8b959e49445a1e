/*
 * Checks how a filter's text is turned into the part of the document that has to be read for it.
 * Each table row pairs a filter with the scope input_scope must return: one top-level member, some
 * fields of that member's elements, only a length, or no scope at all. The small builder functions
 * spell these scopes out. A scope that is too wide still gives the right answer, while one that is
 * too narrow would change it, so many rows are near misses that must fall back to something wider.
 */
#include "query/jq_input_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corv::analyzer {
namespace {

// An empty scope means that the filter can't be narrowed and needs the whole document.
struct ScopeCase {
    const char* filter;
    std::optional<InputScope> scope;
};

// With no element names listed, the member is needed in full.
InputScope member(const char* name) { return {name, {}}; }
InputScope element_member(const char* name, const char* element) { return {name, {element}}; }
InputScope element_members(const char* name, std::vector<std::string> elements) { return {name, std::move(elements)}; }
// The flag says that only the count is needed, not the content. An empty name stands for the
// document itself, as in the filter `length`.
InputScope length_of(const char* name) { return {name, {}, true}; }

TEST(JqInputScope, ReadsOnePartOnlyWhenNothingElseCanSeeTheDocument) {
    // Small differences in syntax decide the result. In `.files[] | {path, exports} , .` the comma
    // binds tighter than the pipe, so `.` outputs whole elements and all of `files` is needed.
    // `.files | length as $n | .` returns `files` itself after counting it, so a count won't do,
    // and `.files[] | length` measures each element rather than the list.
    const ScopeCase cases[] = {
        {".metadata.file_count", member("metadata")},
        {"  # count\n .metadata .file_count", member("metadata")},
        {".files[0].path?", element_member("files", "path")},
        {".files[]?.path | ascii_downcase", element_member("files", "path")},
        {"[.files[].exports[].name] | length", element_member("files", "exports")},
        {"[ .files[].path ]", element_member("files", "path")},
        {".files[] | .path", member("files")},
        {".files[] | {path, exports}", element_members("files", {"path", "exports"})},
        {".files[]? | { path } | .path", element_members("files", {"path"})},
        {"[.files[] | {path,loc}]", element_members("files", {"path", "loc"})},
        {"[.files[] | {path}] | length", element_members("files", {"path"})},
        {".files[] | {path, n: .loc}", member("files")},
        {".files[] | {path, exports} , .", member("files")},
        {".files[] | {path} + .", member("files")},
        {".files[0] | {path}", element_members("files", {"path"})},
        {"[.files[] | {path}, .]", std::nullopt},
        {".files [ 12 ] | keys", member("files")},
        {".files[0][1].path", member("files")},
        {".metadata.roots[0].path", member("metadata")},
        {".edges|length", length_of("edges")},
        {".metadata | ., .roots", member("metadata")},
        {"[.metadata]", member("metadata")},
        {"[.files[].path] | length", element_member("files", "path")},
        {".", std::nullopt},
        {"..", std::nullopt},
        {".[\"metadata\"]", std::nullopt},
        {".\"metadata\"", std::nullopt},
        {".metadata, .files", std::nullopt},
        {"[.metadata, .files]", std::nullopt},
        {"[.metadata] + [.files]", std::nullopt},
        {"[.files[].path][0]", std::nullopt},
        {".metadata as $m | .files", std::nullopt},
        {".metadata |= 1", std::nullopt},
        {".metadata // .files", std::nullopt},
        {".metadata? // .files", std::nullopt},
        {".metadata + .edges", std::nullopt},
        {".files[1:2]", std::nullopt},
        {".files[.metadata.file_count]", std::nullopt},
        {"def f: .files; .metadata | f", std::nullopt},
        {"[.metadata", std::nullopt},
        {"keys", std::nullopt},
        {".files | length", length_of("files")},
        {".files? |length # count\n", length_of("files")},
        {".files|length|. > 3", length_of("files")},
        {".metadata | length", length_of("metadata")},
        {"length", length_of("")},
        {". | length", length_of("")},
        {".|length|tostring", length_of("")},
        {".files | length as $n | .", member("files")},
        {".files | length, .", member("files")},
        {".files | length?", member("files")},
        {".files | lengthy", member("files")},
        {".files | length |= 1", member("files")},
        {"[.files] | length", member("files")},
        {".files[] | length", member("files")},
        {".files.x | length", member("files")},
        {"[.files[].path] | length", element_member("files", "path")},
        {"length as $n | .", std::nullopt},
        {". | length, .", std::nullopt},
        {".. | length", std::nullopt},
        {".[0] | length", std::nullopt},
    };
    for (const ScopeCase& c : cases) EXPECT_EQ(input_scope(c.filter), c.scope) << c.filter;
}

}  // namespace
}  // namespace corv::analyzer
