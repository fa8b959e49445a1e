/*
 * Feeds the physical lines of a Python text, in order, through one LinePass object whose members
 * carry what a later line depends on: an open docstring or string, open TYPE_CHECKING blocks, a
 * from-import waiting for its parenthesis, and decorators waiting for their definition. Each line
 * first passes the string filters, then loses its comment and updates the block stack, and only
 * then reaches the statement rules. Those write into the record, the used names and the local
 * symbols that the caller owns.
 */
#include "lang/python/line_pass.h"

#include <cstdint>
#include <optional>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/python/declarations.h"
#include "lang/python/decorators.h"
#include "lang/python/imports.h"
#include "lang/python/string_masking.h"

namespace corv::lang::python {

namespace {

// Counts occurrences that do not overlap. `part` must not be empty, since the search moves on by
// its length.
std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Holds references to the caller's settings and outputs, so these must outlive it. One object
// serves one text: `read` has to get every line once and in order, because its state starts empty
// and is never reset between texts.
class LinePass {
public:
    LinePass(const PythonSettings& settings, bool is_package_init, snapshot::FileAnalysis& record, UsedNames& uses,
             std::vector<snapshot::LocalSymbol>& locals)
        : settings_(settings), is_package_init_(is_package_init), record_(record), uses_(uses), locals_(locals) {}

    void read(std::string_view line, std::uint64_t number);

private:
    bool skips_docstring(std::string_view line);
    bool skips_string_line(std::string_view line);
    void read_statement(std::string_view statement, std::string_view line, std::uint64_t number,
                        std::size_t indentation);

    const PythonSettings& settings_;
    bool is_package_init_;
    snapshot::FileAnalysis& record_;
    UsedNames& uses_;
    std::vector<snapshot::LocalSymbol>& locals_;
    bool in_docstring_ = false;
    // A string that a statement line opens (`x = """`) and a later line
    // closes: the lines between are its text, not code.
    TripleQuoteMasker strings_;
    std::string masked_;  // the masker's output, not read
    // A stack with the innermost block last; an import counts as type-checking while it is not
    // empty.
    std::vector<std::size_t> type_checking_;  // indentation + 1 of each open block
    std::optional<PendingFromImport> pending_;
    DecoratorState decorators_;
};

bool LinePass::skips_docstring(std::string_view line) {
    if (in_docstring_) {
        if (text::contains_any(line, {"\"\"\"", "'''"})) in_docstring_ = false;
        return true;
    }
    const std::string_view stripped = text::trim_start(line);
    if (stripped.size() < 3 || !text::starts_with_any(stripped, {"\"\"\"", "'''"})) return false;
    // A line that opens and closes its docstring holds two marks and leaves the state closed; one
    // that only opens it holds a single mark, so the following lines are skipped until a closing
    // mark.
    in_docstring_ = count_of(stripped, "\"\"\"") + count_of(stripped, "'''") < 2;
    return true;
}

bool LinePass::skips_string_line(std::string_view line) {
    masked_.clear();
    // An open string is checked before docstrings: a line starting with triple quotes may be the
    // end of that string and must not open a docstring. The closing line is skipped whole.
    if (strings_.inside_string()) {
        strings_.mask_line(line, masked_);
        return true;
    }
    if (skips_docstring(line)) return true;
    // The line is still read as code; the masker sees it only to remember a string left open at
    // its end. Docstring lines never get here, so their quotes cannot open a string in the masker.
    strings_.mask_line(line, masked_);
    return false;
}

void LinePass::read(std::string_view line, std::uint64_t number) {
    if (skips_string_line(line)) return;
    const std::string_view code = text::trim_end(line.substr(0, line.find('#')));
    const std::size_t indentation = indentation_of(code);
    // Blank and comment-only lines close no block, whatever their indentation. An `if` at
    // indentation 4 is stored as 5: a line at 8 stays inside, while one at 4, such as its `else:`,
    // pops the block because 5 > 4.
    if (!text::trim(code).empty()) {
        while (!type_checking_.empty() && type_checking_.back() > indentation) type_checking_.pop_back();
    }
    const std::string_view statement = text::trim_start(code);
    if (statement.starts_with("if ") && statement.size() > 3 && statement.ends_with(':')) {
        // Drops "if " and the final colon, four characters in all, leaving just the condition.
        // Such a line reaches no other rule, whether or not it opens a block.
        if (text::contains(statement.substr(3, statement.size() - 4), "TYPE_CHECKING")) {
            type_checking_.push_back(indentation + 1);
        }
        return;
    }
    read_statement(statement, line, number, indentation);
}

void LinePass::read_statement(std::string_view statement, std::string_view line, std::uint64_t number,
                              std::size_t indentation) {
    // Blank lines return before the decorator rules, so a gap or a comment between a decorator and
    // its definition does not separate them.
    if (statement.empty()) {
        if (pending_ && read_continuation_line(statement, *pending_, settings_, record_)) pending_.reset();
        return;
    }
    const ImportPlace place{.line = number,
                            .is_type_checking = !type_checking_.empty(),
                            .is_lazy = indentation > 0,
                            .is_package_init = is_package_init_};
    if (statement.starts_with('@')) {
        read_decorator_line(statement, number, decorators_, uses_);
    } else if (pending_) {
        // Comes before the import and definition rules, so a line inside the parentheses is read
        // as names whatever it starts with.
        if (read_continuation_line(statement, *pending_, settings_, record_)) pending_.reset();
    } else if (statement.size() >= 7 && statement.starts_with("import ")) {
        read_import_line(statement, place, settings_, record_);
    } else if (statement.starts_with("from ") && text::contains(statement, " import ")) {
        pending_ = read_from_import_line(statement, place, settings_, record_);
    } else {
        record_callback_reference(statement, uses_);
        const DeclarationPlace declaration{.physical_line = line, .line = number, .indentation = indentation};
        if (statement.starts_with("class ")) {
            read_class_line(statement, declaration, locals_, record_, uses_);
            hand_over_to_class(number, decorators_, record_);
        } else if (statement.starts_with("async def ") || statement.starts_with("def ")) {
            if (std::optional<std::string_view> name = read_function_line(statement, declaration, locals_, record_)) {
                hand_over_to_function(*name, number, decorators_, record_, uses_);
            } else {
                // No function name was read, so the collected decorators are dropped and cannot
                // attach to a later definition.
                decorators_ = DecoratorState{};
            }
        } else {
            end_decorators_at_statement(decorators_);
        }
    }
}

}  // namespace

// Counts characters, not bytes: two tabs and a space give 3, and a no-break space, two bytes in
// UTF-8, adds one. ASCII is tested directly; other characters are decoded, which also moves `at`
// forward.
std::size_t indentation_of(std::string_view code) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < code.size();) {
        if (static_cast<unsigned char>(code[at]) < 0x80) {
            if (code[at] != ' ' && code[at] != '\t' && !text::is_white_space(static_cast<char32_t>(code[at]))) break;
            ++at;
        } else if (!text::is_white_space(text::decode_next(code, at))) {
            break;
        }
        ++count;
    }
    return count;
}

void run_line_pass(std::string_view text, const PythonSettings& settings, bool is_package_init,
                   snapshot::FileAnalysis& record, UsedNames& uses, std::vector<snapshot::LocalSymbol>& locals) {
    LinePass pass(settings, is_package_init, record, uses, locals);
    std::uint64_t number = 0;
    // Line numbers start at 1 and also count the lines the pass skips. A final newline adds no
    // empty last line, and the "\r" of a Windows line ending is removed before the rules see the
    // line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        pass.read(line, ++number);
        start = end + 1;
    }
}

}  // namespace corv::lang::python
