// Frontend invokes whose command is not a literal (`invoke(name, ...)`):
// which handler they call the code decides at run time. A handler whose
// name a string literal of such a call's file holds may be the one called
// (`const commands = ['save', 'load']; invoke(commands[i])`); any other
// handler is only not seen called while such calls exist.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "snapshot/bridges.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

class DynamicInvokes {
public:
    explicit DynamicInvokes(const std::vector<snapshot::FileAnalysis>& files);

    std::size_t count() const { return sites_.size(); }
    bool is_dynamic_site(const snapshot::LocationPair& site) const { return sites_.contains(site); }

    // The dynamic invoke sites of the files holding a string literal whose
    // pairing form (`snapshot::command_pairing_form`) is `form`, in file
    // order.
    std::vector<snapshot::LocationPair> sites_naming(const std::string& form) const;

private:
    std::set<snapshot::LocationPair> sites_;
    // Pairing form of a literal -> the dynamic sites of the files holding it.
    std::unordered_map<std::string, std::vector<snapshot::LocationPair>> by_literal_;
};

}  // namespace corv::analyzer::findings
