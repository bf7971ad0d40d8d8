#pragma once

// The site service: a root program of the kit that carries out the
// privileged steps of making a pupil's site for the members of the kit's
// group, one request at a time. This is the language both ends speak over
// its local socket, <root>/run/morvane/siteservice.sock (root and the group
// "morvane", mode 0660).
//
// Frames: 4 bytes of length (big-endian, 1 to 65536), then that many bytes of
// fields, each "name=value" and LF; names are a-z and "_", each at most once;
// values hold no LF and no NUL. One request per connection, the first frame:
//   op=hello                          does the service serve this caller?
//   op=create user=U [admin_password=A] [root_password=P]
//                                     make the site of U; A the password the
//                                     pupil typed for the site's "admin" ("" or
//                                     absent: a random one); P only after a
//                                     "denied": the root password the pupil
//                                     typed, for this request only (absent:
//                                     the kit's own, which the service reads)
// Answers, each a frame with "kind":
//   ok                 hello: yes
//   refused            the caller is neither root nor in the group
//   busy               another create runs; nothing done
//   error reason=...   a request the service does not take; nothing done
//   exists             U has a site already; nothing done
//   reserved           U is a name the server answers or a system role's;
//                      nothing done
//   limit count=N      the caller has N sites, as many as one account may;
//                      nothing done
//   denied             the root password (the kit's or P) does not open the
//                      database; nothing done
//   database reason=N//TEXT   the database cannot be reached otherwise
//                      (the server's error number and text); nothing done
//   progress text=...  a step's text, for the splash window
//   host result=N detail=...          the web server's side (N: SiteHostResult)
//   result status=N detail=... account=... database=... prefix=...
//          admin_password=...        the end of a create (N: the install status)

#include "platform/core/Error.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace platform::ipc {
class Connection;
}

namespace modSiteService {

inline constexpr char kServiceName[] = "morvanesiteservice";
inline constexpr char kProgramName[] = "morvane-siteservice";
inline constexpr char kGroupName[] = "morvane";
inline constexpr std::size_t kMaxFrame = 65536;

std::string fSocketFolder(); // <root>/run/morvane
std::string fSocketPath();   // <root>/run/morvane/siteservice.sock

using Message = std::map<std::string, std::string>;

// The frame of a message; error EINVAL for a name or value it cannot carry
// or a frame over the limit.
platform::ErrorOr<std::string> fEncodeFrame(Message const&);
// The fields of a frame's payload; error EINVAL when it breaks the rules.
platform::ErrorOr<Message> fDecodePayload(std::string const& payload);

platform::ErrorOr<void> WriteMessage(platform::ipc::Connection&, Message const&);
// One frame, the whole of it within `timeout`. Error EMSGSIZE for a length
// out of bounds (the rest is not read), ETIMEDOUT, EPIPE, EINVAL.
platform::ErrorOr<Message> ReadMessage(platform::ipc::Connection&, std::chrono::milliseconds timeout);

// The installer's step: the group "morvane" in the system root's group
// database (made when missing), the service registered to start at boot with
// the program beside the front end in kitFolder, started, and asked until it
// answers (at most `bound`). The error says which part failed.
platform::ErrorOr<void> InstallSiteService(std::string const& kitFolder,
    std::chrono::milliseconds bound = std::chrono::seconds(10));
// The uninstaller's: the service stopped and its record and socket removed.
// The group stays, with the pupils the IT person put in it.
void RemoveSiteService();

// The front end's administrator check for an ordinary account: the service
// answers "ok" to this user's hello.
bool fServiceServesMe();

}
