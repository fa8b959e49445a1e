// Home, cache and current directories under different environments.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/directories.h"
#include "tests/support/scoped_env.h"

namespace corv::platform {
namespace {

using corv::testing::ScopedEnv;

// Reads the expected fallback straight from the password database. A missing entry or an empty
// directory gives no value, and home_dir has to agree. The result is copied because getpwuid
// returns storage that later calls may overwrite.
std::optional<std::string> password_home() {
    passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') return std::nullopt;
    return std::string(entry->pw_dir);
}

TEST(HomeDir, HomeVariableWhenSetAndNotEmpty) {
    ScopedEnv home("HOME", "/somewhere/home");
    EXPECT_EQ(home_dir(), "/somewhere/home");
}

TEST(HomeDir, EmptyOrUnsetHomeFallsBackToThePasswordDatabase) {
    {
        ScopedEnv home("HOME", "");
        EXPECT_EQ(home_dir(), password_home());
    }
    // The empty value's scope has ended by now, so the two overrides of HOME never overlap.
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(home_dir(), password_home());
}

TEST(UserCacheDir, FollowsXdgWhenAbsoluteElseHome) {
    // Pins the fallback, so that it is /h/.cache on any machine.
    ScopedEnv home("HOME", "/h");
    {
        ScopedEnv xdg("XDG_CACHE_HOME", "/x/cache");
        EXPECT_EQ(user_cache_dir(), "/x/cache");
    }
    {
        // A relative value is ignored, not resolved against the working directory.
        ScopedEnv xdg("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(user_cache_dir(), "/h/.cache");
    }
    {
        ScopedEnv xdg("XDG_CACHE_HOME", "");
        EXPECT_EQ(user_cache_dir(), "/h/.cache");
    }
    ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(user_cache_dir(), "/h/.cache");
}

TEST(CurrentDir, IsTheProcessWorkingDirectory) {
    auto dir = current_dir();
    // Fatal because the next line dereferences the result.
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(*dir, std::filesystem::current_path().string());
}

}  // namespace
}  // namespace corv::platform
