#include "tests/support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace testsupport {

std::string make_test_folder(std::string const& name)
{
    auto path = std::filesystem::path(MORVANE_BUILD_DIR) / "test-output" / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
    return path.string() + "/";
}

std::string make_current_test_folder()
{
    auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return make_test_folder(name);
}

}
