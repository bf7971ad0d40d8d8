#include "tests/support/TestFolder.h"

#include <filesystem>

#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/ui/Dialogs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::TestFolder;

using namespace modGeneral;
namespace fs = std::filesystem;
namespace ui = platform::ui;
namespace sys = platform::sys;

namespace {

std::string bytes_of(std::string const& path) { return sys::read_file(path).value_or("<missing>"); }

void put(std::string const& path, std::string const& bytes) { ASSERT_FALSE(sys::write_file(path, bytes).is_error()); }

// Records every box instead of showing it.
struct RecordedBoxes {
    std::vector<ui::DialogRequest> boxes;
    RecordedBoxes()
    {
        ui::set_dialog_script([this](ui::DialogRequest const& r) {
            boxes.push_back(r);
            return ui::DialogResult { ui::Answer::Ok, {} };
        });
    }
    ~RecordedBoxes() { ui::set_dialog_script({}); }
};

}

TEST(modGeneralFiles, ExistenceWithAndWithoutTrailingSlash)
{
    TestFolder dir;
    put(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "link");
    struct Case {
        std::string path;
        bool folder, file;
    } const cases[] = {
        { dir / "folder", true, true },
        { dir / "folder/", true, true },
        { dir / "link/", true, true },
        { dir / "file", false, true },
        { dir / "file/", false, false },
        { dir / "none", false, false },
        { dir / "none/", false, false },
        { "/", true, true },
        { "", false, false },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(fFolderExists(c.path), c.folder) << c.path;
        EXPECT_EQ(fFileExists(c.path), c.file) << c.path;
    }
}

static std::vector<std::string> g_created;

TEST(modGeneralFiles, CreateFolderPathCreatesEachLevelInOrder)
{
    TestFolder dir;
    g_created.clear();
    sys::set_file_fault([](sys::FileOperation op, std::string const& path) {
        if (op == sys::FileOperation::CreateFolder)
            g_created.push_back(path);
        return false;
    });
    CreateFolderPath(dir.path() + "/a/ b /c/");
    sys::set_file_fault(nullptr);
    EXPECT_EQ(g_created, (std::vector<std::string> { dir / "a", dir / "a/b", dir / "a/b/c" }))
        << "existing levels and the root are never created; blanks trimmed";
    EXPECT_TRUE(fFolderExists(dir / "a/b/c"));

    CreateFolderPath(dir.path() + "//x///y");
    EXPECT_TRUE(fFolderExists(dir / "x/y")) << "empty parts are skipped";

    put(dir / "blocker", "");
    CreateFolderPath(dir.path() + "/blocker/sub");
    EXPECT_FALSE(fFolderExists(dir / "blocker/sub")) << "a failure only shows as the folder missing";
    EXPECT_TRUE(fEnsureFolder(dir / "x/y", true));
    EXPECT_TRUE(fEnsureFolder(dir / "new/one/", true));
    RecordedBoxes boxes;
    EXPECT_FALSE(fEnsureFolder(dir / "blocker/sub", false));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(fEnsureFolder(dir / "blocker/sub", true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Δεν ήταν δυνατή η δημιουργία του φακέλου " + dir / "blocker/sub");
    EXPECT_EQ(boxes.boxes[0].icon, ui::Icon::Warning);
}

// A tree with read-only, hidden and locked-down entries, and a link that
// points outside it.
static void make_tree(TestFolder const& dir, std::string const& outside)
{
    fs::create_directories(dir / "tree/sub/deep");
    put(dir / "tree/plain.txt", "a");
    put(dir / "tree/.hidden", "b");
    put(dir / "tree/readonly.txt", "c");
    ::chmod((dir / "tree/readonly.txt").c_str(), 0444);
    put(dir / "tree/sub/deep/x", "d");
    put(dir / "tree/sub/stuck", "e");
    ::chmod((dir / "tree/sub/deep").c_str(), 0500);
    ::chmod((dir / "tree/sub").c_str(), 0500);
    fs::create_directory_symlink(outside, dir / "tree/sub/elsewhere");
}

TEST(modGeneralFiles, DeleteFolderRemovesEverythingButWhatCannotGo)
{
    TestFolder dir, outside;
    put(outside / "precious", "keep");
    make_tree(dir, outside.path());
    // Root may delete anything, so the one undeletable entry is a refusal put
    // in front of the file operations.
    sys::set_file_fault([](sys::FileOperation op, std::string const& path) {
        return op == sys::FileOperation::RemoveFile && path.ends_with("/sub/stuck");
    });
    RecordedBoxes boxes;
    DeleteFolder(dir / "tree/", true);
    sys::set_file_fault(nullptr);

    EXPECT_TRUE(fFileExists(dir / "tree/sub/stuck"));
    EXPECT_FALSE(fFileExists(dir / "tree/plain.txt"));
    EXPECT_FALSE(fFileExists(dir / "tree/.hidden"));
    EXPECT_FALSE(fFileExists(dir / "tree/readonly.txt"));
    EXPECT_FALSE(fFileExists(dir / "tree/sub/deep"));
    EXPECT_FALSE(fFileExists(dir / "tree/sub/elsewhere"));
    EXPECT_EQ(bytes_of(outside / "precious"), "keep") << "a link is removed, never followed";
    EXPECT_TRUE(fFolderExists(dir / "tree"));

    std::vector<std::string> texts;
    for (auto const& b : boxes.boxes) {
        texts.push_back(b.text);
        EXPECT_EQ(b.icon, ui::Icon::Error);
        EXPECT_EQ(b.title, "");
    }
    EXPECT_EQ(texts, (std::vector<std::string> {
                         "Δεν ήταν δυνατή η διαγραφή του αρχείου: " + dir / "tree/sub/stuck",
                         "Δεν ήταν δυνατή η διαγραφή του φακέλου: " + dir / "tree/sub",
                         "Δεν ήταν δυνατή η διαγραφή του φακέλου: " + dir / "tree/",
                     }));

    EXPECT_TRUE(fRemoveFolder(dir / "tree", false)) << "without the refusal the rest goes";
    EXPECT_TRUE(fRemoveFolder(dir / "never-there", false));
}

TEST(modGeneralFiles, DeleteFolderLeavesAnImmutableFileAndGoesOn)
{
    TestFolder dir;
    fs::create_directories(dir / "tree/a");
    put(dir / "tree/a/locked", "x");
    put(dir / "tree/a/free", "y");
    put(dir / "tree/z", "z");
    if (sys::run_and_capture({ "chattr", "+i", dir / "tree/a/locked" }, std::chrono::seconds(5)).value_or({}).exit_code != 0)
        GTEST_SKIP() << "this file system keeps no immutable flag";
    RecordedBoxes boxes;
    EXPECT_FALSE(fRemoveFolder(dir / "tree", false));
    EXPECT_TRUE(boxes.boxes.empty()) << "silent without showErrors";
    EXPECT_TRUE(fFileExists(dir / "tree/a/locked"));
    EXPECT_FALSE(fFileExists(dir / "tree/a/free"));
    EXPECT_FALSE(fFileExists(dir / "tree/z"));
    (void)sys::run_and_capture({ "chattr", "-i", dir / "tree/a/locked" }, std::chrono::seconds(5));
}

TEST(modGeneralFiles, TextFilesInCodePage1253)
{
    TestFolder dir;
    EXPECT_TRUE(fWriteTextFile(dir / "t.txt", "Γειά σου\r\nκόσμε"));
    EXPECT_EQ(bytes_of(dir / "t.txt"), "\xC3\xE5\xE9\xDC \xF3\xEF\xF5\r\n\xEA\xFC\xF3\xEC\xE5");
    EXPECT_EQ(fReadTextFile(dir / "t.txt"), "Γειά σου\r\nκόσμε");
    EXPECT_EQ(fReadTextFile(dir / "missing"), "");
    EXPECT_EQ(fReadTextFile(dir.path()), "");
    EXPECT_FALSE(fWriteTextFile(dir / "no/such/folder/f", "x"));

    // A link keeps pointing at the file it named; that file gets the text.
    fs::create_symlink(dir / "t.txt", dir / "link.txt");
    EXPECT_TRUE(fWriteTextFile(dir / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(bytes_of(dir / "t.txt"), "new");

    StringList lines = NewList();
    AddToList(lines, "127.0.0.1 localhost");
    AddToList(lines, "10.0.0.5 σχολείο.gr # joomla morvane");
    EXPECT_EQ(ListCount(lines), 2);
    EXPECT_EQ(lines[0], "");
    WriteTextLines(dir / "hosts", lines);
    EXPECT_EQ(bytes_of(dir / "hosts"), "127.0.0.1 localhost\r\n10.0.0.5 \xF3\xF7\xEF\xEB\xE5\xDF\xEF.gr # joomla morvane\r\n");
    WriteTextLines(dir / "hosts", lines, LineEnd::Lf);
    EXPECT_EQ(bytes_of(dir / "hosts").substr(0, 20), "127.0.0.1 localhost\n");
    WriteTextLines(dir / "empty", NewList());
    EXPECT_EQ(bytes_of(dir / "empty"), "");
}

TEST(modGeneralFiles, ReplaceInFileIgnoresCaseAndKeepsOtherBytes)
{
    TestFolder dir;
    std::string const file = dir / "httpd.conf";
    put(file, "ServerRoot \"%serverpath%\"\r\n# \xC1\xF0\xE1\xE8\xE7 \xFF\x81 \xE2\x82\xAC\r\nDocumentRoot %ServerPath%/htdocs\r\n");
    EXPECT_TRUE(fReplaceInFile(file, "%SERVERPATH%", "/opt/Web/apache"));
    EXPECT_EQ(bytes_of(file), "ServerRoot \"/opt/Web/apache\"\r\n# \xC1\xF0\xE1\xE8\xE7 \xFF\x81 \xE2\x82\xAC\r\nDocumentRoot /opt/Web/apache/htdocs\r\n")
        << "code page 1253, undefined and UTF-8 bytes all survive";
    EXPECT_TRUE(fReplaceInFile(file, "%domain%", "σχολείο"));
    put(file, "d=%DOMAIN%");
    EXPECT_TRUE(fReplaceInFile(file, "%domain%", "σχολείο"));
    EXPECT_EQ(bytes_of(file), "d=\xF3\xF7\xEF\xEB\xE5\xDF\xEF");

    EXPECT_TRUE(fReplaceInFile(dir / "missing.txt", "%A%", "b"));
    EXPECT_EQ(bytes_of(dir / "missing.txt"), "") << "a missing file is created empty";
}

TEST(modGeneralFiles, SmallHelpers)
{
    TestFolder dir;
    EXPECT_EQ(fGetShortPath(dir.path()), dir.path());
    EXPECT_EQ(fGetShortPath(dir / "none"), "");
    EXPECT_EQ(fTrimAtNul(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(fTrimAtNul("abc"), "abc");
    StringList broken;
    AddToList(broken, "x");
    EXPECT_EQ(broken, (StringList { "", "x" })) << "an empty vector is mended to the list shape";
    EXPECT_EQ(ListCount({}), 0);
}

TEST(modGeneralFiles, BrowseForFolder)
{
    std::vector<ui::DialogRequest> seen;
    std::string answer = "/srv/web";
    ui::set_dialog_script([&](ui::DialogRequest const& r) {
        seen.push_back(r);
        return ui::DialogResult { answer.empty() ? ui::Answer::Cancel : ui::Answer::Ok, answer };
    });
    EXPECT_EQ(fBrowseForFolder(), "/srv/web/");
    answer = "/srv/web/";
    EXPECT_EQ(fBrowseForFolder(), "/srv/web/");
    answer = "";
    EXPECT_EQ(fBrowseForFolder(), "");
    ui::set_dialog_script({});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, ui::DialogRequest::Kind::Folder);
    EXPECT_EQ(seen[0].title, "Αναζήτηση καταλόγου");
}
