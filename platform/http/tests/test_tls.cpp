// Certificates are verified: a server with a self-signed certificate is refused.
#include "platform/http/Http.h"
#include "platform/http/tests/LoopbackServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::http;

TEST(HttpClientTls, SelfSignedCertificateIsRefused)
{
    auto folder = std::filesystem::path(testsupport::make_current_test_folder());
    std::filesystem::create_directories(folder);
    std::string key = (folder / "key.pem").string();
    std::string certificate = (folder / "cert.pem").string();
    auto made = testsupport::run({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
        certificate, "-days", "1", "-subj", "/CN=127.0.0.1" });
    ASSERT_EQ(made.status, 0) << made.output;

    int port = httptest::LoopbackServer::unused_port();
    auto server = testsupport::ChildProcess::start({ "openssl", "s_server", "-quiet", "-www", "-accept",
        "127.0.0.1:" + std::to_string(port), "-key", key, "-cert", certificate });

    auto client = Client::create({ .connect_timeout = std::chrono::milliseconds(2000),
        .request_timeout = std::chrono::milliseconds(3000) });
    ASSERT_FALSE(client.is_error());
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    platform::ErrorOr<Response> result = platform::Error { 0, "not tried" };
    // The server needs a moment before it accepts.
    testsupport::eventually([&] {
        result = client.value().perform({ .url = url });
        return !result.is_error() || result.error().code != wininet::cannot_connect;
    });
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().code, wininet::invalid_certificate_authority) << result.error().message;
    server.kill();
    std::filesystem::remove_all(folder);
}
