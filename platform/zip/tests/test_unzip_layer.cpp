#include "platform/zip/Unzip.h"
#include "platform/zip/tests/ZipMaker.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::zip;
using ziptest::Entry;
using ziptest::make_zip;

namespace {

class UnzipLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::path(testsupport::make_current_test_folder()).parent_path();
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path root() const { return m_root; }
    std::string archive() const { return (m_root / "a.zip").string(); }

    int32_t extract(std::string const& zip, fs::path const& dest, UserFunctions* functions = nullptr, Options options = {})
    {
        options.zip_file_name = zip;
        options.extract_dir = dest.string();
        UserFunctions local;
        local.print = [this](char const* p, unsigned long n) { m_printed.append(p, n); return 0; };
        return Wiz_SingleEntryUnzip({}, {}, options, functions ? *functions : local);
    }

    // Every path below root except the archives themselves.
    std::vector<std::string> tree(fs::path const& under) const
    {
        std::vector<std::string> names;
        for (auto const& e : fs::recursive_directory_iterator(under))
            if (e.path().extension() != ".zip")
                names.push_back(fs::relative(e.path(), under).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    std::string m_printed;
};

std::string slurp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(fs::path const& path, std::string const& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

}

TEST_F(UnzipLayer, ExtractsFoldersFilesAndModesIntoNewDestination)
{
    ASSERT_TRUE(make_zip(archive(), {
        { "top.txt", "top" },
        { "empty/", "", Entry::Kind::Folder, 0755 },
        { "bin/", "", Entry::Kind::Folder, 0755 },
        { "bin/run", "#!/bin/sh\n", Entry::Kind::File, 0755 },
        { "deep/er/Αρχείο.txt", std::string(100000, 'x') },
        { "stored.bin", std::string("\0\1\2", 3), Entry::Kind::File, 0644, true },
    }));
    fs::path dest = root() / "new" / "parents" / "dest";
    EXPECT_EQ(extract(archive(), dest), Ok) << m_printed;

    EXPECT_EQ(tree(dest), (std::vector<std::string> { "bin", "bin/run", "deep", "deep/er", "deep/er/Αρχείο.txt", "empty", "stored.bin", "top.txt" }));
    EXPECT_EQ(slurp(dest / "deep/er/Αρχείο.txt"), std::string(100000, 'x'));
    EXPECT_EQ(slurp(dest / "stored.bin"), std::string("\0\1\2", 3));
    EXPECT_TRUE((fs::status(dest / "bin/run").permissions() & fs::perms::owner_exec) != fs::perms::none);
}

// The stored modes come out exactly (no umask applies), but never writable by
// group or others.
TEST_F(UnzipLayer, StoredModesNeverMakeFilesWritableByOthers)
{
    ASSERT_TRUE(make_zip(archive(), { { "open.sh", "#!/bin/sh\n", Entry::Kind::File, 0777 },
                                        { "plain.txt", "x", Entry::Kind::File, 0666 } }));
    fs::path dest = root() / "dest";
    mode_t old_umask = ::umask(0);
    EXPECT_EQ(extract(archive(), dest), Ok) << m_printed;
    ::umask(old_umask);
    EXPECT_EQ(fs::status(dest / "open.sh").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::status(dest / "plain.txt").permissions() & fs::perms::all, fs::perms(0644));
}

TEST_F(UnzipLayer, OverwritesExistingFilesAndReplacesPlantedLinksNotTheirTargets)
{
    ASSERT_TRUE(make_zip(archive(), { { "a.txt", "new" }, { "link.txt", "mine" } }));
    fs::path dest = root() / "dest";
    fs::create_directories(dest);
    spit(dest / "a.txt", "old old old");
    spit(root() / "outside.txt", "keep");
    fs::create_symlink(root() / "outside.txt", dest / "link.txt");

    EXPECT_EQ(extract(archive(), dest), Ok) << m_printed;
    EXPECT_EQ(slurp(dest / "a.txt"), "new");
    EXPECT_FALSE(fs::is_symlink(dest / "link.txt"));
    EXPECT_EQ(slurp(dest / "link.txt"), "mine");
    EXPECT_EQ(slurp(root() / "outside.txt"), "keep");

    // A folder where a file should go is reported, not emptied or replaced.
    ASSERT_TRUE(make_zip(archive(), { { "taken", "file" } }));
    fs::create_directories(dest / "taken" / "kept");
    EXPECT_EQ(extract(archive(), dest), Error);
    EXPECT_TRUE(fs::is_directory(dest / "taken" / "kept"));
    for (auto const& e : fs::directory_iterator(dest))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(UnzipLayer, WithoutOverwriteAsksThroughReplaceCallback)
{
    ASSERT_TRUE(make_zip(archive(), { { "a.txt", "new-a" }, { "b.txt", "new-b" }, { "c.txt", "new-c" } }));
    fs::path dest = root() / "dest";
    fs::create_directories(dest);
    for (auto name : { "a.txt", "b.txt", "c.txt" })
        spit(dest / name, "old");
    std::vector<std::string> asked;
    UserFunctions functions;
    functions.replace = [&](std::string_view name) {
        asked.emplace_back(name);
        return name == "a.txt" ? ReplaceYes : ReplaceNone;
    };
    Options options;
    options.overwrite_files = 0;
    options.prompt_to_overwrite = 1;
    EXPECT_EQ(extract(archive(), dest, &functions, options), Ok);
    EXPECT_EQ(asked, (std::vector<std::string> { "a.txt", "b.txt" })); // "none" stops the questions
    EXPECT_EQ(slurp(dest / "a.txt"), "new-a");
    EXPECT_EQ(slurp(dest / "b.txt"), "old");
    EXPECT_EQ(slurp(dest / "c.txt"), "old");
}

struct HostileName {
    char const* label;
    char const* name;
};

void PrintTo(HostileName const& h, std::ostream* out) { *out << '"' << h.name << '"'; }

class UnzipHostileNames : public UnzipLayer, public ::testing::WithParamInterface<HostileName> { };

TEST_P(UnzipHostileNames, RefusedWithNothingWrittenOutside)
{
    ASSERT_TRUE(make_zip(archive(), { { "good.txt", "fine" }, { GetParam().name, "evil" } }));
    fs::path dest = root() / "d1" / "d2";
    int32_t result = extract(archive(), dest);
    EXPECT_NE(result, Ok);
    EXPECT_NE(m_printed.find("refused"), std::string::npos) << m_printed;
    // The good entry still arrives; nothing else exists anywhere under root.
    EXPECT_EQ(tree(root()), (std::vector<std::string> { "d1", "d1/d2", "d1/d2/good.txt" }));
    EXPECT_FALSE(fs::exists("/tmp/evil-morvane"));
}

INSTANTIATE_TEST_SUITE_P(Names, UnzipHostileNames,
    ::testing::Values(
        HostileName { "DotDot", "../evil.txt" },
        HostileName { "DotDotDeep", "a/b/../../../evil.txt" },
        HostileName { "DotDotTwoUp", "../../evil.txt" },
        HostileName { "Absolute", "/tmp/evil-morvane" },
        HostileName { "Backslashes", "..\\..\\evil.txt" },
        HostileName { "MixedSlashes", "a\\..\\../evil.txt" },
        HostileName { "DriveLetter", "C:/evil.txt" },
        HostileName { "DriveBackslash", "C:\\evil.txt" },
        HostileName { "OnlyDots", "./." }),
    [](auto const& info) { return std::string(info.param.label); });

TEST_F(UnzipLayer, SymlinkEntriesAndPlantedFolderLinksAreRefused)
{
    fs::path outside = root() / "outside";
    fs::create_directories(outside);
    ASSERT_TRUE(make_zip(archive(), {
        { "sneaky", outside.string(), Entry::Kind::Symlink, 0777 },
        { "sneaky/payload.txt", "evil" },
        { "planted/payload.txt", "evil" },
        { "ok.txt", "ok" },
    }));
    fs::path dest = root() / "dest";
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "planted");

    EXPECT_NE(extract(archive(), dest), Ok);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::is_symlink(dest / "sneaky"));
    EXPECT_EQ(slurp(dest / "ok.txt"), "ok");
}

TEST_F(UnzipLayer, TruncatedAndCorruptArchivesFailWithoutCrashing)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back({ "f" + std::to_string(i) + ".txt", std::string(3000, char('a' + i % 26)) + std::to_string(i) });
    ASSERT_TRUE(make_zip(archive(), entries));
    std::string bytes = slurp(archive());

    fs::path broken = root() / "broken.zip";
    // Every cut of the file, in steps, fails (the end record goes first).
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
        spit(broken, bytes.substr(0, cut));
        EXPECT_NE(extract(broken.string(), root() / "cut"), Ok) << "cut at " << cut;
    }
    // Damaged bytes anywhere either fail or extract; they never crash or hang.
    for (size_t at = 0; at < bytes.size(); at += 53) {
        std::string damaged = bytes;
        damaged[at] = char(damaged[at] ^ 0x5A);
        spit(broken, damaged);
        extract(broken.string(), root() / "damaged");
    }
    // Damage inside one entry's compressed data is caught (CRC or inflate error).
    std::string damaged = bytes;
    damaged[100] = char(damaged[100] ^ 0xFF);
    spit(broken, damaged);
    EXPECT_NE(extract(broken.string(), root() / "crc"), Ok);
    // The broken entry leaves no half-written file behind.
    for (auto const& e : fs::directory_iterator(root() / "crc"))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(UnzipLayer, NotAnArchiveAndMissingFileAreNoZip)
{
    spit(root() / "text.zip", "this is not an archive at all, only some words");
    EXPECT_EQ(extract((root() / "text.zip").string(), root() / "x"), NoZip);
    EXPECT_EQ(extract((root() / "missing.zip").string(), root() / "x"), NoZip);
    EXPECT_EQ(extract(root().string(), root() / "x"), NoZip);
}

TEST_F(UnzipLayer, ExtractsPayloadBehindProgramStub)
{
    ASSERT_TRUE(make_zip(archive(), { { "inside/readme.txt", "payload" } }));
    std::string stub = "\x7f" "ELF pretend program\n" + std::string(4073, 'S');
    fs::path sfx = root() / "students";
    spit(sfx, stub + slurp(archive()));
    EXPECT_EQ(find_payload_offset(sfx.string()), int64_t(stub.size()));
    EXPECT_EQ(find_payload_offset(archive()), 0);
    EXPECT_EQ(extract(sfx.string(), root() / "out"), Ok) << m_printed;
    EXPECT_EQ(slurp(root() / "out/inside/readme.txt"), "payload");
}

TEST_F(UnzipLayer, CallbacksSeeEveryEntryAndServiceCanStop)
{
    ASSERT_TRUE(make_zip(archive(), { { "d/", "", Entry::Kind::Folder }, { "d/one.txt", "1111" }, { "two.txt", "22" }, { "three.txt", "333" } }));
    std::vector<std::string> served;
    std::vector<EntryInfo> listed;
    UserFunctions functions;
    functions.service = [&](std::string_view name, unsigned long) { served.emplace_back(name); return 0; };
    functions.message = [&](EntryInfo const& info) { listed.push_back(info); };

    Options list;
    list.extract_list = 1;
    EXPECT_EQ(extract(archive(), root() / "listed", &functions, list), Ok);
    EXPECT_FALSE(fs::exists(root() / "listed"));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].name, "d/one.txt");
    EXPECT_EQ(listed[1].size, 4u);
    EXPECT_LT(listed[1].year, 100u);
    EXPECT_EQ(functions.number_of_members, 4u);
    EXPECT_EQ(functions.total_size, 9u);

    served.clear();
    int calls = 0;
    functions.service = [&](std::string_view, unsigned long) { return ++calls == 3 ? 1 : 0; };
    EXPECT_EQ(extract(archive(), root() / "stopped", &functions), Cancelled);
    EXPECT_TRUE(fs::exists(root() / "stopped/d/one.txt"));
    EXPECT_FALSE(fs::exists(root() / "stopped/two.txt"));
    EXPECT_FALSE(fs::exists(root() / "stopped/three.txt"));
}

TEST_F(UnzipLayer, EncryptedEntriesUseThePasswordCallback)
{
    fs::path src = root() / "src";
    fs::create_directories(src);
    spit(src / "secret.txt", "hidden words");
    // The classic encryption checks a password against one byte of the
    // entry's header, so about one archive in 256 takes "wrong" as well:
    // make the archive again until unzip itself refuses "wrong" (exit 82).
    int refused = 0;
    for (int attempt = 0; attempt < 20 && refused != 82; ++attempt) {
        fs::remove(archive());
        std::string command = "cd '" + src.string() + "' && zip -q -P letmein '" + archive() + "' secret.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string check = "unzip -qq -t -P wrong '" + archive() + "' >/dev/null 2>&1";
        refused = WEXITSTATUS(std::system(check.c_str()));
    }
    ASSERT_EQ(refused, 82);

    int asked = 0;
    UserFunctions functions;
    functions.password = [&](char* buffer, int size, std::string_view, std::string_view name) {
        ++asked;
        EXPECT_EQ(name, "secret.txt");
        std::snprintf(buffer, size_t(size), "%s", asked == 1 ? "wrong" : "letmein");
        return 0;
    };
    EXPECT_EQ(extract(archive(), root() / "ok", &functions), Ok);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(slurp(root() / "ok/secret.txt"), "hidden words");

    functions.password = [](char*, int, std::string_view, std::string_view) { return 1; };
    EXPECT_NE(extract(archive(), root() / "skipped", &functions), Ok);
    EXPECT_FALSE(fs::exists(root() / "skipped/secret.txt"));
}

TEST(UnzipVersion, FillsRecordOnlyWithRightLength)
{
    VersionRecord record;
    EXPECT_EQ(UzpVersion2(record), Ok);
    EXPECT_STRNE(record.zlib_version, "");
    record.structlen = 60;
    EXPECT_EQ(UzpVersion2(record), BadParameter);
}

TEST_F(UnzipLayer, OptionsChangeWhatIsWritten)
{
    ASSERT_TRUE(make_zip(archive(), { { "deep/my file.txt", "new" }, { "other.txt", "new" } }));

    Options flat;
    flat.honor_directories = 0;
    flat.space_to_underscore = 1;
    EXPECT_EQ(extract(archive(), root() / "flat", nullptr, flat), Ok);
    EXPECT_EQ(tree(root() / "flat"), (std::vector<std::string> { "my_file.txt", "other.txt" }));

    Options test;
    test.test_zip = 1;
    EXPECT_EQ(extract(archive(), root() / "tested", nullptr, test), Ok);
    EXPECT_FALSE(fs::exists(root() / "tested"));

    // Freshen: only files already there, and only when the entry is newer.
    fs::path fresh = root() / "fresh";
    fs::create_directories(fresh / "deep");
    spit(fresh / "deep/my file.txt", "old");
    Options freshen;
    freshen.extract_newer = 1;
    fs::last_write_time(fresh / "deep/my file.txt", fs::file_time_type::clock::now() + std::chrono::hours(24));
    EXPECT_EQ(extract(archive(), fresh, nullptr, freshen), Ok);
    EXPECT_EQ(slurp(fresh / "deep/my file.txt"), "old"); // the file on disk is newer
    fs::last_write_time(fresh / "deep/my file.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    EXPECT_EQ(extract(archive(), fresh, nullptr, freshen), Ok);
    EXPECT_EQ(slurp(fresh / "deep/my file.txt"), "new");
    EXPECT_FALSE(fs::exists(fresh / "other.txt"));

    // No overwrite and no question: existing files stay, new ones arrive.
    spit(fresh / "deep/my file.txt", "mine");
    Options keep;
    keep.overwrite_files = 0;
    EXPECT_EQ(extract(archive(), fresh, nullptr, keep), Ok);
    EXPECT_EQ(slurp(fresh / "deep/my file.txt"), "mine");
    EXPECT_EQ(slurp(fresh / "other.txt"), "new");
}

// An archive that announces more than the destination's free space (a 4 MiB
// tmpfs, mounted in a mount namespace of the test's own, gone with it) is
// refused before anything is written, not even the destination folder; one
// that fits is extracted there.
TEST_F(UnzipLayer, AnArchiveLargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    ASSERT_TRUE(make_zip(archive(), { { "big/zeros.bin", std::string(8 << 20, '\0') }, { "small.txt", "hello" } }));
    std::string const fitting = (root() / "fits.zip").string();
    ASSERT_TRUE(make_zip(fitting, { { "site/index.php", std::string(100000, 'x') } }));
    fs::path const disk = root() / "disk";
    fs::create_directories(disk);

    // The child reports: result of the big archive, what it printed, what the
    // tmpfs held after it, then the result of the fitting one.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") != 0)
            ::_exit(77);
        std::string text = std::to_string(extract(archive(), disk / "site")) + "\n" + m_printed;
        for (auto const& e : fs::recursive_directory_iterator(disk))
            text += "written: " + e.path().string() + "\n";
        m_printed.clear();
        text += "fitting: " + std::to_string(extract(fitting, disk / "other")) + "\n";
        (void)!::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here (needs root)";
    EXPECT_EQ(text.substr(0, text.find('\n')), std::to_string(DiskError)) << text;
    EXPECT_NE(text.find("not enough free space in " + (disk / "site").string() + ": the archive unpacks to 8388613 bytes"),
        std::string::npos) << text;
    EXPECT_EQ(text.find("written: "), std::string::npos) << "nothing was written: " << text;
    EXPECT_NE(text.find("fitting: 0\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_empty(disk)) << "the tmpfs went with the namespace";
}
