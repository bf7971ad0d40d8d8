#include "frontend/tests/stack/SiteStack.h"

#include "frontend/modMain.h"
#include "site/SiteSecrets.h"
#include "site/modSiteDatabase.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace stacktest {

namespace ui = platform::ui;
namespace db = platform::db;

SiteStack::SiteStack(testsupport::WebStackOptions options)
    : m_stack(std::make_unique<testsupport::WebStack>(options))
{
    if (!m_stack->ok())
        return;
    modMain::SchoolDomain = m_stack->domain();
    modMain::InstallFolder = m_stack->install_folder();
    modMain::ApacheFolder = m_stack->apache_folder();
    modMain::HostsIp = m_stack->address();
    modMain::ProgramFolder = testsupport::WebStack::kit_folder();
    if (modMain::ProgramFolder.back() != '/')
        modMain::ProgramFolder += '/';
    modMain::ListSites(modMain::SiteList);
    m_context.programFolder = modMain::ProgramFolder;
    m_context.installFolder = modMain::InstallFolder;
    m_context.apacheFolder = modMain::ApacheFolder;
    m_context.schoolDomain = modMain::SchoolDomain;
    m_context.hostsIp = modMain::HostsIp;
    m_context.rootPassword = m_stack->root_password();
    ui::set_dialog_script([this](ui::DialogRequest const& r) {
        boxes.push_back({ r.kind, r.text, r.title });
        if (r.kind != ui::DialogRequest::Kind::Input)
            return ui::DialogResult { ui::Answer::Ok, {} };
        if (answers.empty())
            return ui::DialogResult { ui::Answer::Cancel, {} };
        std::string answer = answers.front();
        answers.pop_front();
        return ui::DialogResult { ui::Answer::Ok, answer };
    });
}

SiteStack::~SiteStack()
{
    ui::set_dialog_script({});
    m_root.reset();
}

void SiteStack::create(std::string const& typed, std::string const& password)
{
    m_context.connection = &root();
    m_context.siteDbPassword = siteSecrets::fSecret(siteSecrets::kSiteDbPassword);
    m_context.siteAdminPassword = siteSecrets::fSecret(siteSecrets::kSiteAdminPassword);
    m_context.uploadCaps = modWordPress::fUploadCaps();
    CLocalSiteInstaller installer(m_context);
    create(typed, installer, password);
}

void SiteStack::create(std::string const& typed, CSiteInstaller& installer, std::string const& password)
{
    std::map<std::string, std::string> inputs { { "username", typed }, { "password", password } };
    CreateCommandPage page;
    page.read_input = [&](std::string const& name) { return inputs[name]; };
    page.empty_input = [&](std::string const& name) { inputs[name] = ""; };
    page.push_site_list = [] { };
    m_ended = false;
    page.end_program = [this] { m_ended = true; };
    page.splash = [](std::string const&, bool) { };
    page.idle = [] { };
    RunCreateCommand(page, installer);
}

std::string SiteStack::site_db_password(std::string const& user) const
{
    // "<?php return '<password>';" with \ and ' escaped.
    std::string text = read(m_stack->apache_folder() + "vhosts/" + user + "/htdocs/dbpassword.php");
    auto open = text.find('\'');
    auto close = text.rfind('\'');
    if (open == std::string::npos || close <= open)
        return {};
    std::string password;
    for (auto i = open + 1; i < close; ++i) {
        if (text[i] == '\\')
            ++i;
        password += text[i];
    }
    return password;
}

db::Connection& SiteStack::root()
{
    if (!m_root) {
        auto opened = db::Connection::open(modSiteDatabase::fConnectionString(m_stack->root_password()));
        EXPECT_FALSE(opened.is_error()) << opened.error().message;
        if (!opened.is_error())
            m_root = opened.release_value();
    }
    return *m_root;
}

std::unique_ptr<db::Connection> SiteStack::connect(std::string const& user, std::string const& password)
{
    auto opened = db::Connection::open("DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=" + user + ";PWD=" + password
        + ";Port=7066;CHARSET=greek");
    if (opened.is_error())
        return nullptr;
    return opened.release_value();
}

bool SiteStack::has_row(std::string const& sql, std::vector<std::string> const& parameters)
{
    auto answer = root().has_row(sql, parameters);
    EXPECT_FALSE(answer.is_error()) << sql << ": " << answer.error().message;
    return !answer.is_error() && answer.value();
}

std::string SiteStack::read(std::string const& path) const
{
    return platform::sys::read_file(path).value_or("<missing>");
}

CurlAnswer curl(testsupport::WebStack const& stack, std::string const& url, std::string const& jar,
    std::vector<std::string> const& form, std::vector<std::string> const& extra)
{
    std::string host = url.substr(url.find("://") + 3);
    host = host.substr(0, host.find('/'));
    std::vector<std::string> argv { "curl", "-s", "--max-time", "30", "--resolve", host + ":80:" + stack.address(), "-c",
        jar, "-b", jar, "-w", "\n%{http_code}" };
    for (auto const& field : form) {
        argv.push_back("--data-urlencode");
        argv.push_back(field);
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    auto ran = testsupport::run(argv);
    CurlAnswer answer;
    auto newline = ran.output.rfind('\n');
    if (newline == std::string::npos)
        return answer;
    answer.body = ran.output.substr(0, newline);
    answer.status = std::atoi(ran.output.c_str() + newline + 1);
    return answer;
}

CurlAnswer wordpress_login(testsupport::WebStack const& stack, std::string const& domain, std::string const& password,
    std::string const& jar)
{
    std::string const login = "http://" + domain + "/wp-login.php";
    curl(stack, login, jar); // WordPress's test cookie
    return curl(stack, login, jar,
        { "log=admin", "pwd=" + password, "testcookie=1", "redirect_to=http://" + domain + "/wp-admin/" });
}

}
