// CNetGet and FetchUrl: URL splitting, error texts, and real requests to a
// loopback server.
#include "frontend/net/CNetGet.h"
#include "platform/http/tests/LoopbackServer.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using httptest::LoopbackServer;
using httptest::Reply;

namespace {

struct UrlCase {
    char const* name;
    char const* url;
    UrlParts expected;
};

class ParseUrlCases : public testing::TestWithParam<UrlCase> { };

TEST_P(ParseUrlCases, SplitsIntoSchemeHostPortPathQuery)
{
    auto parts = ParseUrl(GetParam().url);
    auto const& expected = GetParam().expected;
    EXPECT_EQ(parts.scheme, expected.scheme);
    EXPECT_EQ(parts.host, expected.host);
    EXPECT_EQ(parts.port, expected.port);
    EXPECT_EQ(parts.path, expected.path);
    EXPECT_EQ(parts.query, expected.query);
}

INSTANTIATE_TEST_SUITE_P(Urls, ParseUrlCases,
    testing::Values(UrlCase { "Plain", "http://host/x", { "http", "host", 80, "/x", "" } },
        UrlCase { "ExplicitPort", "http://host:8080/x", { "http", "host", 8080, "/x", "" } },
        UrlCase { "HttpsDefault", "https://host/x", { "https", "host", 443, "/x", "" } },
        UrlCase { "SchemeCaseIgnored", "HTTPS://host/x", { "HTTPS", "host", 443, "/x", "" } },
        UrlCase { "NoScheme", "host/x?y=1", { "", "host", 80, "/x", "y=1" } },
        UrlCase { "NoPath", "http://host", { "http", "host", 80, "/", "" } },
        UrlCase { "PortNoPath", "http://host:81", { "http", "host", 81, "/", "" } },
        UrlCase { "QueryRightAfterHost", "http://host?a=b", { "http", "host", 80, "/", "a=b" } },
        UrlCase { "QueryRightAfterPort", "http://host:82?a=b", { "http", "host", 82, "/", "a=b" } },
        UrlCase { "SecondQuestionMarkStaysInQuery", "http://host/a/b?c=d?e", { "http", "host", 80, "/a/b", "c=d?e" } },
        UrlCase { "PortNotANumber", "http://host:abc/x", { "http", "host", 80, "/x", "" } },
        UrlCase { "PortOutOfRange", "https://host:99999/x", { "https", "host", 443, "/x", "" } },
        UrlCase { "EmptyPort", "http://host:/x", { "http", "host", 80, "/x", "" } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PostTarget, TlsForHttpsAndForPort443)
{
    EXPECT_EQ(fPostTarget(ParseUrl("http://host:8080/x")), "http://host:8080/x");
    EXPECT_EQ(fPostTarget(ParseUrl("https://host/x")), "https://host:443/x");
    EXPECT_EQ(fPostTarget(ParseUrl("http://host:443/x")), "https://host:443/x");
    EXPECT_EQ(fPostTarget(ParseUrl("https://host:8443/x?q=1")), "https://host:8443/x?q=1");
    EXPECT_EQ(fPostTarget(ParseUrl("school.example.gr/ping.php")), "http://school.example.gr:80/ping.php");
}

TEST(TranslateErrorCode, TableTextsAndTheFallback)
{
    struct Case {
        int code;
        char const* text;
    };
    for (auto [code, text] : { Case { 12001, "No more handles could be generated at this time" },
             Case { 12002, "The request has timed out." },
             Case { 12007, "The server name could not be resolved." },
             Case { 12011, "The request option can not be set, only queried. " },
             Case { 12029, "The attempt to connect to the server failed." },
             Case { 12031, "The connection with the server has been reset." },
             Case { 12036, "The request failed because the handle already exists." },
             Case { 12035, "Error details not available." }, Case { 12045, "Error details not available." },
             Case { 0, "Error details not available." } })
        EXPECT_EQ(CNetGet::TranslateErrorCode(code), text) << code;
}

TEST(CNetGet, CheckErrorIgnoresZeroAndRecordsTheText)
{
    CNetGet net;
    net.Init();
    net.CheckError(0);
    EXPECT_EQ(net.GetLastError(), "");
    net.CheckError(12007);
    EXPECT_EQ(net.GetLastError(), "The server name could not be resolved.");
    net.Init();
    EXPECT_EQ(net.GetLastError(), "");
}

struct AnswerCase {
    char const* name;
    Reply reply;
    std::string expected;
};

class FetchUrlAnswers : public testing::TestWithParam<AnswerCase> { };

TEST_P(FetchUrlAnswers, TrimsBlanksOnly)
{
    LoopbackServer server([&](auto const&) { return GetParam().reply; });
    EXPECT_EQ(FetchUrl(server.url("/ping.php"), "t=1"), GetParam().expected);
    EXPECT_EQ(FetchUrl(server.url("/ping.php"), ""), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, FetchUrlAnswers,
    testing::Values(AnswerCase { "Ok", { 200, "OK", "OK" }, "OK" },
        AnswerCase { "BlanksAround", { 200, "OK", "  OK " }, "OK" },
        AnswerCase { "LineBreakKept", { 200, "OK", "OK\r\n" }, "OK\r\n" },
        AnswerCase { "TabKept", { 200, "OK", "\tOK" }, "\tOK" },
        AnswerCase { "OnlyBlanks", { 200, "OK", "   " }, "" },
        AnswerCase { "ErrorStatusPageIsTheAnswer", { 404, "Not Found", "Not here" }, "Not here" },
        AnswerCase { "ServerError", { 500, "Internal Server Error", " oops " }, "oops" },
        AnswerCase { "GreekFromCodePage", { 200, "OK", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1" }, "Καλημέρα" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(FetchUrl, EmptyBodyGetsAndABodyPostsAsAForm)
{
    LoopbackServer server([](auto const&) { return Reply { 200, "OK", "OK" }; });
    EXPECT_EQ(FetchUrl(server.url("/internet.php"), ""), "OK");
    EXPECT_EQ(FetchUrl(server.url("/jmorvane/c.php?v=2"), "a=check&name=Αλφα"), "OK");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/internet.php");
    EXPECT_TRUE(requests[0].body.empty());

    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].version, "HTTP/1.0");
    EXPECT_EQ(requests[1].target, "/jmorvane/c.php?v=2"); // the query in the path,
    EXPECT_EQ(requests[1].body, "a=check&name=\xC1\xEB\xF6\xE1"); // the body in code page 1253
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(requests[1].header("User-Agent").empty());
}

TEST(FetchUrl, FailuresGiveAnEmptyText)
{
    LoopbackServer server([](auto const&) { return Reply { 200, "OK", "OK" }; });
    EXPECT_EQ(FetchUrl("", ""), "");
    EXPECT_EQ(FetchUrl("", "a=check"), "");
    EXPECT_TRUE(server.requests().empty());

    std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::unused_port()) + "/ping.php";
    EXPECT_EQ(FetchUrl(refused, "t=1"), "");
    EXPECT_EQ(FetchUrl(refused, ""), "");

    // A transfer cut off midway is no answer.
    LoopbackServer cut([](auto const&) { return Reply { .body = "OK part", .cut_short = true }; });
    EXPECT_EQ(FetchUrl(cut.url(), ""), "");
}

TEST(CNetGet, FailuresLeaveTheirTextInGetLastError)
{
    CNetGet net;
    net.Init();
    std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::unused_port()) + "/";
    EXPECT_FALSE(net.ReadURL(refused));
    EXPECT_EQ(net.GetLastError(), "The attempt to connect to the server failed.");
    EXPECT_FALSE(net.ReadPostUrl(refused, "a=1"));
    EXPECT_EQ(net.last_error_code(), 12029);

    LoopbackServer silent([](auto const&) { return Reply { .hang = true }; });
    net.set_timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
    EXPECT_FALSE(net.ReadURL(silent.url()));
    EXPECT_EQ(net.GetLastError(), "The request has timed out.");

    net.Term();
    EXPECT_FALSE(net.connected());
    EXPECT_FALSE(net.ReadURL(silent.url())); // no internet handle after Term
}

TEST(CNetGet, AnErrorStatusStillCountsAsOpened)
{
    LoopbackServer server([](auto const&) { return Reply { 404, "Not Found", "gone" }; });
    CNetGet net;
    net.Init();
    EXPECT_TRUE(net.connected());
    EXPECT_TRUE(net.ReadURL(server.url("/x")));
    EXPECT_EQ(net.last_status(), 404);
    EXPECT_EQ(net.GetRawHTML(), "gone");
    EXPECT_TRUE(net.ReadPostUrl(server.url("/x"), "a=1"));
    EXPECT_EQ(net.GetLastError(), "");
}

TEST(CNetGet, UserAgentIsTheProgramNameUntilSet)
{
    LoopbackServer server([](auto const&) { return Reply { 200, "OK", "OK" }; });
    CNetGet net;
    net.SetUserAgent("Before Init");
    net.Init();
    EXPECT_EQ(net.SetUserAgent(), "net_tests");
    EXPECT_TRUE(net.ReadURL(server.url()));
    net.SetUserAgent("Parvik/2");
    net.SetUserAgent("");
    EXPECT_TRUE(net.ReadPostUrl(server.url(), "a=1"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("User-Agent"), "net_tests");
    EXPECT_EQ(requests[1].header("User-Agent"), "Parvik/2");
}

class RecordingStatus : public StatusWindow {
public:
    void set_caption(std::string const& text) override { captions.push_back(text); }
    std::vector<std::string> captions;
};

TEST(CNetGet, StatusTextsOfGetAndPostAndTheMessagePump)
{
    LoopbackServer server([](auto const&) { return Reply { 200, "OK", std::string(5000, 'x') }; });
    int pumped = 0;
    CNetGetbas::set_message_pump([&] { ++pumped; });

    RecordingStatus get_status;
    FetchUrl(server.url(), "", { .status = &get_status });
    EXPECT_EQ(get_status.captions,
        (std::vector<std::string> { "Connecting... ", "2 KB read", "4 KB read", "5 KB read", "Ready", "Ready" }));
    EXPECT_EQ(pumped, 6);

    RecordingStatus post_status;
    FetchUrl(server.url(), "a=check", { .status = &post_status });
    EXPECT_EQ(post_status.captions,
        (std::vector<std::string> { "Connecting...", "Opening...", "Sending...", "Sending... 0.01 Kbytes", "2 KB read",
            "4 KB read", "5 KB read", "Ready", "Ready" }));

    // Without a control only the pumping happens.
    pumped = 0;
    FetchUrl(server.url(), "");
    EXPECT_EQ(pumped, 6);
    CNetGetbas::set_message_pump({});
}

TEST(FetchUrl, ToAFileWritesTheExactBytesAndCountsThem)
{
    std::string bytes("GIF89a\x01\x00 \xFF\x00;  ", 14);
    LoopbackServer server([&](auto const&) { return Reply { 200, "OK", bytes }; });
    auto path = std::filesystem::path(testsupport::make_current_test_folder()) / "a.gif";

    std::int32_t count = 123; // the expected total going in
    EXPECT_EQ(FetchUrl(server.url("/a.gif"), "", { .fileName = path.string(), .byteCount = &count }), "");
    EXPECT_EQ(count, 14);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

    EXPECT_EQ(CNetGetbas::fFetchUrlBytes(server.url("/a.gif"), ""), std::string("GIF89a\x01\x00 \xFF\x00;", 12));
    std::filesystem::remove(path);
}

TEST(FetchUrl, SchoolNameResolvesThroughTheKitsHostsFile)
{
    auto root = std::filesystem::path(testsupport::make_current_test_folder()) / "root";
    std::filesystem::create_directories(root / "etc");
    std::ofstream(root / "etc" / "hosts") << "127.0.0.1 localhost\n127.0.0.1 example.gr # joomla morvane\n";
    ::setenv("KIT_SYSROOT", root.c_str(), 1);

    LoopbackServer server([](auto const&) { return Reply { 200, "OK", " OK " }; });
    EXPECT_EQ(FetchUrl("http://example.gr:" + std::to_string(server.port()) + "/ping.php", "t=1"), "OK");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Host"), "example.gr:" + std::to_string(server.port()));

    ::unsetenv("KIT_SYSROOT");
    std::filesystem::remove_all(root);
}

}
