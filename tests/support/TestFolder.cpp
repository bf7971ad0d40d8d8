#include "tests/support/TestFolder.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The folder for the test output of this build tree: under the temporary
// folder, since the servers a test starts run as their own accounts (mysql,
// www-data) and must reach what it gives them wherever the checkout lies
// (/root is mode 0700). One per build tree and account, so that runs of
// other checkouts never meet; build/test-output points at it.
std::filesystem::path make_output_base()
{
    char const* tmp = std::getenv("TMPDIR");
    std::filesystem::path parent = tmp && *tmp ? tmp : "/tmp";
    auto tag = std::hash<std::string> {}(MORVANE_BUILD_DIR);
    char name[64];
    std::snprintf(name, sizeof name, "morvane-test-output-%u-%016zx", unsigned(::geteuid()), tag);
    auto base = parent / name;
    ::mkdir(base.c_str(), 0755);
    // Only a real folder of this account is used (the name is predictable).
    struct stat info {};
    if (::lstat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        std::string unique = (parent / "morvane-test-output-XXXXXX").string();
        if (!::mkdtemp(unique.data()))
            return std::filesystem::path(MORVANE_BUILD_DIR) / "test-output";
        base = unique;
    }
    ::chmod(base.c_str(), 0755);
    std::error_code ignored;
    auto link = std::filesystem::path(MORVANE_BUILD_DIR) / "test-output";
    if (!std::filesystem::is_symlink(link, ignored) || std::filesystem::read_symlink(link, ignored) != base) {
        std::filesystem::remove_all(link, ignored);
        std::filesystem::create_directory_symlink(base, link, ignored);
    }
    return base;
}

}

std::string test_output_folder()
{
    static std::string const base = make_output_base().string() + "/";
    return base;
}

std::string make_test_folder(std::string const& name)
{
    auto path = std::filesystem::path(test_output_folder()) / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
    return path.string() + "/";
}

static std::string current_test_name()
{
    auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "outside-a-test";
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

std::string make_current_test_folder() { return make_test_folder(current_test_name()); }

TestFolder::TestFolder(Root root)
{
    static std::atomic<int> serial { 0 };
    m_path = make_test_folder(current_test_name() + "/folder-" + std::to_string(serial++));
    m_path.pop_back();
    if (root == Root::Yes) {
        std::filesystem::create_directories(m_path + "/etc");
        ::setenv("KIT_SYSROOT", m_path.c_str(), 1);
        m_root = true;
    }
}

TestFolder::~TestFolder()
{
    if (m_root)
        ::unsetenv("KIT_SYSROOT");
    std::error_code ignored;
    // A test may have taken its own rights away from something inside.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TestFolder::write(std::string const& relative, std::string const& bytes) const
{
    auto target = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
}

std::string TestFolder::read(std::string const& relative) const
{
    std::ifstream in(m_path + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScopedEnv::ScopedEnv(std::string name, std::string const& value) : m_name(std::move(name))
{
    if (char const* v = std::getenv(m_name.c_str())) {
        m_had = true;
        m_old = v;
    }
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

}
