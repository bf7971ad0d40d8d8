// The HTTP client against a real server on the loopback interface.
#include "platform/http/helper/ErrorMap.h"
#include "platform/http/Http.h"
#include "platform/http/tests/LoopbackServer.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace platform::http;
using httptest::LoopbackServer;
using httptest::Reply;

namespace {

Client make_client(Settings settings = {})
{
    auto client = Client::create(std::move(settings));
    EXPECT_FALSE(client.is_error());
    return client.release_value();
}

// A system root of its own with the given hosts file, for as long as it lives.
class TemporaryRoot {
public:
    explicit TemporaryRoot(std::string const& hosts)
    {
        m_root = std::filesystem::path(testsupport::make_current_test_folder()) / "root";
        std::filesystem::create_directories(m_root / "etc");
        std::ofstream(m_root / "etc" / "hosts") << hosts;
        ::setenv("KIT_SYSROOT", m_root.c_str(), 1);
    }
    ~TemporaryRoot()
    {
        ::unsetenv("KIT_SYSROOT");
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_root;
};

// True when no child of this process is left, running or unreaped: the
// request helper never outlives its request.
bool no_child_left()
{
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// A stand-in for the request helper: a shell script in the test's folder.
std::string fake_helper(std::string const& script)
{
    auto path = std::filesystem::path(testsupport::make_current_test_folder()) / "fake-helper";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

}

TEST(HttpClient, GetReturnsStatusReasonAndBodyEvenForAnErrorStatus)
{
    LoopbackServer server([](auto const& request) {
        if (request.target == "/missing")
            return Reply { 404, "Not Found", "no such page" };
        return Reply { 200, "OK", "hello" };
    });
    auto client = make_client({ .user_agent = "Parvik" });

    auto ok = client.perform({ .url = server.url("/page") });
    ASSERT_FALSE(ok.is_error()) << ok.error().message;
    EXPECT_EQ(ok.value().status, 200);
    EXPECT_EQ(ok.value().status_text, "OK");
    EXPECT_EQ(ok.value().body, "hello");

    auto missing = client.perform({ .url = server.url("/missing") });
    ASSERT_FALSE(missing.is_error());
    EXPECT_EQ(missing.value().status, 404);
    EXPECT_EQ(missing.value().status_text, "Not Found");
    EXPECT_EQ(missing.value().body, "no such page");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("User-Agent"), "Parvik");
}

TEST(HttpClient, PostSendsBodyBytesContentTypeAndVersion)
{
    LoopbackServer server([](auto const&) { return Reply { 200, "OK", "done" }; });
    auto client = make_client();
    std::string body("a=\xE1\xE2\x00z", 6); // code page bytes and a NUL go through as they are
    auto response = client.perform({ .method = Method::Post,
        .url = server.url("/x?q=1"),
        .body = body,
        .content_type = "application/x-www-form-urlencoded",
        .version = HttpVersion::Http10 });
    ASSERT_FALSE(response.is_error()) << response.error().message;
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/x?q=1");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, body);
}

TEST(HttpClient, BodySinkTakesThePiecesAndCanCancel)
{
    std::string big(100'000, 'x');
    LoopbackServer server([&](auto const&) { return Reply { 200, "OK", big }; });
    auto client = make_client();

    std::string collected;
    auto response = client.perform({ .url = server.url() }, [&](std::string_view piece) {
        collected.append(piece);
        return true;
    });
    ASSERT_FALSE(response.is_error());
    EXPECT_EQ(collected, big);
    EXPECT_TRUE(response.value().body.empty());

    auto cancelled = client.perform({ .url = server.url() }, [](std::string_view) { return false; });
    ASSERT_TRUE(cancelled.is_error());
    EXPECT_EQ(cancelled.error().code, wininet::operation_cancelled);
    EXPECT_TRUE(no_child_left());
}

TEST(HttpClient, RedirectsAreFollowedToTheLastAnswer)
{
    LoopbackServer server([](auto const& request) {
        if (request.target == "/old")
            return Reply { 302, "Found", "", { "Location: /new" } };
        if (request.target == "/loop")
            return Reply { 302, "Found", "", { "Location: /loop" } };
        return Reply { 200, "OK", "moved here" };
    });
    auto client = make_client();
    auto moved = client.perform({ .url = server.url("/old") });
    ASSERT_FALSE(moved.is_error()) << moved.error().message;
    EXPECT_EQ(moved.value().status, 200);
    EXPECT_EQ(moved.value().status_text, "OK");
    EXPECT_EQ(moved.value().body, "moved here");

    auto endless = client.perform({ .url = server.url("/loop") });
    ASSERT_TRUE(endless.is_error());
    EXPECT_EQ(endless.error().code, wininet::redirect_failed);
}

// What becomes of a request whose helper is missing, cannot run, breaks off
// or never answers: each is a failure with its number, and no helper is left.
TEST(HttpClient, HelperThatCannotServeGivesTheFailureAndIsEnded)
{
    auto missing = Client::create({ .helper = "/nonexistent/morvane-http" });
    ASSERT_TRUE(missing.is_error());
    EXPECT_EQ(missing.error().code, wininet::out_of_handles);

    struct Case {
        char const* script;
        int code;
    };
    for (auto [script, code] : { Case { "exit 127", wininet::out_of_handles }, // the loader found no library
             Case { "cat > /dev/null; exit 1", wininet::connection_aborted },
             Case { "cat > /dev/null; printf 'X\\000\\000\\000\\000'", wininet::internal_error },
             Case { "exec sleep 60", wininet::timeout } }) {
        auto client = make_client({ .request_timeout = std::chrono::milliseconds(100), .helper = fake_helper(script) });
        auto result = client.perform({ .url = "http://127.0.0.1/" });
        ASSERT_TRUE(result.is_error()) << script;
        EXPECT_EQ(result.error().code, code) << script << ": " << result.error().message;
        EXPECT_TRUE(no_child_left()) << script;
    }
}

TEST(HttpClient, TransportFailuresCarryWinInetNumbers)
{
    auto client = make_client({ .connect_timeout = std::chrono::milliseconds(2000),
        .request_timeout = std::chrono::milliseconds(400) });

    auto refused = client.perform({ .url = "http://127.0.0.1:" + std::to_string(LoopbackServer::unused_port()) + "/" });
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(refused.error().code, wininet::cannot_connect);
    EXPECT_FALSE(refused.error().message.empty());

    LoopbackServer silent([](auto const&) { return Reply { .hang = true }; });
    auto timed_out = client.perform({ .url = silent.url() });
    ASSERT_TRUE(timed_out.is_error());
    EXPECT_EQ(timed_out.error().code, wininet::timeout);
    EXPECT_EQ(timed_out.error().message.find("morvane-http"), std::string::npos) << "the transfer's own time-out";
    EXPECT_TRUE(no_child_left());

    auto scheme = client.perform({ .url = "ftp://127.0.0.1/" });
    ASSERT_TRUE(scheme.is_error());
    EXPECT_EQ(scheme.error().code, wininet::unrecognized_scheme);

    LoopbackServer short_body([](auto const&) { return Reply { .body = "part", .cut_short = true }; });
    auto cut = client.perform({ .url = short_body.url() });
    ASSERT_TRUE(cut.is_error());
    EXPECT_EQ(cut.error().code, wininet::connection_aborted);
}

TEST(HttpClient, CurlResultsMapToWinInetNumbers)
{
    struct Case {
        int curl;
        int wininet;
    };
    for (auto [curl, expected] : { Case { 0, 0 }, Case { 1, 12006 }, Case { 3, 12005 }, Case { 5, 12007 },
             Case { 6, 12007 }, Case { 7, 12029 }, Case { 28, 12002 }, Case { 52, 12030 }, Case { 56, 12031 },
             Case { 60, 12045 }, Case { 9999, 12000 } })
        EXPECT_EQ(wininet_error_from_curl(curl), expected) << "curl code " << curl;
}

TEST(HostsFile, NamesResolveThroughTheKitsHostsFileFirst)
{
    TemporaryRoot root("# the kit's school\n"
                       "127.0.0.1\tlocalhost\n"
                       "::1 localhost ip6-localhost\n"
                       "127.0.0.1 school.example.gr www.school.example.gr # joomla morvane\n"
                       "not-an-address other.example.gr\n"
                       "10.0.0.5 Mixed.Example.GR\n"
                       "::1 dual.example.gr\n"
                       "127.0.0.1 dual.example.gr\n");
    EXPECT_EQ(hosts_file_addresses("school.example.gr"), std::vector<std::string> { "127.0.0.1" });
    EXPECT_EQ(hosts_file_addresses("WWW.School.Example.gr"), std::vector<std::string> { "127.0.0.1" });
    EXPECT_EQ(hosts_file_addresses("localhost"), (std::vector<std::string> { "127.0.0.1", "::1" }));
    EXPECT_EQ(hosts_file_addresses("mixed.example.gr"), std::vector<std::string> { "10.0.0.5" });
    EXPECT_TRUE(hosts_file_addresses("other.example.gr").empty());
    EXPECT_TRUE(hosts_file_addresses("joomla").empty());
    EXPECT_TRUE(hosts_file_addresses("nowhere.example.gr").empty());

    // A name the machine itself does not know reaches the loopback server.
    LoopbackServer server([](auto const& request) { return Reply { 200, "OK", request.header("Host") }; });
    auto client = make_client();
    auto response = client.perform({ .url = "http://www.school.example.gr:" + std::to_string(server.port()) + "/ping.php" });
    auto upper = client.perform({ .url = "http://WWW.School.example.GR:" + std::to_string(server.port()) + "/" });
    EXPECT_FALSE(upper.is_error()) << upper.error().message;
    ASSERT_FALSE(response.is_error()) << response.error().message;
    EXPECT_EQ(response.value().body, "www.school.example.gr:" + std::to_string(server.port()));

    // Both families of a name go to the resolver; the IPv4 one answers here.
    EXPECT_EQ(hosts_file_addresses("dual.example.gr"), (std::vector<std::string> { "::1", "127.0.0.1" }));
    auto dual = client.perform({ .url = "http://dual.example.gr:" + std::to_string(server.port()) + "/" });
    ASSERT_FALSE(dual.is_error()) << dual.error().message;
}

TEST(HostsFile, MissingFileGivesNoAddresses)
{
    ::setenv("KIT_SYSROOT", "/nonexistent-kit-root", 1);
    EXPECT_EQ(hosts_file_path(), "/nonexistent-kit-root/etc/hosts");
    EXPECT_TRUE(hosts_file_addresses("localhost").empty());
    ::unsetenv("KIT_SYSROOT");
    EXPECT_EQ(hosts_file_path(), "/etc/hosts");
}

TEST(HttpClient, ProxyGetsTheRequestAndCredentialsOnlyWhenItAsks)
{
    LoopbackServer proxy([](auto const& request) {
        if (request.header("Proxy-Authorization").empty())
            return Reply { 407, "Proxy Authentication Required", "", { "Proxy-Authenticate: Basic realm=\"school\"" } };
        return Reply { 200, "OK", "via proxy" };
    });
    auto client = make_client();
    auto response = client.perform({ .url = "http://content.example.gr/internet.php",
        .proxy = Proxy { "127.0.0.1", std::to_string(proxy.port()), "teacher", "secret" } });
    ASSERT_FALSE(response.is_error()) << response.error().message;
    EXPECT_EQ(response.value().body, "via proxy");

    auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "http://content.example.gr/internet.php");
    EXPECT_TRUE(requests[0].header("Proxy-Authorization").empty());
    EXPECT_EQ(requests[1].header("Proxy-Authorization"), "Basic dGVhY2hlcjpzZWNyZXQ="); // teacher:secret
}
