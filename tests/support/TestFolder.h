#pragma once

// The one test-folder helper: every test writes under the build tree's test
// output (a folder of the build tree's own under the temporary folder, that
// the servers' accounts can reach; build/test-output points at it), in a
// folder named after the running GoogleTest case.

#include <string>

namespace testsupport {

// The test output of this build tree, ending in "/".
std::string test_output_folder();

// Where a test may write: a fresh folder under the build tree's test output,
// ending in "/".
std::string make_test_folder(std::string const& name);

// The same, named after the running GoogleTest case ("Suite_Case", with the
// "/" of parameterised names turned into "_").
std::string make_current_test_folder();

// A fresh folder of the running case for the life of the object (several in
// one case each get their own), removed when it goes. With Root::Yes it is
// also the kit's system root (KIT_SYSROOT, with an empty etc/) until then.
class TestFolder {
public:
    enum class Root { No, Yes };
    explicit TestFolder(Root root = Root::No);
    ~TestFolder();
    TestFolder(TestFolder const&) = delete;
    TestFolder& operator=(TestFolder const&) = delete;

    // Without a trailing "/".
    std::string const& path() const { return m_path; }
    std::string operator/(std::string const& relative) const { return m_path + "/" + relative; }

    // Writes a file below the folder (its folders made first); reads one ("" when missing).
    void write(std::string const& relative, std::string const& bytes) const;
    std::string read(std::string const& relative) const;

private:
    std::string m_path;
    bool m_root = false;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::string const& value);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

}
