// A file's whole content for tests that check what a program wrote.
#pragma once

#include <filesystem>
#include <string>

namespace corv::testing {

// The bytes as they are; "" when the file cannot be read.
std::string read_text(const std::filesystem::path& path);

}  // namespace corv::testing
