#include "tests/support/TestFolder.h"

#include <filesystem>

#include "common/modGeneral.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"

#include <gtest/gtest.h>

using testsupport::TestFolder;
using testsupport::ScopedEnv;

using namespace modGeneral;
namespace reg = platform::registry;

namespace {

std::string const kKey = "SOFTWARE\\Veltrano\\MorvaneJoomla";

struct RegistryFixture : testing::Test {
    TestFolder root;
    ScopedEnv sysroot { "KIT_SYSROOT", root.path() };
    ScopedEnv home { "MORVANE_TEST_HOME", "/home/pupil" };

    reg::Registry store(bool use64 = false)
    {
        return reg::Registry::open(reg::Root::LocalMachine, use64 ? reg::View::Bits64 : reg::View::Bits32).release_value();
    }
    void set(std::string const& name, reg::Value const& value)
    {
        ASSERT_FALSE(store().set_value(kKey, name, value, reg::Registry::CreateKey::Yes).is_error());
    }
};

}

TEST_F(RegistryFixture, ReadStringExpandsOnlyExpandableValues)
{
    set("Exp", reg::Value::expand_string("\"%MORVANE_TEST_HOME%/web\" %UNKNOWN_X% 100%"));
    set("Plain", reg::Value::string("\"%MORVANE_TEST_HOME%/web\""));
    set("Empty", reg::Value::string(""));
    set("Number", reg::Value::number(0x41));
    struct Case {
        char const* name;
        bool expand;
        std::string expected;
        bool found;
    } const cases[] = {
        { "Exp", true, "/home/pupil/web %UNKNOWN_X% 100%", true },
        { "Exp", false, "\"%MORVANE_TEST_HOME%/web\" %UNKNOWN_X% 100%", true },
        { "Plain", true, "\"%MORVANE_TEST_HOME%/web\"", true },
        { "Plain", false, "\"%MORVANE_TEST_HOME%/web\"", true },
        { "Empty", true, "", true },
        { "Number", false, "A", true },
        { "Missing", true, "", false },
    };
    for (auto const& c : cases) {
        RegValueFound = !c.found;
        EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, c.name, c.expand, false), c.expected) << c.name;
        EXPECT_EQ(RegValueFound, c.found) << c.name;
    }
    RegValueFound = true;
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\None", "Exp", true), "");
    EXPECT_FALSE(RegValueFound);
    EXPECT_EQ(fRegReadString(0x80000001u, kKey, "Plain", false), "") << "a root the kit does not keep";
}

TEST_F(RegistryFixture, ExpandEnvironmentStrings)
{
    ScopedEnv a("MORVANE_A", "1");
    EXPECT_EQ(fExpandEnvironmentStrings("%MORVANE_A%%MORVANE_A%"), "11");
    EXPECT_EQ(fExpandEnvironmentStrings("%NOPE_X%MORVANE_A%"), "%NOPE_X1") << "the closing % of an unknown name opens the next";
    EXPECT_EQ(fExpandEnvironmentStrings("50% off"), "50% off");
    EXPECT_EQ(fExpandEnvironmentStrings("%%"), "%%");
    EXPECT_EQ(fExpandEnvironmentStrings("%morvane_a%"), "1");
}

TEST_F(RegistryFixture, ReadDwordTakesExactlyFourBytes)
{
    set("Ten", reg::Value::number(10));
    set("Negative", reg::Value::number(0xFFFFFFFF));
    set("Short", reg::Value { reg::ValueType::Binary, {}, 0, "\x01\x02" });
    set("Long", reg::Value { reg::ValueType::Binary, {}, 0, std::string("\x01\x00\x00\x00\x00", 5) });
    set("Four", reg::Value { reg::ValueType::Binary, {}, 0, std::string("\x01\x01\x00\x00", 4) });
    set("TwoChars", reg::Value::string("ab"));
    set("ThreeChars", reg::Value::string("abc")); // "abc" and its NUL: four bytes, like the original
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Ten"), 10);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Negative"), -1);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Short"), 0);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Long"), 0);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Four"), 257);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "TwoChars"), 0);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "ThreeChars"), 0x00636261);
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "Missing"), 0);
}

TEST_F(RegistryFixture, WritesNeedTheKeyAndViewsStayApart)
{
    RegWriteString(HKEY_LOCAL_MACHINE, kKey, "Domain", "school.gr");
    RegWriteDword(HKEY_LOCAL_MACHINE, kKey, "restoreServices", 1);
    EXPECT_FALSE(store().key_exists(kKey).value()) << "a write never creates the key";

    RegCreateKeyPath(HKEY_LOCAL_MACHINE, " SOFTWARE \\Veltrano\\MorvaneJoomla\\");
    RegWriteString(HKEY_LOCAL_MACHINE, kKey, "Domain", "σχολείο.gr");
    RegWriteDword(HKEY_LOCAL_MACHINE, kKey, "restoreServices", -2);
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "domain", true), "σχολείο.gr");
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kKey, "restoreServices"), -2);
    EXPECT_EQ(store().read_value(kKey, "restoreServices").value()->type, reg::ValueType::Dword);

    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "Domain", true, true), "") << "the 64-bit view is another store";
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, kKey, true);
    RegWriteString(HKEY_LOCAL_MACHINE, kKey, "Domain", "other", true);
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "Domain", true, true), "other");
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "Domain", true, false), "σχολείο.gr");
    EXPECT_EQ(fRegReadString(HKEY_CLASSES_ROOT, kKey, "Domain", true), "");

    RegRemoveValue(HKEY_LOCAL_MACHINE, kKey, "Domain");
    RegRemoveValue(HKEY_LOCAL_MACHINE, kKey, "Domain");
    RegRemoveValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\None", "Domain");
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "Domain", true), "");
    RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrano");
    EXPECT_FALSE(store().key_exists(kKey).value());
}

TEST_F(RegistryFixture, DamagedStoreMakesHelpersFailAndIsKept)
{
    std::string const path = store().store_path();
    std::filesystem::create_directories(root.path() + "/var/lib/morvane/registry");
    std::string const damaged = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n\"Domain\"=\"scho";
    ASSERT_FALSE(platform::sys::write_file(path, damaged).is_error());
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kKey, "Domain", true), "");
    EXPECT_FALSE(RegValueFound);
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, kKey);
    RegWriteString(HKEY_LOCAL_MACHINE, kKey, "Domain", "x");
    RegRemoveValue(HKEY_LOCAL_MACHINE, kKey, "Domain");
    EXPECT_EQ(platform::sys::read_file(path).value(), damaged);
}
