#pragma once

// Services of the kit: long-running programs (the web server, the database
// server) that the installer registers once and the kit starts, stops and
// restarts by name. A service is a key of the kit registry,
// HKLM\SYSTEM\CurrentControlSet\Services\NAME, holding its command as an
// argument vector, its environment, its start type, how it says that it is
// up, and how it reloads in place if it can.
//
// A started service runs detached (its own session, standard input from
// /dev/null, output to <root>/var/log/morvane/NAME.log) and outlives the
// program that started it. Its process id and start time are kept in
// <root>/run/morvane/NAME.pid, so any program of the kit (under the same
// system root) sees it running and can stop it.
//
// "Restart" on this platform: a service that declares a graceful reload is
// reloaded in place (the web server keeps serving while it re-reads its
// configuration); a service without one, or one whose reload fails or that
// is not running, is stopped and started.

#include "platform/core/Error.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::service {

// The platform's own numbers, as stored in the "Start" value.
enum class StartType : std::uint32_t { Automatic = 2, Manual = 3, Disabled = 4 };

enum class State { Running, Stopped, NotFound };

// A TCP address the service listens on; "answering" means it accepts a
// connection there. IPv6 addresses without brackets ("::1").
struct Endpoint {
    std::string address;
    int port = 0;
    bool operator==(Endpoint const&) const = default;
};

struct ServiceConfig {
    std::string name;                      // "jmorvaneapache"; letters, digits, "_", "-", "."
    std::string display_name;              // for the IT person; may be empty
    // The program and its arguments. It must stay in the foreground (not
    // fork itself away): the layer detaches it and keeps its process id.
    std::vector<std::string> command;
    // Added to the service's base environment: PATH, LANG=C.UTF-8, the
    // system environment of the registry (Session Manager\Environment, for
    // PHPRC) and KIT_SYSROOT when the system root is not "/".
    std::map<std::string, std::string> environment;
    std::string working_directory;         // empty: "/"
    StartType start_type = StartType::Automatic;
    // A command that makes the running service re-read its configuration
    // in place and exits 0 when it did; empty when the service has none.
    std::vector<std::string> reload_command;
    // Start waits until each of these accepts a connection. Empty: until
    // the process has lived for a short moment.
    std::vector<Endpoint> ready;

    bool operator==(ServiceConfig const&) const = default;
};

constexpr std::chrono::milliseconds kDefaultBound { 30000 };

// Records the service (an existing record of that name is replaced; a
// running instance keeps running). Error EINVAL for a bad name or an empty
// command.
ErrorOr<void> register_service(ServiceConfig const&);

// Stops the service if it runs and removes its record. Error ENOENT when
// there is no such service.
ErrorOr<void> remove_service(std::string const& name);

// The record, or nullopt when there is no such service.
ErrorOr<std::optional<ServiceConfig>> read_service(std::string const& name);

// Running, Stopped or NotFound (no record). Error only when the registry
// cannot be read.
ErrorOr<State> service_state(std::string const& name);

// Starts the service and returns once it answers on its endpoints (success),
// or has ended, or `bound` has passed (then it is stopped again): both
// errors, with the tail of its log in the message. A running service is left
// as it is (success). Error ENOENT when not registered, EPERM when disabled.
ErrorOr<void> start_service(std::string const& name, std::chrono::milliseconds bound = kDefaultBound);

// Asks the service to end (SIGTERM), waits at most `bound`, then kills what
// is left of it; returns when no process of the service remains. A stopped
// service is success. Error ENOENT when not registered.
ErrorOr<void> stop_service(std::string const& name, std::chrono::milliseconds bound = kDefaultBound);

// The platform's restart: graceful reload where declared and running, else
// (or when the reload command fails) stop and start.
enum class RestartKind { Reloaded, StoppedAndStarted };
ErrorOr<RestartKind> restart_service(std::string const& name, std::chrono::milliseconds bound = kDefaultBound);

// For a running service, before it writes a line to its log: when its
// standard error is its log file and that has reached `max_bytes`, the file
// becomes NAME.log.1 (an older one is replaced) and standard error goes on
// in a new NAME.log, so the log never takes more than twice that. Nothing
// happens when standard error is anything else (a terminal, a pipe).
void keep_own_log_below(std::string const& name, std::uint64_t max_bytes);

// The registry key of a service, for tools and tests.
std::string service_key(std::string const& name);

}
