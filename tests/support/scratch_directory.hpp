#pragma once
// A fresh empty directory for each object, removed afterwards, and whole-file reads,
// for the tests of the result files.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace fsb::testing_support {

// Unique per object (the system picks the suffix), so that one test can hold
// several.
inline std::filesystem::path make_scratch_directory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "fsb_" + std::string(info->test_suite_name()) + "_" + info->name() + "_";
    std::replace(name.begin(), name.end(), '/', '_');  // parameterized tests name themselves with '/'
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
    return pattern;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of text without their line breaks; a last line without one
// counts too.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct scratch_directory {
    std::filesystem::path path = make_scratch_directory();
    ~scratch_directory() { std::filesystem::remove_all(path); }
    std::string read(const char* name) const { return read_file(path / name); }
    bool has(const char* name) const { return std::filesystem::exists(path / name); }
};

}  // namespace fsb::testing_support
