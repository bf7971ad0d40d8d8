#include "site/modSite.h"

#include "platform/sys/CodePage.h"

#include <chrono>
#include <random>

namespace modSite {

namespace {

std::string fill(std::string text, char const* placeholder, std::string const& value)
{
    return platform::sys::replace_ignoring_case(text, placeholder, value);
}

std::function<int()>& letter_source()
{
    static std::function<int()> source;
    return source;
}

}

std::string fFillConfiguration(std::string const& text, SiteValues const& v)
{
    std::string out = fill(text, "%PATH%", v.sitePath);
    out = fill(out, "%PORT%", v.port);
    out = fill(out, "%DB_USER%", v.dbAccount);
    out = fill(out, "%DB_NAME%", v.dbName);
    out = fill(out, "%PREFIX%", v.prefix);
    return fill(out, "%SUBDOMAIN%", v.subDomain);
}

std::string fFillDbScript(std::string const& text, SiteValues const& v)
{
    std::string out = fill(text, "%PATH%", v.sitePath);
    out = fill(out, "%PORT%", v.port);
    out = fill(out, "%USER%", v.dbAccount);
    out = fill(out, "%DB_NAME%", v.dbName);
    out = fill(out, "%PREFIX", v.prefix);
    return fill(out, "%SUBDOMAIN%", v.subDomain);
}

std::string fFreeAccount(std::string const& user, Exists const& exists)
{
    std::string name = user;
    for (int n = 1; exists(name); ++n)
        name = user + "_" + std::to_string(n);
    return name;
}

std::string fFreeDatabase(std::string const& user, Exists const& exists)
{
    std::string name = user + "_joomla";
    for (int n = 1; exists(name); ++n)
        name = user + "_" + std::to_string(n) + "_joomla";
    return name;
}

std::string fFreePrefix(Exists const& exists)
{
    std::string prefix;
    do
        prefix = RandomLetters(3);
    while (exists(prefix));
    return prefix;
}

std::string RandomLetters(int count)
{
    static std::mt19937 clock_seeded(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string out;
    for (int i = 0; i < count; ++i) {
        int draw = letter_source() ? letter_source()() : std::uniform_int_distribution<int>(0, 25)(clock_seeded);
        out += letters[draw % 26];
    }
    return out;
}

void SetLetterSource(std::function<int()> source) { letter_source() = std::move(source); }

std::string fPhpString(std::string const& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

bool fIsSqlName(std::string const& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}
