#pragma once

// A fresh folder for one test under the system's temporary folder, removed
// when the object goes; optionally the system root (KIT_SYSROOT) of the test,
// so registry and system folders live there too.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace frontendtest {

class TestFolder {
public:
    enum class Root { No, Yes };
    explicit TestFolder(Root root = Root::No)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "parvik-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        if (root == Root::Yes) {
            std::filesystem::create_directories(m_path + "/etc");
            setenv("KIT_SYSROOT", m_path.c_str(), 1);
            m_root = true;
        }
    }
    ~TestFolder()
    {
        if (m_root)
            unsetenv("KIT_SYSROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(TestFolder const&) = delete;
    TestFolder& operator=(TestFolder const&) = delete;

    std::string const& path() const { return m_path; }
    std::string operator/(std::string const& relative) const { return m_path + "/" + relative; }

    void write(std::string const& relative, std::string const& bytes) const
    {
        auto target = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << bytes;
    }
    std::string read(std::string const& relative) const
    {
        std::ifstream in(m_path + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
    bool m_root = false;
};

}
