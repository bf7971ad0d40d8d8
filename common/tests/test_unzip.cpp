#include "common/CGUnzipFiles.h"
#include "common/modUnzip.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Unzip.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace modUnzip;

namespace {

std::string slurp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(fs::path const& path, std::string const& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

class Unzip : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::path(testsupport::make_current_test_folder()).parent_path();
        UnzipTotal = UnzipDone = UnzipStep = 0;
        UnzipLabel.clear();
        m_shown.clear();
        SetUnzipProgressDisplay([this](long done, long total) { m_shown.push_back(fUnzipProgressText(UnzipLabel, done, total)); m_percent.push_back(fUnzipPercent(done, total)); });
    }
    void TearDown() override
    {
        SetUnzipProgressDisplay({});
        platform::ui::set_dialog_script({});
        fs::remove_all(m_root);
    }

    // Zips the folder src into archive with the zip command (-r, folders stored).
    std::string zip_folder(fs::path const& src, std::string const& archive_name = "a.zip")
    {
        fs::path archive = m_root / archive_name;
        std::string command = "cd '" + src.string() + "' && zip -q -r '" + archive.string() + "' .";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return archive.string();
    }

    fs::path m_root;
    std::vector<std::string> m_shown;
    std::vector<int> m_percent;
};

}

TEST_F(Unzip, ProgressEveryStepEndsAtHundredPercent)
{
    fs::path src = m_root / "src";
    for (int i = 0; i < 250; ++i)
        spit(src / ("file" + std::to_string(i) + ".txt"), "entry " + std::to_string(i));
    std::string archive = zip_folder(src);

    EXPECT_EQ(fCountZipEntries(archive), 250);
    UnzipTotal = fCountZipEntries(archive);
    UnzipStep = 10;
    UnzipLabel = "Joomla!";
    EXPECT_TRUE(fUnzipTo(archive, (m_root / "site").string(), true));
    ASSERT_EQ(m_shown.size(), 25u);
    EXPECT_EQ(m_shown.front(), "Εξαγωγή αρχείων Joomla! (4%)");
    EXPECT_EQ(m_shown[6], "Εξαγωγή αρχείων Joomla! (28%)"); // 70 of 250
    EXPECT_EQ(m_shown.back(), "Εξαγωγή αρχείων Joomla! (100%)");
    EXPECT_EQ(slurp(m_root / "site/file249.txt"), "entry 249");
}

TEST_F(Unzip, CountBelowRealNumberNeverPassesHundredPercent)
{
    fs::path src = m_root / "src";
    for (int i = 0; i < 60; ++i)
        spit(src / "sub" / ("f" + std::to_string(i)), "x" + std::to_string(i));
    std::string archive = zip_folder(src); // 60 files and the folder "sub/"

    UnzipTotal = 25;
    UnzipStep = 10;
    EXPECT_TRUE(fUnzipTo(archive, (m_root / "out").string(), true));
    ASSERT_FALSE(m_percent.empty());
    for (int p : m_percent)
        EXPECT_LE(p, 100);
    EXPECT_EQ(m_percent.back(), 100);
    EXPECT_LE(UnzipDone, UnzipTotal + UnzipStep);

    // No total: no progress at all; a step of 0 counts as 1 instead of dividing by zero.
    m_percent.clear();
    UnzipTotal = 0;
    EXPECT_TRUE(fUnzipTo(archive, (m_root / "out2").string(), true));
    EXPECT_TRUE(m_percent.empty());
    UnzipTotal = 61;
    UnzipDone = 0;
    UnzipStep = 0;
    EXPECT_TRUE(fUnzipTo(archive, (m_root / "out3").string(), true));
    EXPECT_EQ(m_percent.size(), 61u);
}

TEST_F(Unzip, CreatesDestinationWithParentsAndOverwritesWithoutAsking)
{
    fs::path src = m_root / "src";
    spit(src / "configuration.php", "<?php new");
    spit(src / "images/logo.txt", "logo");
    fs::create_directories(src / "cache");
    std::string archive = zip_folder(src);

    fs::path dest = m_root / "htdocs" / "school" / "pupil";
    spit(dest / "configuration.php", "<?php old and longer");
    int asked = 0;
    platform::ui::set_dialog_script([&](platform::ui::DialogRequest const&) { ++asked; return platform::ui::DialogResult { platform::ui::Answer::No, {} }; });

    fs::remove_all(m_root / "htdocs" / "school");
    EXPECT_TRUE(fUnzipTo(archive, dest.string(), true));
    spit(dest / "configuration.php", "<?php old and longer");
    EXPECT_TRUE(fUnzipTo(archive, dest.string() + "/", true));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(slurp(dest / "configuration.php"), "<?php new");
    EXPECT_TRUE(fs::is_directory(dest / "cache"));
    EXPECT_EQ(slurp(dest / "images/logo.txt"), "logo");
}

TEST_F(Unzip, FailuresEndAsFalse)
{
    fs::path src = m_root / "src";
    spit(src / "a.txt", std::string(5000, 'a'));
    std::string archive = zip_folder(src);

    EXPECT_FALSE(fUnzipTo((m_root / "missing.zip").string(), (m_root / "d1").string(), true));
    EXPECT_FALSE(fUnzipTo(archive, (m_root / "not/there").string(), false));
    EXPECT_FALSE(fs::exists(m_root / "not"));
    spit(m_root / "blocker", "a file where the folder should go");
    EXPECT_FALSE(fUnzipTo(archive, (m_root / "blocker/dest").string(), true));

    std::string bytes = slurp(archive);
    spit(m_root / "truncated.zip", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(fUnzipTo((m_root / "truncated.zip").string(), (m_root / "d2").string(), true));
    std::string damaged = bytes;
    size_t data_start = 30 + uint8_t(bytes[26]) + 256 * uint8_t(bytes[27]) + uint8_t(bytes[28]) + 256 * uint8_t(bytes[29]);
    damaged[data_start + 2] = char(damaged[data_start + 2] ^ 0xFF); // inside the compressed data
    spit(m_root / "damaged.zip", damaged);
    EXPECT_FALSE(fUnzipTo((m_root / "damaged.zip").string(), (m_root / "d3").string(), true));

    CGUnzipFiles unzip;
    auto result = unzip.Unzip((m_root / "truncated.zip").string(), (m_root / "d4").string());
    ASSERT_FALSE(result.is_error());
    EXPECT_NE(result.value(), 0);
    EXPECT_EQ(unzip.ZipFileName(), (m_root / "truncated.zip").string());
    EXPECT_FALSE(unzip.GetLastMessage().empty()); // the reason, for the IT person
}

TEST(UnzipOptions, DefaultsAndFlagStorage)
{
    CGUnzipFiles unzip;
    EXPECT_FALSE(unzip.ExtractOnlyNewer());
    EXPECT_FALSE(unzip.PromptOverwrite());
    EXPECT_EQ(unzip.MessageLevel(), 2);
    EXPECT_EQ(unzip.ExtractList(), 0);
    EXPECT_TRUE(unzip.HonorDirectories());
    EXPECT_TRUE(unzip.OverWriteFiles());
    EXPECT_TRUE(unzip.CaseSensitive());
    EXPECT_EQ(unzip.Privilege(), 0);
    unzip.set_OverWriteFiles(false);
    unzip.set_Privilege(2);
    EXPECT_FALSE(unzip.OverWriteFiles());
    EXPECT_EQ(unzip.Privilege(), 2);
}

// Local headers written by hand: name, stored compressed size, then that many bytes.
static std::string local_header(std::string const& name, uint32_t compressed, size_t data_bytes, uint16_t extra = 0)
{
    std::string h = "PK\x03\x04";
    h += std::string(14, '\0');
    for (int i = 0; i < 4; ++i)
        h += char((compressed >> (8 * i)) & 0xFF); // compressed size at 18
    h += std::string(4, '\0');                     // size at 22
    h += char(name.size() & 0xFF);
    h += char(name.size() >> 8);
    h += char(extra & 0xFF);
    h += char(extra >> 8);
    return h + name + std::string(extra, 'e') + std::string(data_bytes, 'd');
}

struct CountCase {
    char const* label;
    std::string bytes;
    long expected;
};

class CountZipEntries : public ::testing::TestWithParam<CountCase> { };

TEST_P(CountZipEntries, WalksLocalHeaders)
{
    EXPECT_EQ(fCountZipEntriesIn(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, CountZipEntries,
    ::testing::Values(
        CountCase { "TwoFiles", local_header("a", 3, 3) + local_header("b", 5, 5) + "PK\x01\x02", 2 },
        CountCase { "FoldersAndEmptyFilesDoNotCount", local_header("d/", 0, 0) + local_header("d/e", 0, 0) + local_header("d/f", 2, 2, 7), 1 },
        CountCase { "SizeBeyondEndStopsWalk", local_header("a", 0xFFFFFFF0u, 10) + local_header("b", 1, 1), 1 },
        CountCase { "SizeIntoNextHeaderStopsWalk", local_header("a", 2, 40) + local_header("b", 1, 1), 1 },
        CountCase { "DescriptorSizesAfterDataEndEarly", local_header("a", 0, 9) + local_header("b", 1, 1), 0 },
        CountCase { "CutHeader", local_header("a", 1, 1) + std::string("PK\x03\x04\x14\0", 6), 1 },
        CountCase { "NotAnArchive", std::string("MZ\x90\0 program"), 0 },
        CountCase { "Empty", std::string(), 0 }),
    [](auto const& info) { return std::string(info.param.label); });

TEST_F(Unzip, CountOfMissingFileIsZeroAndOfRealArchiveCountsFilesOnly)
{
    EXPECT_EQ(fCountZipEntries((m_root / "missing.zip").string()), 0);
    EXPECT_EQ(fCountZipEntries(m_root.string()), 0);
    fs::path src = m_root / "src";
    spit(src / "one/a.txt", "a");
    spit(src / "one/empty.txt", "");
    spit(src / "b.txt", "b");
    EXPECT_EQ(fCountZipEntries(zip_folder(src)), 2);
}

TEST(UnzipCallbacks, PrintKeepsTextUpToNulAndTurnsLeadingLineFeedIntoCrLf)
{
    ASSERT_FALSE(VBUnzip("", "", 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0).is_error()); // resets the state
    EXPECT_EQ(UnzipPrintCallback("first", 5), 0);
    UnzipPrintCallback("\nsecond\0hidden", 14);
    UnzipPrintCallback("third and more", 5);
    EXPECT_EQ(UnzipPrintBuffer, "first\r\nsecondthird");
    EXPECT_EQ(UnzipLastMessage, UnzipPrintBuffer);
    CGUnzipFiles unzip;
    EXPECT_EQ(unzip.GetLastMessage(), "first\r\nsecondthird");
}

TEST(UnzipCallbacks, ListingLinesPutFieldsInTheirColumns)
{
    ASSERT_FALSE(VBUnzip("", "", 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0).is_error());
    platform::zip::EntryInfo info;
    info.name = "Φάκελος/" + std::string(60, 'n');
    info.size = 12345;
    info.month = 3;
    info.day = 7;
    info.year = 9;
    info.hour = 5;
    info.minute = 4;
    UnzipMessageCallback(info);
    info.name = "b.txt";
    info.hour = 23;
    UnzipMessageCallback(info);
    EXPECT_EQ(UnzipListCount, 2);

    std::string header = std::string("Filename:") + std::string(43, ' ') + "Size" + std::string(5, ' ') + "Date"
        + std::string(5, ' ') + "Time" + std::string(6, ' ') + "\r\n";
    std::string first_name = "Φάκελος/" + std::string(42, 'n'); // 50 characters
    std::string fields = "  12345" + std::string(2, ' ') + "03/07/09" + std::string(2, ' ') + " 5:04" + std::string(6, ' ') + "\r\n";
    std::string second = "b.txt" + std::string(45, ' ') + "  12345" + std::string(2, ' ') + "03/07/09" + std::string(2, ' ') + "23:04" + std::string(6, ' ') + "\r\n";
    EXPECT_EQ(UnzipListing, header + first_name + fields + second);
}

TEST_F(Unzip, PasswordPromptEmptyAnswerCancelsTheRest)
{
    fs::path src = m_root / "src";
    spit(src / "s1.txt", "one");
    spit(src / "s2.txt", "two");
    fs::path archive = m_root / "secret.zip";
    std::string command = "cd '" + src.string() + "' && zip -q -P secret '" + archive.string() + "' s1.txt s2.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<platform::ui::DialogRequest> asked;
    std::string answer = "";
    platform::ui::set_dialog_script([&](platform::ui::DialogRequest const& r) {
        asked.push_back(r);
        return platform::ui::DialogResult { platform::ui::Answer::Ok, answer };
    });
    EXPECT_FALSE(fUnzipTo(archive.string(), (m_root / "no").string(), true));
    ASSERT_EQ(asked.size(), 1u); // cancelled once, not asked again for s2.txt
    EXPECT_EQ(asked[0].kind, platform::ui::DialogRequest::Kind::Input);
    EXPECT_EQ(asked[0].text, "Please Enter The Password!");
    EXPECT_TRUE(UnzipPasswordCancelled);
}
