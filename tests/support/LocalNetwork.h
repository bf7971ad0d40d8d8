#pragma once

// Networks of the tests' own: the test process (and every server it starts)
// moved into a network namespace with only its loopback interface, and a
// plain HTTP request to a server there.

#include <string>

namespace testsupport {

// Its loopback addresses and ports (80, 7066) are then nobody else's. Needs
// root; "" on success, else what failed. Call it before the test makes any
// socket or thread.
std::string enter_own_network();

// The network the process was in before enter_own_network (a path nsenter
// takes), or "" when it never left it.
std::string machine_network();

// True when something accepts a TCP connection at the IPv4 address and port.
bool accepts(std::string const& address, int port);

struct HttpAnswer {
    int status = 0;      // 0: the server did not answer
    std::string headers; // the status line and header lines as sent
    std::string body;    // a chunked body joined
};
// One request with Connection: close; a form body is sent urlencoded;
// `headers` are further header lines, each ending in CR LF.
HttpAnswer http_request(std::string const& server, int port, std::string const& method, std::string const& path,
    std::string const& host, std::string const& form_body = {}, std::string const& headers = {});

}
