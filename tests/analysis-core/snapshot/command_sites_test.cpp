// The normal form that pairs a frontend command name with a backend handler
// name across naming styles.
#include "snapshot/command_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corv::snapshot {
namespace {

TEST(NormalizeSymbolName, IgnoresCaseAndSeparators) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"getUserName", "getusername"},
        {"get_user_name", "getusername"},
        {"GetUserName", "getusername"},
        {"get-user-name", "getusername"},
        {"GET_USER_NAME", "getusername"},
        {"user2Name", "user2name"},
        {"user_v2", "userv2"},
        {"XMLParser", "xmlparser"},
        {"__", ""},
        {"--", ""},
        {"", ""},
        {"\u00c9cole_\u00dcber", "\u00e9cole\u00fcber"},
    };
    for (const auto& [name, normal] : cases) EXPECT_EQ(normalize_symbol_name(name), normal) << name;
}

}  // namespace
}  // namespace corv::snapshot
