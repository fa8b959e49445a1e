// A file's or a descriptor's content for tests that check what a program wrote.
#pragma once

#include <filesystem>
#include <string>

namespace corv::testing {

// The bytes as they are; "" when the file cannot be read.
std::string read_text(const std::filesystem::path& path);

// What the descriptor gives until its end or an error; a non-blocking one
// stops as soon as it holds nothing more for now.
std::string read_descriptor(int fd);

}  // namespace corv::testing
