#pragma once

// A test installation with its servers running (WebStack), the site service
// installed into it as the installer installs it (beside base.zip in the
// installation folder, the group "morvane", registered and started), and the
// test's own accounts in the system root's account files:
//   group morvane      gid kGroup, lists the user "pupil"
//   pupil              uid kPupil, primary group kPupil; in morvane by name
//   classmate          uid kClassmate, primary group morvane itself
//   outsider           uid kOutsider, primary group kOutsider; in no group
// The numbers exist only in the test root's files and nowhere on the machine
// (checked), so no account is added to the real system: a client runs as one
// of them by switching its process's ids (setgroups/setgid/setuid), which is
// all the kernel and the service ever see of a caller.

#include "site/modSiteService.h"
#include "tests/support/WebStack.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace servicetest {

constexpr unsigned kGroup = 61200, kPupil = 61201, kClassmate = 61202, kOutsider = 61203;

// An identity to run a client as: uid, primary gid, supplementary groups.
struct Identity {
    unsigned uid, gid;
    std::vector<unsigned> groups;
};
// The pupil as a login gives it: the group morvane among their groups.
inline Identity const kPupilLogin { kPupil, kPupil, { kPupil, kGroup } };
inline Identity const kClassmateLogin { kClassmate, kGroup, { kGroup } };
inline Identity const kOutsiderLogin { kOutsider, kOutsider, { kOutsider } };

class ServiceStack {
public:
    explicit ServiceStack(testsupport::WebStackOptions options = {});
    ~ServiceStack();

    bool ok() const { return m_error.empty(); }
    std::string const& error() const { return m_error; }
    testsupport::WebStack& stack() { return *m_stack; }

    std::string read(std::string const& path) const;
    std::string vhosts_file() const { return m_stack->apache_folder() + "conf/extra/httpd-vhosts.conf"; }
    std::string hosts_file() const { return m_stack->system_root() + "/etc/hosts"; }
    std::string log() const; // the service's log
    std::optional<int> service_pid() const;

private:
    std::unique_ptr<testsupport::WebStack> m_stack;
    std::string m_error;
};

// True when none of the test's numbers is an account or group of the machine.
bool ids_unused_on_machine();

// Runs `work` in a child process with that identity; its text comes back.
std::string run_as(Identity const&, std::string (*work)());

// A raw client: frames of any bytes, answers as modSiteService reads them.
struct RawClient {
    platform::ipc::Connection* operator->();
    std::unique_ptr<platform::ipc::Connection> connection;
    std::string error;                       // connect failed: why
    static RawClient open();
    bool send(std::string const& bytes);
    bool send(modSiteService::Message const&);
    // The next frame; its kind, or "!" + the error.
    modSiteService::Message next(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Frames until one that is not progress; the progress texts gathered.
    modSiteService::Message until_not_progress(std::vector<std::string>* texts = nullptr);
};

// A frame header for a length that may break the rule.
std::string frame_header(std::uint32_t length);

}
