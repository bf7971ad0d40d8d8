#include "platform/db/MysqlClient.h"

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform::db {

namespace {

// A folder only this user may enter, removed with what it holds when the
// object goes.
class PrivateFolder {
public:
    static ErrorOr<PrivateFolder> make()
    {
        std::string base = sys::environment_variable("TMPDIR");
        if (base.empty())
            base = "/tmp";
        std::string pattern = base + "/morvane-client-XXXXXX";
        if (!::mkdtemp(pattern.data())) // mode 0700
            return Error::from_errno(errno, "make a private folder in " + base);
        return PrivateFolder(pattern);
    }
    PrivateFolder(PrivateFolder&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    ~PrivateFolder()
    {
        if (m_path.empty())
            return;
        for (char const* name : { "/client.cnf", "/client.log" })
            ::unlink((m_path + name).c_str());
        ::rmdir(m_path.c_str());
    }
    std::string const& path() const { return m_path; }

private:
    explicit PrivateFolder(std::string path) : m_path(std::move(path)) { }
    std::string m_path;
};

ErrorOr<void> write_private_file(std::string const& path, std::string const& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error::from_errno(errno, "create " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            return Error::from_errno(saved, "write " + path);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0)
        return Error::from_errno(errno, "close " + path);
    return {};
}

std::string last_lines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.size() > 2000)
        text = text.substr(text.size() - 2000);
    return text;
}

}

std::string client_option_file(std::string const& password)
{
    // A quoted value: backslash and quote escaped, line breaks as \n.
    std::string quoted;
    for (char c : password) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        if (c == '\r') {
            quoted += "\\r";
            continue;
        }
        quoted += c;
    }
    return "[client]\npassword=\"" + quoted + "\"\n";
}

ErrorOr<void> run_script(ClientLogin const& login, std::string const& script_path,
    std::function<void()> const& while_waiting, std::chrono::milliseconds timeout)
{
    if (sys::entry_info(script_path).kind != sys::EntryKind::File)
        return Error { ENOENT, "the script " + script_path + " is missing" };
    auto folder = TRY(PrivateFolder::make());
    std::string const options = folder.path() + "/client.cnf";
    std::string const log = folder.path() + "/client.log";
    TRY(write_private_file(options, client_option_file(login.password)));

    std::vector<std::string> argv { login.client, "--defaults-extra-file=" + options, "--user=" + login.user,
        "--host=" + login.host, "--port=" + std::to_string(login.port) };
    sys::SpawnOptions spawn;
    spawn.output = sys::SpawnOptions::Output::File;
    spawn.output_file = log;
    spawn.input_file = script_path;
    int pid = TRY(sys::spawn(argv, spawn));

    auto const deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<int> status;
    while (true) {
        status = TRY(sys::wait_for(pid, std::chrono::milliseconds(20)));
        if (status)
            break;
        if (while_waiting)
            while_waiting();
        if (std::chrono::steady_clock::now() >= deadline) {
            (void)sys::kill(pid, sys::Force::Yes);
            (void)sys::wait_for(pid, std::chrono::seconds(5));
            return Error { ETIMEDOUT, "the database client did not finish in time" };
        }
    }
    if (*status != 0) {
        auto said = sys::read_file(log);
        std::string text = last_lines(said.is_error() ? std::string() : said.value());
        return Error { *status, text.empty() ? "the database client ended with status " + std::to_string(*status) : text };
    }
    return {};
}

}
