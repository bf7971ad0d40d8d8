#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/sys/FileVersion.h"
#include "platform/sys/Files.h"
#include "platform/sys/Library.h"

#include <gtest/gtest.h>

using testsupport::TestFolder;

using namespace platform::sys;

TEST(FileVersion, FromTheNoteOrTheLibraryName)
{
    EXPECT_EQ(file_version(VERSION_PROBE), "6.12");

    TestFolder dir;
    // An ELF file without our note: the library name tells.
    ASSERT_FALSE(copy_file("/bin/true", dir / "libengine.so.3.1.7").is_error());
    EXPECT_EQ(file_version(dir / "libengine.so.3.1.7"), "3.1");
    ASSERT_FALSE(copy_file("/bin/true", dir / "libmedia.so.08").is_error());
    EXPECT_EQ(file_version(dir / "libmedia.so.08"), "8.0");
    std::filesystem::create_symlink(dir / "libengine.so.3.1.7", dir / "libengine.so");
    EXPECT_EQ(file_version(dir / "libengine.so"), "3.1") << "a development link takes the real name";

    ASSERT_FALSE(copy_file("/bin/true", dir / "libx.so.1.beta").is_error());
    EXPECT_EQ(file_version(dir / "libx.so.1.beta"), "");
    EXPECT_EQ(file_version("/bin/true"), "");
    ASSERT_FALSE(write_file(dir / "libtext.so.2.2", "not an ELF file").is_error());
    EXPECT_EQ(file_version(dir / "libtext.so.2.2"), "");
    EXPECT_EQ(file_version(dir / "missing"), "");
    EXPECT_EQ(file_version(dir.path()), "");
}

TEST(FileVersion, DamagedElfHeadersGiveNothing)
{
    TestFolder dir;
    auto bytes = read_file(VERSION_PROBE).value();
    for (size_t cut : { size_t(5), size_t(64), bytes.size() / 2, bytes.size() - 10 }) {
        ASSERT_FALSE(write_file(dir / "cut", bytes.substr(0, cut)).is_error());
        EXPECT_NO_FATAL_FAILURE((void)file_version(dir / "cut"));
    }
    // Section header count pointing far past the end.
    std::string broken = bytes;
    broken[0x3C] = '\xFF';
    broken[0x3D] = '\x0F';
    ASSERT_FALSE(write_file(dir / "broken", broken).is_error());
    EXPECT_EQ(file_version(dir / "broken"), "");
}

TEST(Library, LoadsAndFindsSymbols)
{
    auto library = Library::load(SELFREG_MODULE);
    ASSERT_FALSE(library.is_error()) << library.error().message;
    using Entry = long (*)();
    auto registered = reinterpret_cast<Entry>(library.value().symbol("DllRegisterServer"));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(library.value().symbol("NoSuchEntry"), nullptr);
    EXPECT_TRUE(Library::load("/nonexistent/lib.so").is_error());
}
