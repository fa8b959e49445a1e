/*
 * Indexes the dynamic invokes once, in the constructor, by site and by the literals of their
 * files; the queries afterwards only read.
 */
#include "findings/command_bridges/dynamic_invokes.h"

#include <unordered_set>

#include "snapshot/command_sites.h"

namespace corv::analyzer::findings {

DynamicInvokes::DynamicInvokes(const std::vector<snapshot::FileAnalysis>& files) {
    for (const snapshot::FileAnalysis& file : files) {
        // Literals of a file without dynamic invokes are never indexed, so they cannot tie a
        // handler to a call elsewhere.
        if (file.dynamic_command_calls.empty()) continue;
        std::vector<snapshot::LocationPair> file_sites;
        for (std::uint64_t line : file.dynamic_command_calls) {
            file_sites.emplace_back(file.path, line);
            // A set, so two dynamic invokes on one line count as one site.
            sites_.emplace(file.path, line);
        }
        std::unordered_set<std::string> forms;
        for (const snapshot::StringLiteral& literal : file.string_literals) {
            std::string form = snapshot::command_pairing_form(literal.value);
            // Literals sharing a form add the file's sites once, not once per literal.
            if (!forms.insert(form).second) continue;
            std::vector<snapshot::LocationPair>& sites = by_literal_[std::move(form)];
            sites.insert(sites.end(), file_sites.begin(), file_sites.end());
        }
    }
}

std::vector<snapshot::LocationPair> DynamicInvokes::sites_naming(const std::string& form) const {
    const auto found = by_literal_.find(form);
    return found == by_literal_.end() ? std::vector<snapshot::LocationPair>{} : found->second;
}

}  // namespace corv::analyzer::findings
