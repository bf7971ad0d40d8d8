#pragma once

// The installer wizard's rules, with no window: the seven pages, what
// "Next" does on each, the guards and their boxes, the address boxes' key
// filter, and the installation run in its order. frmMain shows the model:
// it copies the boxes' texts in before a step and the model's page,
// buttons and texts out after it. Boxes go through the toolkit's one dialog
// entry (scriptable in tests); everything that touches the machine goes
// through WizardActions, so a test can run every path without a display.

#include "installer/modNetwork.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wizard {

// What the wizard does to the machine.
class WizardActions {
public:
    virtual ~WizardActions() = default;
    virtual bool folder_exists(std::string const& path) = 0;
    virtual bool list_adapters(modNetwork::AdapterList&) = 0;
    virtual bool read_adapter_config(modNetwork::AdapterInfo const&, modNetwork::AdapterConfig&) = 0;
    virtual std::string find_free_address(std::string const& address) = 0;
    virtual bool is_address_free(std::string const& address) = 0;
    virtual bool convert_to_static(modNetwork::AdapterInfo const&, modNetwork::AdapterConfig const&) = 0;
    virtual bool add_second_address(modNetwork::AdapterInfo const&, std::string const& address, std::string const& mask) = 0;
    // An earlier installation: its folder, or nullopt.
    virtual std::optional<std::string> installed_folder() = 0;
    virtual void remove_installation(std::string const& folder) = 0;
    virtual void install_helper_packages() = 0;
    virtual bool install_web_stack(std::string const& target) = 0;
    virtual void install_front_end(std::string const& target) = 0;
    virtual void create_shortcut_and_uninstaller(std::string const& target) = 0;
    virtual void write_domain(std::string const& domain, std::string const& target) = 0;
    virtual void start_front_end(std::string const& target) = 0;
    virtual void set_status(std::string const& text) = 0;
    // A fraction below 0 leaves that bar as it is.
    virtual void draw_bars(double overall, double step) = 0;
    // Ends the program at once, from the middle of the installation run.
    virtual void end_now() = 0;
};

// The registry values the run writes (the installation key).
void WriteInstallationValue(std::string const& name, std::string const& value);

class WizardModel {
public:
    explicit WizardModel(WizardActions&);

    // What the window shows.
    int Step = 1;
    int VisiblePage = 1;
    bool NextVisible = true;
    bool CancelVisible = true;
    std::string CancelCaption = "Άκυρο";
    bool DhcpGroupVisible = false;
    std::string DhcpAddress;     // lblDHCP_IP
    std::vector<std::string> AdapterNames; // lstAdapters
    bool TimerEnabled = false;   // timerStep2
    enum class Focus { None, Folder, Domain };
    Focus FocusTo = Focus::None;
    bool Ended = false;          // the program ends

    // What the window's boxes hold (copied in before Next).
    std::string txtFolder;
    bool optServer = false;
    int lstAdaptersIndex = -1;
    std::array<std::string, 4> txtIP { "0", "0", "0", "0" };
    std::array<std::string, 4> txtSubnet { "255", "255", "255", "0" };
    std::string txtDomain;

    // The wizard's record.
    std::string Target;
    std::string Domain;
    modNetwork::AdapterList Adapters;
    int SelectedAdapter = 0;
    modNetwork::AdapterConfig Config;
    std::string SecondIP;
    std::string SecondMask;
    bool UseSecondIP = false;

    void Load(std::string const& programFilesFolder);
    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdBrowse_Chosen(std::string const& folder); // a folder chosen in the picker
    void timerStep2_Timer();                          // the installation run

    // Writes an address into the four IP boxes (toIP) or mask boxes.
    void ShowAddress(std::string const& address, bool toIP);

private:
    bool read_chosen_adapter();
    void start_installation_run();
    WizardActions& m_actions;
    bool m_running = false; // inside the installation run
};

// The folder page's drive-path check: an absolute path that every command
// of the installation takes as it is.
bool fIsUsableInstallFolder(std::string const& path);

// The address boxes' shared key filter: the key typed into box `index`
// (0 to 3) that holds `text`; the character kept (0: dropped) and whether
// the focus moves to the next box.
struct KeyFilterResult {
    char32_t key = 0;
    bool next_box = false;
};
KeyFilterResult AddressKeyFilter(int index, std::string const& text, char32_t key);
// An IP box losing the focus: its trimmed text, or "" when it is not a
// number from 0 to 255.
std::string AddressBoxLostFocus(std::string const& text);
// The address built from four boxes: the boxes holding a number from 0 to
// 255 joined with ".".
std::string JoinAddressBoxes(std::array<std::string, 4> const&);

}
