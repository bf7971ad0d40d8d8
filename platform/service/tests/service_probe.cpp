// Plays a service for the tests of the service layer.
//   service_probe serve ADDRESS PORT LOGFILE   listens, answers "hello", keeps a
//                                              helper child; SIGHUP appends "reloaded"
//   service_probe reload PIDFILE               sends SIGHUP to the pid in PIDFILE
//   service_probe fail                         exits 1 (a reload that fails)
//   service_probe start NAME                   starts the service NAME and exits

#include "platform/service/Services.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_reloads = 0;
void on_hangup(int) { g_reloads = g_reloads + 1; }

int serve(char const* address, int port, std::string const& log)
{
    std::ofstream(log, std::ios::app) << "started " << getpid() << "\n";
    if (fork() == 0) {
        for (;;)
            pause();
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, address, &sa.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0)
        return 3;
    struct sigaction action {};
    action.sa_handler = on_hangup;
    sigaction(SIGHUP, &action, nullptr);
    int seen = 0;
    for (;;) {
        int client = accept(fd, nullptr, nullptr);
        while (seen < g_reloads) {
            ++seen;
            std::ofstream(log, std::ios::app) << "reloaded\n";
        }
        if (client >= 0) {
            (void)!write(client, "hello\n", 6);
            close(client);
        }
    }
}

}

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 5)
        return serve(argv[2], std::atoi(argv[3]), argv[4]);
    if (mode == "reload" && argc == 3) {
        std::ifstream file(argv[2]);
        int pid = 0;
        if (!(file >> pid) || pid <= 1)
            return 2;
        return kill(pid, SIGHUP) == 0 ? 0 : 2;
    }
    if (mode == "fail")
        return 1;
    if (mode == "start" && argc == 3)
        return platform::service::start_service(argv[2]).is_error() ? 1 : 0;
    return 2;
}
