#include "platform/service/Services.h"

#include "platform/registry/Registry.h"
#include "platform/service/Detach.h"
#include "platform/service/Instance.h"
#include "platform/service/Record.h"
#include "platform/service/Systemd.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <thread>

namespace platform::service {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char const* kEnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

ErrorOr<registry::Registry> open_registry()
{
    return registry::Registry::open(registry::Root::LocalMachine, registry::View::Bits32);
}

ErrorOr<ServiceConfig> find_service(std::string const& name)
{
    auto config = TRY(read_service(name));
    if (!config)
        return Error { ENOENT, "service " + name + " is not registered" };
    return std::move(*config);
}

// The environment a service runs with: a plain base, the system environment
// of the registry, the service's own variables, and the system root the
// service belongs to.
ErrorOr<std::map<std::string, std::string>> service_environment(ServiceConfig const& config)
{
    std::map<std::string, std::string> environment {
        { "PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin" },
        { "LANG", "C.UTF-8" },
    };
    auto registry = TRY(open_registry());
    if (TRY(registry.key_exists(kEnvironmentKey))) {
        for (auto const& [name, value] : TRY(registry.values(kEnvironmentKey))) {
            if (!name.empty() && (value.type == registry::ValueType::String || value.type == registry::ValueType::ExpandString))
                environment[name] = value.text;
        }
    }
    for (auto const& [name, value] : config.environment)
        environment[name] = value;
    if (auto root = sys::system_root(); !root.empty())
        environment["KIT_SYSROOT"] = root;
    return environment;
}

bool answers(ServiceConfig const& config)
{
    for (auto const& endpoint : config.ready) {
        if (!accepts_connection(endpoint.address, endpoint.port))
            return false;
    }
    return true;
}

// Takes the service's lock so that two programs never start or stop the same
// service at once; another program's start or stop is waited for at most
// `max_wait` (the waiting operation's own bound).
ErrorOr<sys::FileLock> lock_service(std::string const& name, std::chrono::milliseconds max_wait)
{
    TRY(ensure_runtime_folders());
    return sys::FileLock::lock(pid_file_path(name), sys::FileLock::Mode::Exclusive, max_wait);
}

ErrorOr<void> stop_locked(ServiceConfig const& config, std::chrono::milliseconds bound)
{
    if (systemd_manages_services())
        return systemd_stop(config.name);
    auto instance = read_instance(config.name);
    if (!instance) {
        (void)sys::remove_file(pid_file_path(config.name));
        return {};
    }
    auto deadline = Clock::now() + bound;
    signal_instance(*instance, Signal::Terminate);
    while (instance_alive(*instance) && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // Whatever the service left behind in its process group goes too.
    signal_instance(*instance, Signal::KillGroup);
    while (group_has_processes(instance->pid) && Clock::now() < deadline + 2s)
        std::this_thread::sleep_for(5ms);
    (void)sys::remove_file(pid_file_path(config.name));
    if (group_has_processes(instance->pid))
        return Error { ETIMEDOUT, "service " + config.name + " did not end" };
    return {};
}

// Runs a reload command to its end (bounded); its output goes to the log.
bool reload_succeeds(std::vector<std::string> const& command, sys::SpawnOptions const& options,
    std::chrono::milliseconds bound)
{
    auto pid = sys::spawn(command, options);
    if (!pid)
        return false;
    auto code = sys::wait_for(pid.value(), bound);
    if (code && code.value())
        return *code.value() == 0;
    (void)sys::kill(pid.value(), sys::Force::Yes);
    (void)sys::wait_for(pid.value(), 5s);
    return false;
}

bool running(std::string const& name)
{
    return systemd_manages_services() ? systemd_active(name) : read_instance(name).has_value();
}

// Waits until the service answers, or the deadline.
bool answers_by(ServiceConfig const& config, Clock::time_point deadline)
{
    while (!answers(config)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

ErrorOr<void> start_by_systemd(ServiceConfig const& config, Clock::time_point deadline)
{
    TRY(systemd_start(config.name));
    if (answers_by(config, deadline) && systemd_active(config.name))
        return {};
    (void)systemd_stop(config.name);
    return Error { ETIMEDOUT, "service " + config.name + " did not answer in time (see journalctl -u " + config.name + ")" };
}

ErrorOr<void> start_locked(ServiceConfig const& config, std::chrono::milliseconds bound)
{
    if (running(config.name))
        return {};
    if (config.start_type == StartType::Disabled)
        return Error { EPERM, "service " + config.name + " is disabled" };
    // Another program already answers where the service would listen: the
    // service could never start there, and that answer would pass for its own.
    for (auto const& endpoint : config.ready)
        if (accepts_connection(endpoint.address, endpoint.port))
            return Error { EADDRINUSE, "service " + config.name + ": " + endpoint.address + ":" + std::to_string(endpoint.port)
                    + " is held by another program" };
    auto deadline = Clock::now() + bound;
    if (systemd_manages_services())
        return start_by_systemd(config, deadline);
    auto environment = TRY(service_environment(config));
    // A port the previous instance held may still be closing: a start that
    // ends at once is tried again while time remains.
    for (int attempt = 0;; ++attempt) {
        auto instance = TRY(launch_detached(config, environment, log_file_path(config.name)));
        TRY(write_instance(config.name, instance));
        auto lived_until = Clock::now() + 100ms;
        while (true) {
            bool alive = instance_alive(instance);
            if (alive && answers(config) && (!config.ready.empty() || Clock::now() >= lived_until)) {
                // A server may open its port and still give up a moment later.
                std::this_thread::sleep_for(20ms);
                if (instance_alive(instance))
                    return {};
                alive = false;
            }
            if (!alive || Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(5ms);
        }
        bool ended = !instance_alive(instance);
        (void)stop_locked(config, 2s);
        // What a program that ended left in its group (just made, so ours).
        signal_instance(instance, Signal::KillGroup);
        if (ended && attempt < 3 && Clock::now() + 200ms < deadline) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        return Error { ended ? ECHILD : ETIMEDOUT,
            "service " + config.name + (ended ? " ended while starting" : " did not answer in time") + log_tail(config.name) };
    }
}

}

std::string service_key(std::string const& name)
{
    return "SYSTEM\\CurrentControlSet\\Services\\" + name;
}

ErrorOr<void> register_service(ServiceConfig const& config)
{
    if (!valid_service_name(config.name))
        return Error { EINVAL, "bad service name \"" + config.name + "\"" };
    if (config.command.empty() || config.command[0].empty())
        return Error { EINVAL, "service " + config.name + " has no command" };
    auto registry = TRY(open_registry());
    TRY(registry.delete_key(service_key(config.name)));
    TRY(registry.create_key(service_key(config.name)));
    for (auto const& [key, name, value] : record_values(config))
        TRY(registry.set_value(service_key(config.name) + key, name, value, registry::Registry::CreateKey::Yes));
    if (systemd_manages_services())
        TRY(systemd_install(config, TRY(service_environment(config))));
    return {};
}

ErrorOr<std::optional<ServiceConfig>> read_service(std::string const& name)
{
    if (!valid_service_name(name))
        return std::optional<ServiceConfig> {};
    auto registry = TRY(open_registry());
    auto key = service_key(name);
    if (!TRY(registry.key_exists(key)))
        return std::optional<ServiceConfig> {};
    auto values = TRY(registry.values(key));
    std::vector<registry::NamedValue> environment;
    if (TRY(registry.key_exists(key + "\\Environment")))
        environment = TRY(registry.values(key + "\\Environment"));
    return std::optional<ServiceConfig>(config_from_record(name, values, environment));
}

ErrorOr<void> remove_service(std::string const& name)
{
    auto config = TRY(find_service(name));
    {
        auto lock = TRY(lock_service(name, kDefaultBound));
        if (systemd_manages_services())
            TRY(systemd_remove(name));
        else
            TRY(stop_locked(config, kDefaultBound));
    }
    auto registry = TRY(open_registry());
    TRY(registry.delete_key(service_key(name)));
    return {};
}

ErrorOr<State> service_state(std::string const& name)
{
    if (!TRY(read_service(name)))
        return State::NotFound;
    return running(name) ? State::Running : State::Stopped;
}

ErrorOr<void> start_service(std::string const& name, std::chrono::milliseconds bound)
{
    auto config = TRY(find_service(name));
    auto lock = TRY(lock_service(name, bound));
    return start_locked(config, bound);
}

ErrorOr<void> stop_service(std::string const& name, std::chrono::milliseconds bound)
{
    auto config = TRY(find_service(name));
    auto lock = TRY(lock_service(name, bound));
    return stop_locked(config, bound);
}

ErrorOr<RestartKind> restart_service(std::string const& name, std::chrono::milliseconds bound)
{
    auto config = TRY(find_service(name));
    auto lock = TRY(lock_service(name, bound));
    auto deadline = Clock::now() + bound;
    if (!config.reload_command.empty() && systemd_manages_services() && systemd_active(name)) {
        if (systemd_reload(name) && answers_by(config, deadline))
            return RestartKind::Reloaded;
    } else if (!config.reload_command.empty() && read_instance(name)) {
        sys::SpawnOptions options;
        options.environment = TRY(service_environment(config));
        options.output = sys::SpawnOptions::Output::File;
        options.output_file = log_file_path(name);
        options.input_file = "/dev/null";
        options.working_directory = config.working_directory.empty() ? "/" : config.working_directory;
        if (reload_succeeds(config.reload_command, options, bound) && answers_by(config, deadline) && read_instance(name))
            return RestartKind::Reloaded;
    }
    auto left = [&] { return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()), 1000ms); };
    TRY(stop_locked(config, left()));
    TRY(start_locked(config, left()));
    return RestartKind::StoppedAndStarted;
}

}
