#include "discover/ignore_name_index.h"

#include <algorithm>

namespace corv::analyzer {

namespace {

// Longest literal start a pattern is filed under: a lookup tries every
// start of the name up to this length.
constexpr std::size_t kKeyLength = 8;

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using Step = IgnoreGlobStep;

// The end of the class opened at `open` (the index just past its "]"), or
// npos when it is never closed. "[:name:]" members and escapes are stepped
// over as git reads them.
std::size_t class_end(std::string_view glob, std::size_t open) {
    std::size_t i = open + 1;
    if (i < glob.size() && (glob[i] == '!' || glob[i] == '^')) ++i;
    if (i < glob.size() && glob[i] == ']') ++i;
    while (i < glob.size() && glob[i] != ']') {
        if (glob[i] == '\\') {
            i += 2;
        } else if (glob.compare(i, 2, "[:") == 0) {
            const std::size_t close = glob.find(":]", i + 2);
            i = close == std::string_view::npos ? glob.size() : close + 2;
        } else {
            ++i;
        }
    }
    return i < glob.size() ? i + 1 : std::string_view::npos;
}

std::vector<Step> steps_of(std::string_view glob) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < glob.size();) {
        const char c = glob[i];
        if (c == '*') {
            if (steps.empty() || steps.back().kind != Step::any_run) steps.push_back({Step::any_run});
            ++i;
        } else if (c == '?') {
            steps.push_back({Step::any_byte});
            ++i;
        } else if (c == '[') {
            const std::size_t end = class_end(glob, i);
            if (end == std::string_view::npos) {
                // An unclosed class: whatever git makes of it, any tail covers it.
                steps.push_back({Step::any_run});
                break;
            }
            steps.push_back({Step::any_byte});
            i = end;
        } else if (c == '\\' && i + 1 < glob.size()) {
            steps.push_back({Step::literal, glob[i + 1]});
            i += 2;
        } else {
            steps.push_back({Step::literal, c});
            ++i;
        }
    }
    return steps;
}

// Whole-name match, linear in name times glob at worst: a run retries from
// the last one only, never from every earlier one.
bool steps_match(const std::vector<Step>& steps, std::string_view name) {
    std::size_t s = 0, n = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        if (s < steps.size() && steps[s].kind == Step::any_run) {
            star = s++;
            star_name = n;
        } else if (s < steps.size() &&
                   (steps[s].kind == Step::any_byte || steps[s].byte == name[n])) {
            ++s;
            ++n;
        } else if (star != std::string_view::npos) {
            s = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (s < steps.size() && steps[s].kind == Step::any_run) ++s;
    return s == steps.size();
}

// The literal bytes a glob starts with.
std::string literal_start(std::string_view glob) {
    std::string start;
    for (std::size_t i = 0; i < glob.size() && start.size() < kKeyLength; ++i) {
        const char c = glob[i];
        if (c == '*' || c == '?' || c == '[') break;
        if (c == '\\') {
            if (++i == glob.size()) break;
            start += glob[i];
        } else {
            start += c;
        }
    }
    return start;
}

}  // namespace

void IgnoreNameIndex::add_patterns(std::string_view file_text) {
    if (file_text.starts_with("\xEF\xBB\xBF")) file_text.remove_prefix(3);
    while (!file_text.empty()) {
        const std::size_t end = std::min(file_text.find('\n'), file_text.size());
        add_pattern(file_text.substr(0, end));
        file_text.remove_prefix(std::min(end + 1, file_text.size()));
    }
}

void IgnoreNameIndex::add_pattern(std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == '!') return;
    // Trailing blanks are cut or kept by rules of their own (escapes, a
    // carriage return): any tail covers every reading.
    std::string pattern(line);
    bool open_tail = false;
    while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\t' || pattern.back() == '\r')) {
        pattern.pop_back();
        open_tail = true;
    }
    if (open_tail) {
        while (!pattern.empty() && pattern.back() == '\\') pattern.pop_back();
        pattern += '*';
    }
    if (pattern.empty()) return;
    if (pattern.back() == '/') pattern.pop_back();
    // A pattern holding a slash matches whole paths, one without matches
    // names; either way the entry it hits ends with its last component.
    std::string last = pattern.substr(pattern.find_last_of('/') == std::string::npos ? 0
                                                                                     : pattern.find_last_of('/') + 1);
    if (last.empty()) last = "*";
    if (ignore_case_) std::transform(last.begin(), last.end(), last.begin(), fold);
    by_start_[literal_start(last)].push_back(static_cast<std::uint32_t>(steps_.size()));
    steps_.push_back(steps_of(last));
}

bool IgnoreNameIndex::may_match(std::string_view name) const {
    std::string folded(name);
    if (ignore_case_) std::transform(folded.begin(), folded.end(), folded.begin(), fold);
    const std::string_view key_source = folded;
    for (std::size_t length = 0; length <= std::min(kKeyLength, key_source.size()); ++length) {
        const auto found = by_start_.find(std::string(key_source.substr(0, length)));
        if (found == by_start_.end()) continue;
        for (const std::uint32_t id : found->second) {
            if (steps_match(steps_[id], folded)) return true;
        }
    }
    return false;
}

}  // namespace corv::analyzer
