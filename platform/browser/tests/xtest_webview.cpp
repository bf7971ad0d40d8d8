// The embedded browser in a real window on a private display: pages written
// with their file: resources, element access, real and scripted clicks, the
// offline rule and the refused context menu.

#include "platform/browser/WebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/gtk/Native.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using browser::WebView;

namespace {

testsupport::XSession* g_session = nullptr;

bool pump_until(std::function<bool()> const& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        ui::do_events();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

void pump_for(std::chrono::milliseconds duration)
{
    pump_until([] { return false; }, duration);
}

// A loopback listener that only counts the connections made to it.
class CountingServer {
public:
    CountingServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 16);
        m_thread = std::thread([this] {
            while (!m_stop) {
                int client = accept(m_socket, nullptr, nullptr);
                if (client < 0)
                    return;
                if (!m_stop)
                    ++m_connections;
                close(client);
            }
        });
    }
    ~CountingServer()
    {
        m_stop = true;
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_connections { 0 };
    std::thread m_thread;
};

}

class WebViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static auto session = testsupport::XSession::start(800, 600);
        ASSERT_TRUE(session);
        g_session = session.get();
        setenv("DISPLAY", session->display().c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_FALSE(ui::initialize(0, nullptr).is_error());
    }

    void SetUp() override
    {
        m_form = std::make_unique<ui::Form>(ui::BorderStyle::None);
        m_form->set_bounds(0, 0, 800, 600);
        auto view = WebView::create(*m_form, BROWSER_FIXTURES);
        ASSERT_FALSE(view.is_error()) << view.error().message;
        m_view = view.release_value();
        m_form->show();
    }

    void TearDown() override
    {
        m_view.reset();
        m_form.reset();
        ui::do_events();
    }

    void load(std::string const& page)
    {
        ASSERT_FALSE(m_view->navigate_blank(BROWSER_FIXTURES).is_error());
        ASSERT_TRUE(m_view->wait_until_ready(std::chrono::seconds(5)));
        ASSERT_FALSE(m_view->write_document(page).is_error());
        ASSERT_TRUE(m_view->wait_until_ready(std::chrono::seconds(5)));
    }

    std::string eval(std::string const& body)
    {
        auto result = m_view->evaluate(body);
        return result.is_error() ? "error: " + result.error().message : result.value();
    }

    // Screen position of the middle of an element's first line box.
    std::pair<int, int> centre_of(std::string const& id)
    {
        std::string r = eval("const b = document.getElementById('" + id
            + "').getClientRects()[0]; return Math.round(b.left + 3) + ',' + Math.round(b.top + b.height / 2);");
        int x = 0, y = 0;
        sscanf(r.c_str(), "%d,%d", &x, &y);
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(ui::native_container(*m_form)), &ox, &oy);
        return { ox + x, oy + y };
    }

    void click_at(std::string const& id, int button = 1)
    {
        auto [x, y] = centre_of(id);
        g_session->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
        g_session->xdotool({ "click", std::to_string(button) });
    }

    std::unique_ptr<ui::Form> m_form;
    std::unique_ptr<WebView> m_view;
};

TEST_F(WebViewTest, WrittenPageLoadsItsFileResourcesAndKeepsGreek)
{
    load(R"(<html><head><link rel="stylesheet" href="style.css"></head><body>
        <p id="greek">Καλημέρα, παιδιά!</p><p id="styled">x</p><img id="img" src="dot.svg"></body></html>)");
    EXPECT_TRUE(pump_until([&] { return m_view->ready_state() == browser::ReadyState::Complete; }));
    EXPECT_EQ(eval("return document.getElementById('img').naturalWidth;"), "40");
    EXPECT_EQ(eval("return getComputedStyle(document.getElementById('styled')).color;"), "rgb(200, 0, 0)");
    auto greek = m_view->inner_html("greek");
    ASSERT_FALSE(greek.is_error());
    EXPECT_EQ(greek.value(), "Καλημέρα, παιδιά!");
}

TEST_F(WebViewTest, FindsElementsByIdOrNameAndChangesThem)
{
    load(R"(<body><input type="hidden" id="urls" value="a|b"><input name="username" value="">
        <div id="box" rel="r1" data-x="1">old <i>text</i></div></body>)");

    EXPECT_TRUE(m_view->has_element("urls"));
    EXPECT_TRUE(m_view->has_element("username"));
    EXPECT_FALSE(m_view->has_element("load-urls"));

    EXPECT_EQ(m_view->value("urls").value(), "a|b");
    ASSERT_FALSE(m_view->set_value("username", "μαθητής").is_error());
    EXPECT_EQ(m_view->value("username").value(), "μαθητής");

    EXPECT_EQ(m_view->attribute("box", "rel").value(), std::optional<std::string>("r1"));
    EXPECT_EQ(m_view->attribute("box", "missing").value(), std::nullopt);
    ASSERT_FALSE(m_view->set_attribute("box", "rel", "r2").is_error());
    EXPECT_EQ(m_view->attribute("box", "rel").value(), std::optional<std::string>("r2"));

    EXPECT_EQ(m_view->inner_html("box").value(), "old <i>text</i>");
    ASSERT_FALSE(m_view->set_inner_html("box", "<b>new</b>").is_error());
    EXPECT_EQ(m_view->inner_html("box").value(), "<b>new</b>");

    auto missing = m_view->value("nothing");
    ASSERT_TRUE(missing.is_error());
    EXPECT_EQ(missing.error().code, browser::BrowserError::NoElement);
    EXPECT_EQ(m_view->click("nothing").error().code, browser::BrowserError::NoElement);
}

TEST_F(WebViewTest, UserClickReportsTheInnermostElementAfterThePageHandlerAndNeverNavigates)
{
    std::vector<browser::Click> clicks;
    m_view->on_click([&](browser::Click const& c) { clicks.push_back(c); });
    load(R"(<body style="margin:40px">
        <a id="link" name="visit" rel="notes.pdf" href="other.html" onclick="window.pageSaw = (window.pageSaw||0) + 1">Go <b id="inner">here</b></a>
        </body>)");
    std::string url = eval("return document.URL;");

    click_at("link");
    ASSERT_TRUE(pump_until([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0].name, std::optional<std::string>("visit"));
    EXPECT_EQ(clicks[0].rel, "notes.pdf");
    EXPECT_EQ(clicks[0].tag, "a");

    click_at("inner");
    ASSERT_TRUE(pump_until([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks[1].name, std::nullopt); // a <b> without a name of its own
    EXPECT_EQ(clicks[1].inner_html, "here");
    EXPECT_EQ(clicks[1].tag, "b");

    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(eval("return String(window.pageSaw);"), "2");
    EXPECT_EQ(eval("return document.URL;"), url);
    EXPECT_TRUE(m_view->has_element("link"));
}

TEST_F(WebViewTest, ClicksRaisedInsideTheHandlerWaitUntilItReturns)
{
    std::vector<std::string> order;
    m_view->on_click([&](browser::Click const& c) {
        std::string name = c.name.value_or("?");
        order.push_back("begin " + name);
        if (name == "first") {
            // A scripted click and a read while the handler runs: the second
            // click must not run inside this one.
            (void)m_view->click("second");
            (void)m_view->inner_html("second");
        }
        order.push_back("end " + name);
    });
    load(R"(<body><div name="first" id="first">1</div><div name="second" id="second">2</div></body>)");
    ASSERT_FALSE(m_view->click("first").is_error());
    ASSERT_TRUE(pump_until([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string> { "begin first", "end first", "begin second", "end second" }));
}

TEST_F(WebViewTest, LoadsNothingFromTheNetwork)
{
    CountingServer server;
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::string ws = "ws://127.0.0.1:" + std::to_string(server.port());
    load("<body><img src='" + base + "/a.png'><link rel='stylesheet' href='" + base + "/s.css'>"
        "<iframe src='" + base + "/frame.html'></iframe><div id='still-here'></div>"
        "<script>fetch('" + base + "/fetch').catch(function(){});"
        "try { new WebSocket('" + ws + "/socket'); } catch (e) { }"
        "setTimeout(function(){ window.open('" + base + "/popup'); location.href = '" + base + "/away'; }, 100);"
        "</script></body>");
    pump_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(m_view->has_element("still-here"));
}

// Whether a popup menu window is on screen in this process.
static bool menu_showing()
{
    bool showing = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(GTK_WIDGET(w->data))
            && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(w->data))))
            showing = true;
    }
    g_list_free(windows);
    return showing;
}

TEST_F(WebViewTest, RightClickShowsNoMenuUnlessAllowed)
{
    load(R"(<body style="margin:40px"><p id="text">Δεξί κλικ εδώ</p><a id="link" href="x.html">σύνδεσμος</a></body>)");
    for (auto id : { "text", "link" }) {
        click_at(id, 3);
        pump_for(std::chrono::milliseconds(400));
        EXPECT_FALSE(menu_showing()) << id;
    }
    // The check itself sees a menu when one is shown.
    m_view->set_context_menu(browser::ContextMenu::Allowed);
    click_at("text", 3);
    EXPECT_TRUE(pump_until(menu_showing, std::chrono::seconds(3)));
    g_session->xdotool({ "key", "Escape" });
    pump_for(std::chrono::milliseconds(100));
}

TEST_F(WebViewTest, FillsTheFormAndFollowsItsSizeUntilGivenAPlace)
{
    load("<body></body>");
    auto page_size = [&] { return eval("return window.innerWidth + 'x' + window.innerHeight;"); };
    EXPECT_TRUE(pump_until([&] { return page_size() == "800x600"; })) << page_size();

    m_form->set_bounds(0, 0, 500, 400);
    EXPECT_TRUE(pump_until([&] { return page_size() == "500x400"; })) << page_size();

    m_view->set_bounds(10, 10, 200, 100);
    EXPECT_TRUE(pump_until([&] { return page_size() == "200x100"; })) << page_size();
    m_form->set_bounds(0, 0, 600, 500);
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(page_size(), "200x100");

    m_view->fill_form();
    EXPECT_TRUE(pump_until([&] { return page_size() == "600x500"; })) << page_size();
}

// The page processes below this test program.
static std::vector<int> page_processes()
{
    std::vector<int> found;
    std::map<int, int> parent_of;
    std::map<int, std::string> name_of;
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        auto paren = line.rfind(')');
        if (paren == std::string::npos)
            continue;
        std::istringstream rest(line.substr(paren + 2));
        char state;
        int parent = 0;
        rest >> state >> parent;
        parent_of[std::stoi(pid)] = parent;
        name_of[std::stoi(pid)] = line.substr(line.find('(') + 1, paren - line.find('(') - 1);
    }
    for (auto const& [pid, name] : name_of) {
        if (name.rfind("WebKitWebProces", 0) != 0)
            continue;
        for (int p = parent_of[pid]; p > 1; p = parent_of[p])
            if (p == getpid()) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// A page asked for while an earlier load is still under way (the front end
// asks for its page while the empty one of its start may still be loading)
// is waited for itself: the earlier load's end, which may come after the
// request, is not taken for its end.
TEST_F(WebViewTest, AWaitAfterANewLoadWaitsForThatLoadNotTheOneItReplaced)
{
    // The page process still starting: the empty page is replaced.
    ASSERT_FALSE(m_view->navigate_blank(BROWSER_FIXTURES).is_error());
    ASSERT_FALSE(m_view->navigate_to_page("<body><p id='p'>1</p></body>", BROWSER_FIXTURES).is_error());
    ASSERT_TRUE(m_view->wait_until_ready(std::chrono::seconds(5)));
    EXPECT_EQ(m_view->inner_html("p").value(), "1");

    // The process up and busy with the earlier page when the next is asked for.
    ASSERT_FALSE(m_view->navigate_to_page("<body><p id='p'>busy</p><script>for (const t = Date.now(); "
                                          "Date.now() - t < 300;) { }</script></body>",
                     BROWSER_FIXTURES)
                     .is_error());
    ASSERT_TRUE(pump_until([&] { return m_view->ready_state() == browser::ReadyState::Loaded; }));
    ASSERT_FALSE(m_view->navigate_to_page("<body><p id='p'>2</p></body>", BROWSER_FIXTURES).is_error());
    ASSERT_TRUE(m_view->wait_until_ready(std::chrono::seconds(5)));
    EXPECT_EQ(m_view->inner_html("p").value(), "2");
}

TEST_F(WebViewTest, AnEndedPageProcessFailsCallsAtOnceAndANewPageBringsItBack)
{
    load("<body><p id='p'>1</p></body>");
    auto processes = page_processes();
    ASSERT_EQ(processes.size(), 1u);
    kill(processes[0], SIGKILL);
    ASSERT_TRUE(pump_until([&] { return page_processes().empty(); }));
    pump_for(std::chrono::milliseconds(200));

    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_view->inner_html("p").error().code, browser::BrowserError::TimedOut);
    EXPECT_FALSE(m_view->wait_until_ready(std::chrono::seconds(3)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

    load("<body><p id='p'>2</p></body>");
    EXPECT_EQ(m_view->inner_html("p").value(), "2");
}

// The page process runs in WebKit's bubblewrap sandbox (another mount
// namespace, under bwrap), and file loads, which WebKit's network process
// makes outside that sandbox, are refused outside the page folder: a picture
// there loads, the same picture elsewhere on the machine does not.
TEST_F(WebViewTest, ThePageRunsInTheSandboxAndSeesNoFileOutsideItsFolder)
{
    std::string outside = testsupport::make_current_test_folder() + "outside.svg";
    std::filesystem::copy_file(std::string(BROWSER_FIXTURES) + "/dot.svg", outside);
    load("<body><img id='in' src='dot.svg'><img id='out' src='file://" + outside + "'></body>");
    EXPECT_TRUE(pump_until([&] { return m_view->ready_state() == browser::ReadyState::Complete; }));
    EXPECT_EQ(eval("return document.getElementById('in').naturalWidth;"), "40");
    EXPECT_EQ(eval("return document.getElementById('out').naturalWidth;"), "0");

    auto processes = page_processes();
    ASSERT_EQ(processes.size(), 1u);
    auto mount_namespace = [](std::string const& pid) {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + pid + "/ns/mnt", error).string();
    };
    EXPECT_NE(mount_namespace(std::to_string(processes[0])), mount_namespace("self"));
    std::ifstream stat("/proc/" + std::to_string(processes[0]) + "/stat");
    std::string line;
    std::getline(stat, line);
    int parent = std::stoi(line.substr(line.rfind(')') + 4));
    std::ifstream parent_name("/proc/" + std::to_string(parent) + "/comm");
    std::string name;
    std::getline(parent_name, name);
    EXPECT_EQ(name, "bwrap");
}
