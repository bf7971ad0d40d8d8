// The content download: c.dat and ethemes.dat, the marked download section,
// and the refresh against a content server on the loopback interface.
#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/net/modBase64.h"
#include "frontend/net/modContent.h"
#include "platform/http/Base64.h"
#include "platform/http/tests/LoopbackServer.h"
#include "tests/support/HostileServer.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <map>

using namespace modContent;
using httptest::LoopbackServer;
using httptest::Reply;

namespace {

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string int32_le(std::int32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return out;
}

struct CutCase {
    char const* name;
    char const* text;
    char const* rest;
    char const* part;
};

class CutMarkedBlockCases : public testing::TestWithParam<CutCase> { };

TEST_P(CutMarkedBlockCases, RemovesThePartWithItsMarkers)
{
    std::string part = "stale";
    EXPECT_EQ(CutMarkedBlock(GetParam().text, "<!-- DOWNLOAD_START", "DOWNLOAD_END -->", part), GetParam().rest);
    EXPECT_EQ(part, GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CutMarkedBlockCases,
    testing::Values(CutCase { "NoStart", "<p>x</p>DOWNLOAD_END -->", "<p>x</p>DOWNLOAD_END -->", "" },
        CutCase { "NoEnd", "<p>x</p><!-- DOWNLOAD_START a|b", "<p>x</p><!-- DOWNLOAD_START a|b", "" },
        CutCase { "EndOnlyBeforeStart", "DOWNLOAD_END --><!-- DOWNLOAD_START", "DOWNLOAD_END --><!-- DOWNLOAD_START", "" },
        CutCase { "Marked", "<p>x</p><!-- DOWNLOAD_START\r\na|b\r\nDOWNLOAD_END --><p>y</p>", "<p>x</p><p>y</p>",
            "<!-- DOWNLOAD_START\r\na|b\r\nDOWNLOAD_END -->" },
        CutCase { "MarkersIgnoreCase", "a<!-- download_start x Download_End -->b", "ab",
            "<!-- download_start x Download_End -->" },
        CutCase { "EveryCopyOfThePartGoes", "<!-- DOWNLOAD_START x DOWNLOAD_END -->1<!-- download_start X download_end -->2",
            "12", "<!-- DOWNLOAD_START x DOWNLOAD_END -->" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ContentCache, FormatAndParse)
{
    EXPECT_EQ(fFormatContentCache(3, "<b>x</b>"), "3|PGI+eDwvYj4=");
    auto cache = fParseContentCache("3|PGI+eDwvYj4=");
    EXPECT_TRUE(cache.valid);
    EXPECT_EQ(cache.version, 3);
    EXPECT_EQ(cache.blockBytes, "<b>x</b>");

    std::string greek = "\xC3\xE5\xE9\xDC \xF3\xEF\xF5"; // code page 1253 bytes go through as they are
    EXPECT_EQ(fParseContentCache(fFormatContentCache(12, greek)).blockBytes, greek);

    struct Case {
        char const* file;
        bool valid;
        std::int32_t version;
    };
    for (auto [file, valid, version] : { Case { "abc|PGI+", true, 0 }, Case { "99999999999|PGI+", true, 0 },
             Case { "7|", true, 7 }, Case { "3", false, 0 }, Case { "3|a|b", false, 0 }, Case { "", false, 0 } }) {
        auto parsed = fParseContentCache(file);
        EXPECT_EQ(parsed.valid, valid) << file;
        EXPECT_EQ(parsed.version, version) << file;
    }
}

TEST(Base64, StandardAlphabetAndCodePageText)
{
    for (auto [plain, encoded] : std::map<std::string, std::string> { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" },
             { "foo", "Zm9v" }, { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" } }) {
        EXPECT_EQ(platform::base64::encode(plain), encoded);
        EXPECT_EQ(platform::base64::decode(encoded), plain);
    }
    EXPECT_EQ(platform::base64::encode("\xFB\xFF"), "+/8=");
    EXPECT_EQ(platform::base64::decode("Zm9v\r\nYmFy"), "foobar"); // a line break is skipped
    // modBase64 works on the text's code page bytes: "Α" is one byte, 0xC1.
    EXPECT_EQ(modBase64::Encode("Α"), "wQ==");
    EXPECT_EQ(modBase64::Decode("wQ=="), "Α");
}

TEST(ExtraFiles, RecordsRoundTrip)
{
    std::vector<ExtraFile> files { { "banner.gif", std::string("GIF89a\0;", 8) }, { "images\\logo.png", std::string("\x89PNG\0", 5) } };
    std::string archive;
    for (auto const& file : files)
        archive += fFormatExtraFile(file);
    EXPECT_EQ(archive.substr(0, 8), int32_le(10) + int32_le(8));
    auto parsed = fParseExtraFiles(archive);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].name, "banner.gif");
    EXPECT_EQ(parsed[0].data, files[0].data);
    EXPECT_EQ(parsed[1].name, "images\\logo.png");
    EXPECT_EQ(parsed[1].data, files[1].data);
}

TEST(ExtraFiles, DamagedRecordsStopTheReadingWithoutAPartialRecord)
{
    std::string good = fFormatExtraFile({ "a.txt", "aaa" });
    struct Case {
        char const* name;
        std::string archive;
    };
    for (auto const& [name, archive] : std::vector<Case> {
             { "NegativeNameLength", good + int32_le(-1) + int32_le(3) + "abc" },
             { "NegativeDataLength", good + int32_le(1) + int32_le(-5) + "x" },
             { "DataPastTheEnd", good + int32_le(1) + int32_le(100) + "x" + "short" },
             { "HugeLengths", good + int32_le(INT32_MAX) + int32_le(INT32_MAX) + "x" },
             { "HeaderCutShort", good + int32_le(1) + "\x02" },
         }) {
        auto parsed = fParseExtraFiles(archive);
        ASSERT_EQ(parsed.size(), 1u) << name;
        EXPECT_EQ(parsed[0].name, "a.txt") << name;
    }
    EXPECT_TRUE(fParseExtraFiles("").empty());
}

// A content server with a version, a block, an internet answer and files.
class ContentDownload : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(testsupport::make_current_test_folder()).parent_path();
        std::filesystem::create_directories(m_folder / "theme" / "images");
        m_server = std::make_unique<LoopbackServer>([this](auto const& request) { return answer(request); });
        m_settings = { m_folder.string() + "/", "http://127.0.0.1:" + std::to_string(m_server->port()) };
    }
    void TearDown() override
    {
        m_server.reset();
        std::filesystem::remove_all(m_folder);
    }

    Reply answer(httptest::ReceivedRequest const& request)
    {
        if (request.target == "/jmorvane/c.php" && request.body == "a=check")
            return { 200, "OK", check_answer };
        if (request.target == "/jmorvane/c.php" && request.body == "a=get")
            return { 200, "OK", "OK" + block };
        if (request.target == "/internet.php")
            return { 200, "OK", internet_answer };
        if (auto it = files.find(request.target); it != files.end())
            return { 200, "OK", it->second };
        return { 404, "Not Found", "" };
    }

    std::string url(std::string const& path) const { return m_server->url(path); }
    std::string cache() const { return read_file(m_folder / "c.dat"); }
    std::filesystem::path archive_path() const { return m_folder / "ethemes.dat"; }
    std::string theme() const { return (m_folder / "theme").string(); }
    int requests_with(std::string const& body) const
    {
        int count = 0;
        for (auto const& request : m_server->requests())
            count += request.body == body;
        return count;
    }

    std::string check_answer = "OK3";
    std::string block = "<p>news</p>";
    std::string internet_answer = "OK";
    std::map<std::string, std::string> files;

    std::filesystem::path m_folder;
    std::unique_ptr<LoopbackServer> m_server;
    ContentSettings m_settings;
};

TEST_F(ContentDownload, FirstRefreshWritesTheCacheAndTheBlockLoads)
{
    ContentState state;
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.ContentVersion, 0);
    RefreshContent(m_settings, state);
    EXPECT_EQ(cache(), "3|" + platform::base64::encode("<p>news</p>"));
    EXPECT_EQ(state.ContentVersion, 0); // the state is read again, not changed here
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.ContentVersion, 3);
    EXPECT_EQ(state.CommercialBlock, "<p>news</p>");
    EXPECT_FALSE(std::filesystem::exists(archive_path()));
}

TEST_F(ContentDownload, SameVersionFetchesNothingANewerOneFetchesAgain)
{
    write_file(m_folder / "c.dat", fFormatContentCache(3, "<p>old</p>"));
    ContentState state;
    LoadContentCache(m_settings, state);
    RefreshContent(m_settings, state);
    EXPECT_EQ(requests_with("a=get"), 0);
    EXPECT_EQ(cache(), fFormatContentCache(3, "<p>old</p>"));

    check_answer = "OK4";
    RefreshContent(m_settings, state);
    EXPECT_EQ(requests_with("a=get"), 1);
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.ContentVersion, 4);
    EXPECT_EQ(state.CommercialBlock, "<p>news</p>");
}

TEST_F(ContentDownload, WrongAnswersLeaveTheOldCache)
{
    write_file(m_folder / "c.dat", fFormatContentCache(1, "<p>old</p>"));
    ContentState state;
    LoadContentCache(m_settings, state);
    for (auto wrong : { "", "OK", "OKx", "ok5", "ERR5", "OK5a", "<html>OK5</html>" }) {
        check_answer = wrong;
        RefreshContent(m_settings, state);
        EXPECT_EQ(cache(), fFormatContentCache(1, "<p>old</p>")) << wrong;
    }
    EXPECT_EQ(requests_with("a=get"), 0);

    // A server that does not answer at all.
    ContentSettings unreachable { m_settings.cacheFolder, "http://127.0.0.1:" + std::to_string(LoopbackServer::unused_port()) };
    RefreshContent(unreachable, state);
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.ContentVersion, 1);
    EXPECT_EQ(state.CommercialBlock, "<p>old</p>");
}

// A block with a few pictures inline passes the default cap; one above a cap
// leaves the cached block and says why in the log.
TEST_F(ContentDownload, LargeBlocksFitTheDefaultCapAndOneAboveItKeepsTheCache)
{
    block = "<p>" + std::string(276 * 1000, 'x') + "</p>";
    ContentState state;
    RefreshContent(m_settings, state);
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.ContentVersion, 3);
    EXPECT_EQ(state.CommercialBlock, block);

    m_settings.limits.maxBlock = 100 * 1000;
    check_answer = "OK4";
    testing::internal::CaptureStderr();
    RefreshContent(m_settings, state);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(requests_with("a=get"), 2);
    LoadContentCache(ContentSettings { m_settings.cacheFolder, m_settings.contentServer }, state);
    EXPECT_EQ(state.ContentVersion, 3);
    EXPECT_EQ(state.CommercialBlock, block);
    EXPECT_NE(log.find("content block 4 is longer than ContentMaxBlock (100000 bytes); the cached block is kept"),
        std::string::npos) << log;
}

TEST_F(ContentDownload, DamagedCacheGivesNoBlockAndVersionZero)
{
    for (auto damaged : { "garbage", "3|abc|def", "" }) {
        write_file(m_folder / "c.dat", damaged);
        ContentState state { 9, "stale" };
        LoadContentCache(m_settings, state);
        EXPECT_EQ(state.ContentVersion, 0) << damaged;
        EXPECT_EQ(state.CommercialBlock, "") << damaged;
    }
}

TEST_F(ContentDownload, OneListedFileBecomesOneRecordAndUnpacksIntoTheTheme)
{
    files["/a.gif"] = "GIF89a-picture;";
    block = "<img src=\"[[theme_path]]/banner.gif\"><!-- DOWNLOAD_START\r\n\t" + url("/a.gif") + " | banner.gif \r\n\r\nDOWNLOAD_END -->";
    RefreshContent(m_settings, ContentState {});

    std::string archive = read_file(archive_path());
    EXPECT_EQ(archive, int32_le(10) + int32_le(15) + "banner.gif" + "GIF89a-picture;");
    auto records = fParseExtraFiles(archive);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name.size(), 10u);

    // The cache keeps the whole answer, download section included.
    EXPECT_EQ(cache(), "3|" + platform::base64::encode(block));

    write_file(m_folder / "theme" / "banner.gif", "from the bundle");
    UnpackExtraFiles(m_settings, theme());
    EXPECT_EQ(read_file(m_folder / "theme" / "banner.gif"), "GIF89a-picture;");
}

TEST_F(ContentDownload, FilesThatDoNotArriveAreLeftOut)
{
    files["/b.css"] = "p { color: red }";
    files["/blank.txt"] = "   ";
    std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::unused_port()) + "/c.gif";
    block = "<!-- DOWNLOAD_START\r\n" + url("/missing.gif") + "|missing.gif\r\n" + refused + "|c.gif\r\n" + url("/blank.txt")
        + "|blank.txt\r\n" + url("/b.css") + "|b.css\r\nno separator here\r\n" + url("/b.css") + "|x|y\r\nDOWNLOAD_END -->";
    files["/missing.gif"] = ""; // an empty answer
    RefreshContent(m_settings, ContentState {});
    auto records = fParseExtraFiles(read_file(archive_path()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "b.css");
    EXPECT_EQ(records[0].data, "p { color: red }");
}

TEST_F(ContentDownload, NoFileArrivingKeepsTheOldArchive)
{
    write_file(archive_path(), fFormatExtraFile({ "old.gif", "old" }));
    block = "<!-- DOWNLOAD_START\r\n" + url("/nothing.gif") + "|new.gif\r\nDOWNLOAD_END -->";
    RefreshContent(m_settings, ContentState {});
    EXPECT_EQ(read_file(archive_path()), fFormatExtraFile({ "old.gif", "old" }));
    EXPECT_FALSE(cache().empty());
}

TEST_F(ContentDownload, WithoutInternetTheBlockIsCachedButNothingDownloaded)
{
    files["/a.gif"] = "GIF";
    block = "<!-- DOWNLOAD_START\r\n" + url("/a.gif") + "|a.gif\r\nDOWNLOAD_END -->";
    internet_answer = "NO";
    RefreshContent(m_settings, ContentState {});
    EXPECT_EQ(cache(), "3|" + platform::base64::encode(block));
    EXPECT_FALSE(std::filesystem::exists(archive_path()));
    for (auto const& request : m_server->requests())
        EXPECT_NE(request.target, "/a.gif");
    EXPECT_FALSE(InternetAvailable(m_settings));
    internet_answer = " OK ";
    EXPECT_TRUE(InternetAvailable(m_settings));
}

TEST_F(ContentDownload, GreekBlockIsCachedAsItsCodePageBytes)
{
    block = "<p>\xCD\xDD\xE1</p>"; // "Νέα" in code page 1253
    RefreshContent(m_settings, ContentState {});
    EXPECT_EQ(cache(), "3|" + platform::base64::encode(block));
    ContentState state;
    LoadContentCache(m_settings, state);
    EXPECT_EQ(state.CommercialBlock, "<p>Νέα</p>");
}

TEST_F(ContentDownload, UnpackingSkipsNamesOutsideTheThemeAndStopsAtDamage)
{
    std::string archive = fFormatExtraFile({ "site.css", "css" }) + fFormatExtraFile({ "../escaped.txt", "bad" })
        + fFormatExtraFile({ "/tmp/absolute-" + std::to_string(::getpid()), "bad" })
        + fFormatExtraFile({ "images\\pic.gif", "pic" }) + int32_le(8) + int32_le(1000) + "late.gif" + "cut short";
    write_file(archive_path(), archive);
    UnpackExtraFiles(m_settings, theme());
    EXPECT_EQ(read_file(m_folder / "theme" / "site.css"), "css");
    EXPECT_EQ(read_file(m_folder / "theme" / "images" / "pic.gif"), "pic");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute-" + std::to_string(::getpid())));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "theme" / "late.gif"));
}

TEST_F(ContentDownload, FrontEndStartUpOrderWithTheServerFromTheInstallationKey)
{
    // The installation key lives in a registry under a system root of the test's own.
    auto root = m_folder / "root";
    std::filesystem::create_directories(root);
    ::setenv("KIT_SYSROOT", root.c_str(), 1);
    EXPECT_EQ(fContentServer(), kDefaultContentServer);
    modGeneral::RegCreateKeyPath(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey);
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, kContentServerValue,
        " " + m_settings.contentServer + "/ ");
    EXPECT_EQ(fContentServer(), m_settings.contentServer);

    files["/five.gif"] = "5";
    block = "<p>five</p><!-- DOWNLOAD_START\r\n" + url("/five.gif") + "|five.gif\r\nDOWNLOAD_END -->";
    check_answer = "OK5";
    // The cache lives in the user's own cache folder.
    ::setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
    EXPECT_EQ(fContentCacheFolder(), (m_folder / "cache").string() + "/Veltrano/MorvaneJoomla/");
    std::filesystem::create_directories(fContentCacheFolder());
    modMain::ThemeFolder = theme();
    LoadContentCache();
    EXPECT_EQ(modMain::ContentVersion, 0);
    RefreshContent();
    LoadContentCache();
    EXPECT_EQ(modMain::ContentVersion, 5);
    EXPECT_EQ(modMain::CommercialBlock, block);
    UnpackExtraFiles();
    EXPECT_EQ(read_file(m_folder / "theme" / "five.gif"), "5");
    EXPECT_TRUE(std::filesystem::exists(fContentCacheFolder() + "c.dat"));
    EXPECT_TRUE(std::filesystem::exists(fContentCacheFolder() + "ethemes.dat"));
    ::unsetenv("XDG_CACHE_HOME");

    modMain::ThemeFolder.clear();
    modMain::ContentVersion = 0;
    modMain::CommercialBlock.clear();
    ::unsetenv("KIT_SYSROOT");
}

}

namespace {

using testsupport::HostileReply;
using testsupport::HostileServer;
using Kind = HostileReply::Kind;

HostileReply answer(std::string body) { return { Kind::Answer, std::move(body) }; }
HostileReply huge(bool announced) { return { Kind::Huge, {}, std::uint64_t(1) << 30, announced }; }
HostileReply trickle() { return { Kind::Trickle }; }
HostileReply silent() { return { Kind::Silent }; }

struct HostileCase {
    char const* name;
    HostileReply check;
    HostileReply get;
    std::vector<std::pair<std::string, HostileReply>> files; // listed in the block, in order
    bool new_block;                                          // the refresh ends with the server's block cached
    std::vector<std::string> arrived;                        // the names in ethemes.dat afterwards
};

class HostileContentServer : public testing::TestWithParam<HostileCase> { };

// The worst content servers: the content's network steps end within their
// share of the start's bound (defaults), and no cache grows beyond its cap.
TEST_P(HostileContentServer, TheRefreshEndsInTimeAndNoCacheGrowsBeyondItsCap)
{
    auto const& c = GetParam();
    auto folder = std::filesystem::path(testsupport::make_current_test_folder());
    std::filesystem::create_directories(folder / "theme");
    std::string block;
    HostileServer server(testsupport::own_loopback_address(), 0, [&](std::string const& target, std::string const& body) {
        if (target == "/jmorvane/c.php")
            return body == "a=check" ? c.check : c.get.kind == Kind::Answer ? answer("OK" + block) : c.get;
        if (target == "/internet.php")
            return answer("OK");
        for (auto const& [path, reply] : c.files)
            if (target == path)
                return reply;
        return answer("");
    });
    ASSERT_TRUE(server.listening()) << strerror(server.error());
    block = "<p>new</p><!-- DOWNLOAD_START\r\n";
    for (auto const& [path, reply] : c.files)
        block += server.url(path) + "|" + path.substr(1) + ".gif\r\n";
    block += "DOWNLOAD_END -->";

    write_file(folder / "c.dat", fFormatContentCache(2, "<p>old</p>"));
    auto start = std::chrono::steady_clock::now();
    modMain::SetNetworkDeadlines(modMain::NetworkLimits {}, start);
    ContentSettings settings { folder.string() + "/", server.url("") };
    settings.deadline = modMain::ContentDeadline;
    ContentState state;
    LoadContentCache(settings, state);
    RefreshContent(settings, state);
    LoadContentCache(settings, state);
    UnpackExtraFiles(settings, (folder / "theme").string());
    auto took = std::chrono::steady_clock::now() - start;
    modMain::NetworkDeadline.reset();
    modMain::ContentDeadline.reset();

    EXPECT_LT(took, std::chrono::seconds(15)) << "the start's network bound is 10 s";
    EXPECT_EQ(state.CommercialBlock, c.new_block ? block : "<p>old</p>");
    ContentLimits limits;
    EXPECT_LE(std::filesystem::file_size(folder / "c.dat"), (limits.maxBlock + 2) / 3 * 4 + 16);
    std::vector<std::string> arrived;
    if (std::filesystem::exists(folder / "ethemes.dat")) {
        EXPECT_LE(std::filesystem::file_size(folder / "ethemes.dat"), limits.maxFiles);
        for (auto const& file : fParseExtraFiles(read_file(folder / "ethemes.dat")))
            arrived.push_back(file.name);
    }
    EXPECT_EQ(arrived, c.arrived);
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileContentServer,
    testing::Values(HostileCase { "CheckAnswer1GBAnnounced", huge(true), answer(""), {}, false, {} },
        HostileCase { "CheckAnswer1GBUnannounced", huge(false), answer(""), {}, false, {} },
        HostileCase { "Block1GB", answer("OK5"), huge(false), {}, false, {} },
        HostileCase { "Trickling", trickle(), answer(""), {}, false, {} },
        HostileCase { "NeverAnswering", silent(), answer(""), {}, false, {} },
        HostileCase { "TenSilentExtraFiles", answer("OK5"), answer(""),
            { { "/f0", silent() }, { "/f1", silent() }, { "/f2", silent() }, { "/f3", silent() }, { "/f4", silent() },
                { "/f5", silent() }, { "/f6", silent() }, { "/f7", silent() }, { "/f8", silent() }, { "/f9", silent() } },
            true, {} },
        HostileCase { "ExtraFiles1GBAndTrickling", answer("OK5"), answer(""),
            { { "/big", huge(false) }, { "/announced", huge(true) }, { "/small", answer("GIF") }, { "/slow", trickle() } },
            true, { "small.gif" } }),
    [](auto const& info) { return std::string(info.param.name); });

// A cache from before the caps (or planted) above them is not read; the next
// refresh fetches the block and its files again and replaces both.
TEST(ContentCaps, CachedFilesAboveTheirCapsAreIgnoredAndReplaced)
{
    auto folder = std::filesystem::path(testsupport::make_current_test_folder());
    std::filesystem::create_directories(folder / "theme");
    ContentSettings settings { folder.string() + "/", "" };
    settings.limits = { 1000, 500, 2000 };
    HostileServer server(testsupport::own_loopback_address(), 0, [&](std::string const& target, std::string const& body) {
        if (target == "/jmorvane/c.php")
            return answer(body == "a=check" ? "OK3" : "OK<p>fresh</p><!-- DOWNLOAD_START\r\n" + settings.contentServer + "/a|a.gif\r\nDOWNLOAD_END -->");
        if (target == "/internet.php")
            return answer("OK");
        return target == "/a" ? answer("GIF") : answer("");
    });
    ASSERT_TRUE(server.listening());
    settings.contentServer = server.url("");

    write_file(folder / "c.dat", fFormatContentCache(9, std::string(2000, 'b')));
    ContentState state;
    LoadContentCache(settings, state);
    EXPECT_EQ(state.ContentVersion, 0);
    EXPECT_EQ(state.CommercialBlock, "");
    RefreshContent(settings, state);
    LoadContentCache(settings, state);
    EXPECT_EQ(state.ContentVersion, 3);

    write_file(folder / "ethemes.dat", fFormatExtraFile({ "a.gif", std::string(3000, 'x') }));
    UnpackExtraFiles(settings, (folder / "theme").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "theme" / "a.gif")) << "an archive above its cap is not unpacked";
    LoadContentCache(settings, state);
    EXPECT_EQ(state.ContentVersion, 0) << "so the next refresh replaces it";
    RefreshContent(settings, state);
    UnpackExtraFiles(settings, (folder / "theme").string());
    EXPECT_EQ(read_file(folder / "ethemes.dat"), fFormatExtraFile({ "a.gif", "GIF" }));
    EXPECT_EQ(read_file(folder / "theme" / "a.gif"), "GIF");

    // A record above the file cap inside an archive within the sum.
    write_file(folder / "ethemes.dat", fFormatExtraFile({ "b.gif", std::string(600, 'x') }) + fFormatExtraFile({ "c.gif", "c" }));
    UnpackExtraFiles(settings, (folder / "theme").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "theme" / "b.gif"));
    EXPECT_EQ(read_file(folder / "theme" / "c.gif"), "c");
}

// Links planted at every path the content writes: what they point to stays
// as it was, and the files come out 0644 even at umask 000.
TEST(ContentFiles, PlantedLinksAreReplacedAndFilesComeOut0644)
{
    auto folder = std::filesystem::path(testsupport::make_current_test_folder());
    std::filesystem::create_directories(folder / "theme");
    std::filesystem::create_directories(folder / "outside");
    ContentSettings settings { folder.string() + "/", "" };
    HostileServer server(testsupport::own_loopback_address(), 0, [&](std::string const& target, std::string const& body) {
        if (target == "/jmorvane/c.php")
            return answer(body == "a=check" ? "OK3"
                                            : "OK<!-- DOWNLOAD_START\r\n" + settings.contentServer + "/a|banner.gif\r\n"
                    + settings.contentServer + "/a|images\\pic.gif\r\nDOWNLOAD_END -->");
        return answer(target == "/internet.php" ? "OK" : "GIF");
    });
    ASSERT_TRUE(server.listening());
    settings.contentServer = server.url("");

    std::vector<std::string> victims;
    auto plant = [&](std::string const& at) {
        std::string victim = (folder / "outside" / std::to_string(victims.size())).string();
        write_file(victim, "precious");
        std::filesystem::create_symlink(victim, folder / at);
        victims.push_back(victim);
    };
    for (auto at : { "c.dat", "c.dat.new", "ethemes.dat", "ethemes.dat.new", "theme/banner.gif" })
        plant(at);
    std::filesystem::create_directory_symlink(folder / "outside", folder / "theme" / "images");

    mode_t old_umask = ::umask(0);
    RefreshContent(settings, ContentState {});
    UnpackExtraFiles(settings, (folder / "theme").string());
    ::umask(old_umask);

    for (auto const& victim : victims)
        EXPECT_EQ(read_file(victim), "precious") << victim;
    EXPECT_FALSE(std::filesystem::exists(folder / "outside" / "pic.gif"));
    EXPECT_EQ(read_file(folder / "theme" / "images" / "pic.gif"), "GIF");
    for (auto written : { "c.dat", "ethemes.dat", "theme/banner.gif", "theme/images/pic.gif" }) {
        auto status = std::filesystem::symlink_status(folder / written);
        EXPECT_EQ(status.type(), std::filesystem::file_type::regular) << written;
        EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read)
            << written;
    }
}

}
