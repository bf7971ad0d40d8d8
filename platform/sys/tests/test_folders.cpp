#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/sys/Files.h"
#include "platform/sys/Folders.h"

#include <gtest/gtest.h>

using testsupport::TestFolder;

using namespace platform::sys;
namespace fs = std::filesystem;

TEST(InsideFolder, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct Case {
        std::string name;
        std::optional<std::string> path;
    };
    for (auto const& c : std::vector<Case> {
             { "banner.gif", "banner.gif" },
             { "images/pic.gif", "images/pic.gif" },
             { "images\\icons\\a.gif", "images/icons/a.gif" },
             { "images\\\\.\\a.gif", "images/a.gif" },
             { "./x.css", "x.css" },
             { "a..b.gif", "a..b.gif" },
             { "", std::nullopt },
             { ".", std::nullopt },
             { "..", std::nullopt },
             { "../x", std::nullopt },
             { "a/..", std::nullopt },
             { "images/../../x", std::nullopt },
             { "..\\x", std::nullopt },
             { "/etc/passwd", std::nullopt },
             { "\\x", std::nullopt },
             { "C:\\x", std::nullopt },
             { "c:x", std::nullopt },
             { std::string("a\0b", 3), std::nullopt },
         })
        EXPECT_EQ(path_inside_folder(c.name), c.path) << "'" << c.name << "'";
    auto levels = levels_inside_folder("a\\b/./c/");
    ASSERT_TRUE(levels);
    EXPECT_EQ(*levels, (std::vector<std::string> { "a", "b", "c" }));
}

TEST(InsideFolder, MakesMissingParentsAndReplacesLinksInsteadOfFollowingThem)
{
    TestFolder dir;
    fs::create_directories(dir / "theme");
    fs::create_directories(dir / "outside");
    ASSERT_FALSE(write_file(dir / "outside/victim", "precious").is_error());
    // A link where a folder level should be, and one where the file goes.
    fs::create_directory_symlink(dir / "outside", dir / "theme/images");
    fs::create_symlink(dir / "outside/victim", dir / "theme/main.tpl");

    ASSERT_FALSE(write_file_inside(dir / "theme", "images\\victim", "bad").is_error());
    ASSERT_FALSE(write_file_inside(dir / "theme", "main.tpl", "<html>", Durability::NoSync).is_error());
    ASSERT_FALSE(write_file_inside(dir / "theme", "new/deep/x.css", "css").is_error());
    EXPECT_EQ(read_file(dir / "outside/victim").value(), "precious");
    EXPECT_FALSE(entry_info(dir / "theme/images").is_symlink);
    EXPECT_FALSE(entry_info(dir / "theme/main.tpl").is_symlink);
    EXPECT_EQ(read_file(dir / "theme/images/victim").value(), "bad");
    EXPECT_EQ(read_file(dir / "theme/main.tpl").value(), "<html>");
    EXPECT_EQ(read_file(dir / "theme/new/deep/x.css").value(), "css");

    EXPECT_TRUE(write_file_inside(dir / "theme", "../escaped", "x").is_error());
    EXPECT_FALSE(fs::exists(dir / "escaped"));
}

TEST(InsideFolder, CreateFolderPathMakesEveryLevel)
{
    TestFolder dir;
    ASSERT_FALSE(create_folder_path(dir / "a/b//c/").is_error());
    EXPECT_EQ(entry_info(dir / "a/b/c").kind, EntryKind::Folder);
    ASSERT_FALSE(write_file(dir / "file", "").is_error());
    EXPECT_TRUE(create_folder_path(dir / "file/sub").is_error());
}
