#include "tests/support/TestFolder.h"

#include <filesystem>

#include "platform/sys/Files.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestFolder;

using namespace platform::sys;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

static std::vector<std::string> entries(std::string const& folder)
{
    std::vector<std::string> names;
    for (auto const& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicReplace, WritesTheFileWithExactlyTheModeAskedForWhateverTheUmask)
{
    TestFolder dir;
    std::string const file = dir / "hosts";
    mode_t old_umask = ::umask(0);
    ASSERT_FALSE(replace_file_atomically(file, "one\n").is_error());
    EXPECT_EQ(read_file(file).value(), "one\n");
    EXPECT_EQ(entry_info(file).mode, 0644u);
    ::chmod(file.c_str(), 0666);
    ASSERT_FALSE(replace_file_atomically(file, "two\n").is_error());
    EXPECT_EQ(read_file(file).value(), "two\n");
    EXPECT_EQ(entry_info(file).mode, 0644u) << "an old file's loose mode is not kept";
    ASSERT_FALSE(write_file(file, "three\n", 0600).is_error());
    EXPECT_EQ(entry_info(file).mode, 0600u);
    ::umask(old_umask);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "hosts" }) << "no temporary file left";
}

// A link planted where a file is written is replaced by the file; what it
// pointed to is never touched, at the target or at a temporary name.
TEST(AtomicReplace, APlantedLinkIsReplacedAndItsTargetUntouched)
{
    TestFolder dir;
    std::string const victim = dir / "victim";
    ASSERT_FALSE(write_file(victim, "precious\n", 0600).is_error());
    fs::create_symlink(victim, dir / "c.dat");
    ASSERT_FALSE(replace_file_atomically(dir / "c.dat", "new\n").is_error());
    EXPECT_EQ(read_file(victim).value(), "precious\n");
    EXPECT_EQ(entry_info(victim).mode, 0600u);
    EXPECT_FALSE(entry_info(dir / "c.dat").is_symlink);
    EXPECT_EQ(read_file(dir / "c.dat").value(), "new\n");

    // The old fixed temporary name of the cache writer.
    fs::create_symlink(victim, dir / "c.dat.new");
    ASSERT_FALSE(replace_file_atomically(dir / "c.dat", "newer\n").is_error());
    EXPECT_EQ(read_file(victim).value(), "precious\n");
}

TEST(AtomicReplace, AppendingWritesTheFileAnewAndNeverThroughALink)
{
    TestFolder dir;
    ASSERT_FALSE(append_file(dir / "vhosts.conf", "one\n").is_error());
    ASSERT_FALSE(append_file(dir / "vhosts.conf", "two\n").is_error());
    EXPECT_EQ(read_file(dir / "vhosts.conf").value(), "one\ntwo\n");
    ASSERT_FALSE(write_file(dir / "victim", "precious\n").is_error());
    fs::create_symlink(dir / "victim", dir / "linked.conf");
    ASSERT_FALSE(append_file(dir / "linked.conf", "more\n").is_error());
    EXPECT_EQ(read_file(dir / "victim").value(), "precious\n");
    EXPECT_EQ(read_file(dir / "linked.conf").value(), "more\n");
}

TEST(AtomicReplace, AProbeFileIsNeverOpenedWhenSomethingIsThere)
{
    TestFolder dir;
    std::string const victim = dir / "victim";
    ASSERT_FALSE(write_file(victim, "precious\n").is_error());
    fs::create_symlink(victim, dir / "probe");
    auto created = create_new_file(dir / "probe", "x");
    ASSERT_TRUE(created.is_error());
    EXPECT_EQ(created.error().code, EEXIST);
    EXPECT_EQ(read_file(victim).value(), "precious\n");
    ASSERT_FALSE(create_new_file(dir / "fresh", "x").is_error());
    EXPECT_EQ(entry_info(dir / "fresh").mode, 0600u);
}

TEST(AtomicReplace, StepsForDataThatArrivesInPieces)
{
    TestFolder dir;
    {
        auto file = AtomicFile::create(dir / "big", 0644);
        ASSERT_FALSE(file.is_error());
        ASSERT_FALSE(file.value().write("one ").is_error());
        ASSERT_FALSE(file.value().write("two").is_error());
        EXPECT_FALSE(fs::exists(dir / "big")) << "nothing at the target before the commit";
        ASSERT_FALSE(file.value().commit().is_error());
    }
    EXPECT_EQ(read_file(dir / "big").value(), "one two");
    {
        auto file = AtomicFile::create(dir / "big", 0644);
        ASSERT_FALSE(file.is_error());
        ASSERT_FALSE(file.value().write("half").is_error());
    } // abandoned
    EXPECT_EQ(read_file(dir / "big").value(), "one two");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "big" });
}

TEST(AtomicReplace, FailureLeavesTargetAndNoTemporary)
{
    TestFolder dir;
    fs::create_directory(dir / "folder");
    auto result = replace_file_atomically(dir / "folder", "x");
    EXPECT_TRUE(result.is_error());
    EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "folder" });
    EXPECT_TRUE(replace_file_atomically(dir / "missing/file", "x").is_error());

}

// A write that fails half-way (the file-size limit stops it, as a full disk
// would) leaves the old file and no temporary one.
TEST(AtomicReplace, WriteFailingHalfWayLeavesTheOldFile)
{
    TestFolder dir;
    std::string const file = dir / "hosts";
    ASSERT_FALSE(write_file(file, "old contents\n").is_error());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto result = replace_file_atomically(file, std::string(100000, 'x'));
        ::_exit(result.is_error() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    EXPECT_EQ(read_file(file).value(), "old contents\n");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "hosts" });
}

TEST(FileLock, ExclusiveExcludesAndSharedShares)
{
    TestFolder dir;
    std::string const store = dir / "store";
    {
        auto shared1 = FileLock::lock(store, FileLock::Mode::Shared, 0ms);
        ASSERT_FALSE(shared1.is_error());
        auto shared2 = FileLock::lock(store, FileLock::Mode::Shared, 0ms);
        EXPECT_FALSE(shared2.is_error());
        auto exclusive = FileLock::lock(store, FileLock::Mode::Exclusive, 0ms);
        ASSERT_TRUE(exclusive.is_error());
        EXPECT_EQ(exclusive.error().code, EWOULDBLOCK);
    }
    auto exclusive = FileLock::lock(store, FileLock::Mode::Exclusive, 0ms);
    EXPECT_FALSE(exclusive.is_error()) << "released when the holders went";
    EXPECT_TRUE(fs::exists(store + ".lock"));
}

TEST(FileLock, PrivateToItsOwnerAndNeverThroughALink)
{
    testsupport::TestFolder dir;
    std::string const store = dir / "store";
    ::umask(0);
    auto lock = FileLock::lock(store, FileLock::Mode::Shared, 0ms);
    ::umask(022);
    ASSERT_FALSE(lock.is_error());
    EXPECT_EQ(entry_info(store + ".lock").mode & 07777, 0600u) << "even at umask 000";

    // A lock file of an older version, with wider rights, is made private.
    ASSERT_FALSE(write_file(dir / "old.lock", "").is_error());
    ::chmod((dir / "old.lock").c_str(), 0644);
    ASSERT_FALSE(FileLock::lock(dir / "old", FileLock::Mode::Exclusive, 0ms).is_error());
    EXPECT_EQ(entry_info(dir / "old.lock").mode & 07777, 0600u);

    ASSERT_FALSE(write_file(dir / "target", "keep").is_error());
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "linked.lock").c_str()), 0);
    EXPECT_TRUE(FileLock::lock(dir / "linked", FileLock::Mode::Exclusive, 0ms).is_error());
    EXPECT_EQ(read_file(dir / "target").value(), "keep");
}

// A lock held through a descriptor that another user's program has (here a
// child that opened the file and then became the user nobody) ends the wait
// with an error after the bound, instead of hanging.
TEST(FileLock, AHeldLockEndsTheWaitAfterTheBound)
{
    testsupport::TestFolder dir;
    std::string const store = dir / "store";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        auto held = FileLock::lock(store, FileLock::Mode::Shared, 0ms);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        char byte = held.is_error() ? 'e' : 'k';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'k');

    auto const start = std::chrono::steady_clock::now();
    auto exclusive = FileLock::lock(store, FileLock::Mode::Exclusive, 300ms);
    auto const waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(exclusive.is_error());
    EXPECT_EQ(exclusive.error().code, ETIMEDOUT);
    EXPECT_GE(waited, 300ms);
    EXPECT_FALSE(FileLock::lock(store, FileLock::Mode::Shared, 0ms).is_error()) << "sharing is still possible";

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_FALSE(FileLock::lock(store, FileLock::Mode::Exclusive, 300ms).is_error()) << "free once the holder ended";
}

TEST(Files, EntryInfoAndFolders)
{
    TestFolder dir;
    EXPECT_EQ(entry_info(dir.path()).kind, EntryKind::Folder);
    EXPECT_EQ(entry_info(dir / "none").kind, EntryKind::Missing);
    ASSERT_FALSE(write_file(dir / "f", "abc").is_error());
    EXPECT_EQ(entry_info(dir / "f").kind, EntryKind::File);
    EXPECT_EQ(entry_info(dir / "f").size, 3u);
    fs::create_directory_symlink(dir.path(), dir / "link");
    auto link = entry_info(dir / "link");
    EXPECT_EQ(link.kind, EntryKind::Folder);
    EXPECT_TRUE(link.is_symlink);
    ASSERT_FALSE(remove_file(dir / "link").is_error()) << "the link goes, not its target";
    EXPECT_EQ(entry_info(dir / "f").kind, EntryKind::File);

    ASSERT_FALSE(create_folder(dir / "sub").is_error());
    ::chmod((dir / "sub").c_str(), 0);
    ASSERT_FALSE(make_writable(dir / "sub").is_error());
    struct stat st {};
    ::stat((dir / "sub").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0700, 0700u);
}

TEST(Files, APrivateFolderIsOnlyEverOneNoOtherAccountCanChange)
{
    TestFolder dir;
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_FALSE(make_private_folder(dir / "mine/").is_error());
    EXPECT_EQ(entry_info(dir / "mine").mode, 0700u);
    ::chmod((dir / "mine").c_str(), 0777);
    ASSERT_FALSE(make_private_folder(dir / "mine").is_error()) << "an own folder is made private again";
    EXPECT_EQ(entry_info(dir / "mine").mode, 0700u);

    // What another account could have put there, or could swap.
    fs::create_directory_symlink(dir / "mine", dir / "link");
    EXPECT_EQ(make_private_folder(dir / "link").error().code, EPERM);
    ASSERT_FALSE(write_file(dir / "file", "x").is_error());
    EXPECT_EQ(make_private_folder(dir / "file").error().code, EPERM);
    ASSERT_FALSE(create_folder(dir / "open").is_error());
    ::chmod((dir / "open").c_str(), 0777);
    EXPECT_EQ(make_private_folder(dir / "open/inner").error().code, EPERM);
    EXPECT_FALSE(fs::exists(dir / "open/inner")) << "nothing is made below a folder others may change";
    ::chmod((dir / "open").c_str(), 01777); // a sticky folder keeps its entries to their owners
    EXPECT_FALSE(make_private_folder(dir / "open/inner").is_error());
    if (::geteuid() == 0) {
        ASSERT_FALSE(create_folder(dir / "theirs").is_error());
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        EXPECT_EQ(make_private_folder(dir / "theirs").error().code, EPERM);
    }
}

TEST(Files, ModeAndGroupChangeThePathItselfNeverALinksTarget)
{
    TestFolder dir;
    ASSERT_FALSE(create_folder(dir / "site").is_error());
    ASSERT_FALSE(change_mode(dir / "site", 02770).is_error());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "site").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02770u);

    ASSERT_FALSE(write_file(dir / "target", "x").is_error());
    ::chmod((dir / "target").c_str(), 0600);
    fs::create_symlink(dir / "target", dir / "planted");
    EXPECT_TRUE(change_mode(dir / "planted", 0777).is_error());
    ASSERT_EQ(::stat((dir / "target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The group: root's own group, so any test account can ask for it.
    gid_t const before = st.st_gid;
    EXPECT_FALSE(change_group(dir / "site", "root").is_error());
    EXPECT_TRUE(change_group(dir / "planted", "root").is_error());
    ASSERT_EQ(::stat((dir / "target").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, before);
}

TEST(Files, FaultsCanBeInjected)
{
    TestFolder dir;
    set_file_fault([](FileOperation op, std::string const& path) {
        return op == FileOperation::RemoveFile && path.ends_with("/stuck");
    });
    ASSERT_FALSE(write_file(dir / "stuck", "").is_error());
    ASSERT_FALSE(write_file(dir / "free", "").is_error());
    EXPECT_TRUE(remove_file(dir / "stuck").is_error());
    EXPECT_FALSE(remove_file(dir / "free").is_error());
    set_file_fault(nullptr);
    EXPECT_FALSE(remove_file(dir / "stuck").is_error());
}

TEST(Files, ATreeGoesWholeAndNoLinkInItTakesWhatItNamesAlong)
{
    TestFolder dir;
    ASSERT_FALSE(create_folder(dir / "outside").is_error());
    ASSERT_FALSE(write_file(dir / "outside/keep", "x").is_error());
    fs::create_directories(dir / "tree/a/b/c");
    ASSERT_FALSE(write_file(dir / "tree/a/b/c/file", "x").is_error());
    ASSERT_FALSE(write_file(dir / "tree/top", "x").is_error());
    fs::create_directory_symlink(dir / "outside", dir / "tree/a/to-folder");
    fs::create_symlink(dir / "outside/keep", dir / "tree/a/b/to-file");

    ASSERT_FALSE(remove_tree(dir / "tree").is_error());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
    EXPECT_TRUE(fs::exists(dir / "outside/keep"));

    // The path itself a link to a folder: the link goes, the folder stays.
    fs::create_directory_symlink(dir / "outside", dir / "link");
    ASSERT_FALSE(remove_tree(dir / "link").is_error());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_TRUE(fs::exists(dir / "outside/keep"));

    ASSERT_FALSE(remove_tree(dir / "outside/keep").is_error()) << "a file on its own";
    EXPECT_FALSE(fs::exists(dir / "outside/keep"));
    EXPECT_FALSE(remove_tree(dir / "missing").is_error());
}
