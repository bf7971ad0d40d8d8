#pragma once

// The wizard's actions on the real machine: the network module, the web
// stack, the packages, the shortcut and the uninstaller, with their progress
// shown where the display says (the wizard's window, or a test's log).

#include "installer/WizardModel.h"
#include "installer/modProgress.h"

class InstallerActions final : public wizard::WizardActions {
public:
    explicit InstallerActions(modProgress::Display);

    bool folder_exists(std::string const& path) override;
    bool list_adapters(modNetwork::AdapterList&) override;
    bool read_adapter_config(modNetwork::AdapterInfo const&, modNetwork::AdapterConfig&) override;
    std::string find_free_address(std::string const& address) override;
    bool is_address_free(std::string const& address) override;
    bool convert_to_static(modNetwork::AdapterInfo const&, modNetwork::AdapterConfig const&) override;
    bool add_second_address(modNetwork::AdapterInfo const&, std::string const& address, std::string const& mask) override;
    std::optional<std::string> installed_folder() override;
    void remove_installation(std::string const& folder) override;
    void install_helper_packages() override;
    bool install_web_stack(std::string const& target) override;
    void install_front_end(std::string const& target) override;
    void create_shortcut_and_uninstaller(std::string const& target) override;
    void write_domain(std::string const& domain, std::string const& target) override;
    void start_front_end(std::string const& target) override;
    void set_status(std::string const& text) override;
    void draw_bars(double overall, double step) override;
    void end_now() override;

private:
    modProgress::Display m_display;
};
