#include "TempFolder.h"

#include "platform/sys/Files.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(AtomicReplace, WritesNewFileAndKeepsTheTargetsMode)
{
    TempFolder dir;
    std::string const file = dir / "hosts";
    ASSERT_FALSE(replace_file_atomically(file, "one\n").is_error());
    EXPECT_EQ(read_file(file).value(), "one\n");
    ::chmod(file.c_str(), 0600);
    ASSERT_FALSE(replace_file_atomically(file, "two\n").is_error());
    EXPECT_EQ(read_file(file).value(), "two\n");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(dir.path), std::vector<std::string> { "hosts" }) << "no temporary file left";
}

TEST(AtomicReplace, FailureLeavesTargetAndNoTemporary)
{
    TempFolder dir;
    fs::create_directory(dir / "folder");
    auto result = replace_file_atomically(dir / "folder", "x");
    EXPECT_TRUE(result.is_error());
    EXPECT_EQ(entries(dir.path), std::vector<std::string> { "folder" });
    EXPECT_TRUE(replace_file_atomically(dir / "missing/file", "x").is_error());

}

// A write that fails half-way (the file-size limit stops it, as a full disk
// would) leaves the old file and no temporary one.
TEST(AtomicReplace, WriteFailingHalfWayLeavesTheOldFile)
{
    TempFolder dir;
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
    EXPECT_EQ(entries(dir.path), std::vector<std::string> { "hosts" });
}

TEST(FileLock, ExclusiveExcludesAndSharedShares)
{
    TempFolder dir;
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
    TempFolder dir;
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
    TempFolder dir;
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
    TempFolder dir;
    EXPECT_EQ(entry_info(dir.path).kind, EntryKind::Folder);
    EXPECT_EQ(entry_info(dir / "none").kind, EntryKind::Missing);
    ASSERT_FALSE(write_file(dir / "f", "abc").is_error());
    EXPECT_EQ(entry_info(dir / "f").kind, EntryKind::File);
    EXPECT_EQ(entry_info(dir / "f").size, 3u);
    fs::create_directory_symlink(dir.path, dir / "link");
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

TEST(Files, FaultsCanBeInjected)
{
    TempFolder dir;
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
