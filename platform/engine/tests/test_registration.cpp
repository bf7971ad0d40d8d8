#include "platform/registry/Registry.h"
#include "platform/sys/FileVersion.h"
#include "platform/sys/Library.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

struct LibraryCase {
    char const* name;
    char const* path;
    char const* class_id;
};

class SelfRegistration : public testing::TestWithParam<LibraryCase> { };

TEST_P(SelfRegistration, RecordsItsComponentsAndRemovesThem)
{
    auto const& c = GetParam();
    std::string root = testsupport::make_current_test_folder();
    setenv("KIT_SYSROOT", root.c_str(), 1);
    auto library = sys::Library::load(c.path);
    ASSERT_FALSE(library.is_error()) << library.error().message;
    using Entry = long (*)();
    auto do_register = reinterpret_cast<Entry>(library.value().symbol("DllRegisterServer"));
    auto do_unregister = reinterpret_cast<Entry>(library.value().symbol("DllUnregisterServer"));
    ASSERT_TRUE(do_register && do_unregister);

    EXPECT_EQ(do_register(), 0);
    auto registry = registry::Registry::open(registry::Root::ClassesRoot, registry::View::Bits32);
    ASSERT_FALSE(registry.is_error());
    auto server = registry.value().read_value(std::string("CLSID\\") + c.class_id + "\\InprocServer32", "");
    ASSERT_FALSE(server.is_error());
    ASSERT_TRUE(server.value());
    char resolved[4096];
    ASSERT_TRUE(realpath(c.path, resolved));
    EXPECT_EQ(server.value()->text, resolved);
    EXPECT_EQ(do_register(), 0) << "registering again is fine";

    EXPECT_EQ(do_unregister(), 0);
    EXPECT_FALSE(registry.value().key_exists(std::string("CLSID\\") + c.class_id).value_or(true));
    unsetenv("KIT_SYSROOT");
    EXPECT_EQ(sys::file_version(c.path), "6.5");
}

INSTANTIATE_TEST_SUITE_P(Libraries, SelfRegistration,
    testing::Values(LibraryCase { "Engine", ENGINE_LIBRARY, "{1A6C063F-6121-4E43-BDE7-936EE6F8110C}" },
        LibraryCase { "Sound", SOUND_LIBRARY, "{12F2311F-94FF-4E7E-AA4E-12246D69F6BF}" }),
    [](auto const& info) { return std::string(info.param.name); });

}
