// Names a Python file uses in ways no import records (calls, annotations,
// bracket contents, raise/return/isinstance, callbacks), collected in the
// record's `local_uses`, and the per-line occurrences of those names
// (`symbol_usages`). The scans are lexical: they read strings and comments
// like code and know no scopes. Not here: the names that class bases and
// decorators add (declarations, decorators), which go through `UsedNames`.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// The record's `local_uses` with a hash set beside it, so that the
// duplicate checks stay constant-time while the list keeps its order.
class UsedNames {
public:
    explicit UsedNames(std::vector<std::string>& list);
    // Appends even when present.
    void append(std::string_view name);
    // Appends unless present.
    void add(std::string_view name);
    bool contains(std::string_view name) const { return seen_.contains(std::string(name)); }

private:
    std::vector<std::string>& list_;
    std::unordered_set<std::string> seen_;
};

enum class WordList { builtin_names, typing_names, keywords };

// Appends `name` unless it is in `words` or already used.
void record_name(UsedNames& uses, std::string_view name, WordList words);

bool is_identifier_start(char c);
bool is_identifier_char(char c);
// Whether the whole text is an ASCII identifier.
bool is_identifier(std::string_view text);
// The end of the ASCII identifier starting at `start`.
std::size_t identifier_end(std::string_view text, std::size_t start);
bool is_python_space(char c);  // space, tab, line feed, form feed, carriage return

// A general statement that mentions "callback": the name after the "=" that
// follows it, without "self."/"cls." prefixes.
void record_callback_reference(std::string_view statement, UsedNames& uses);

// The four whole-text scans, in order: calls, annotations and type
// factories, bracket contents, raise/return/isinstance.
void scan_name_uses(std::string_view text, UsedNames& uses);

// Every occurrence of a used name, once per (name, line), at most 1500.
void record_symbol_usages(std::string_view text, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
