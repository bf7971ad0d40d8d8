#include "installer/WizardModel.h"
#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "site/modVhosts.h"
#include "installer/modInstaller.h"
#include "installer/modUninstall.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace wizard {

using namespace modGeneral;
namespace ui = platform::ui;

void WriteInstallationValue(std::string const& name, std::string const& value)
{
    RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, name, value);
}

static bool is_number_0_255(std::string const& text)
{
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(text) <= 255;
}

KeyFilterResult AddressKeyFilter(int index, std::string const& text, char32_t key)
{
    bool const has_next = index < 3;
    if (key == '.')
        return { 0, has_next };
    if (key < 32)
        return { key, false };
    if (text.size() >= 3)
        return { 0, has_next };
    if (key >= '0' && key <= '9')
        return { key, false };
    return { 0, false };
}

std::string AddressBoxLostFocus(std::string const& text)
{
    std::string t = fTrim(text);
    return is_number_0_255(t) ? t : std::string();
}

std::string JoinAddressBoxes(std::array<std::string, 4> const& boxes)
{
    std::string address;
    for (auto const& box : boxes) {
        std::string t = fTrim(box);
        if (!is_number_0_255(t))
            continue;
        address += (address.empty() ? "" : ".") + t;
    }
    return address;
}

bool fIsUsableInstallFolder(std::string const& path)
{
    // The drive-path check: the path must be absolute. It also goes into the
    // servers' settings and onto the command lines of the database's own
    // scripts, which split it at blanks and read quotes, "#", "$" or "*" in
    // it, so only letters (Greek too), digits and "/._-+,@" may be part of it.
    auto const usable = [](unsigned char c) {
        return c >= 0x80 || std::isalnum(c) || std::string_view("/._-+,@").find(char(c)) != std::string_view::npos;
    };
    return !path.empty() && path.front() == '/' && std::all_of(path.begin(), path.end(), usable);
}

WizardModel::WizardModel(WizardActions& actions)
    : m_actions(actions)
{
}

void WizardModel::Load(std::string const& programFilesFolder)
{
    Step = 1;
    VisiblePage = 1;
    NextVisible = true;
    CancelVisible = true;
    txtFolder = programFilesFolder + "MORVANE_WEB";
}

void WizardModel::cmdBrowse_Chosen(std::string const& folder)
{
    if (folder.empty())
        return;
    txtFolder = (folder.back() == '/' ? folder : folder + "/") + "Web";
}

void WizardModel::ShowAddress(std::string const& address, bool toIP)
{
    if (!modNetwork::fIsDottedAddress(address))
        return;
    std::vector<std::string> parts;
    size_t start = 0;
    std::string const a = fTrim(address);
    while (true) {
        size_t dot = a.find('.', start);
        parts.push_back(a.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 4)
        return;
    auto& boxes = toIP ? txtIP : txtSubnet;
    for (size_t i = 0; i < 4; ++i)
        if (is_number_0_255(parts[i]))
            boxes[i] = parts[i];
}

bool WizardModel::read_chosen_adapter()
{
    if (!m_actions.read_adapter_config(Adapters[size_t(SelectedAdapter)], Config)) {
        ui::message_box("Δεν ήταν δυνατή η συλλογή των απαιτούμενων πληροφοριών της σύνδεσης που επιλέξατε.", "Σφάλμα",
            ui::Icon::Warning);
        return false;
    }
    DhcpGroupVisible = Config.DHCPEnabled;
    DhcpAddress = Config.DHCPEnabled && ListCount(Config.ipAddress) > 0 ? Config.ipAddress[1] : "";
    Step = 3;
    VisiblePage = 3;
    return true;
}

void WizardModel::start_installation_run()
{
    NextVisible = false;
    VisiblePage = 5;
    TimerEnabled = true;
    Step = 5;
}

void WizardModel::cmdNext_Click()
{
    FocusTo = Focus::None;
    switch (Step) {
    case 1: {
        std::string path = fTrim(txtFolder);
        if (path.empty()) {
            ui::message_box("Παρακαλώ επιλέξτε τον φάκελο εγκατάστασης", "Φάκελος προορισμού", ui::Icon::Information);
            FocusTo = Focus::Folder;
            return;
        }
        if (m_actions.folder_exists(path)
            && ui::message_box("Ο προορισμός που επιλέξατε υπάρχει ήδη.\n\nΘέλετε να συνεχίσετε;", "Φάκελος προορισμού",
                   ui::Icon::Question, ui::Buttons::YesNo)
                != ui::Answer::Yes)
            return;
        if (path.back() != '/')
            path += '/';
        if (!fIsUsableInstallFolder(path)) {
            ui::message_box("Παρακαλώ εισάγετε μια έγκυρη διαδρομή δίσκου", "", ui::Icon::Warning);
            return;
        }
        Target = path;
        if (!optServer) {
            UseSecondIP = false;
            start_installation_run();
            return;
        }
        NextVisible = false;
        bool found = m_actions.list_adapters(Adapters);
        NextVisible = true;
        if (!found || Adapters.size() < 2) {
            ui::message_box("Δεν ήταν δυνατή η ανάκτηση των συνδέσεων του δικτύου σας.\nΗ εγκατάσταση δεν μπορεί να συνεχιστεί\n"
                            "Η λειτουργία διακομιστή χρειάζεται ενσύρματη ή ασύρματη σύνδεση δικτύου.",
                "Σφάλμα", ui::Icon::Warning);
            return;
        }
        if (Adapters.size() == 2) {
            SelectedAdapter = 1;
            NextVisible = false;
            read_chosen_adapter();
            NextVisible = true;
            return;
        }
        AdapterNames.clear();
        for (size_t i = 1; i < Adapters.size(); ++i)
            AdapterNames.push_back(Adapters[i].NetConnectionID);
        Step = 2;
        VisiblePage = 2;
        return;
    }
    case 2:
        if (lstAdaptersIndex < 0) {
            ui::message_box("Παρακαλώ επιλέξτε μια σύνδεση δικτύου", "Σύνδεση δικτύου", ui::Icon::Information);
            return;
        }
        SelectedAdapter = lstAdaptersIndex + 1;
        NextVisible = false;
        read_chosen_adapter();
        NextVisible = true;
        return;
    case 3: {
        NextVisible = false;
        std::string first = ListCount(Config.ipAddress) > 0 ? Config.ipAddress[1] : "";
        std::string free = m_actions.find_free_address(first);
        if (!free.empty())
            ShowAddress(free, true);
        ShowAddress(ListCount(Config.IPSubnet) > 0 ? Config.IPSubnet[1] : "", false);
        NextVisible = true;
        Step = 4;
        VisiblePage = 4;
        return;
    }
    case 4: {
        std::string address = JoinAddressBoxes(txtIP);
        if (!modNetwork::fIsDottedAddress(address)) {
            ui::message_box("Παρακαλώ εισάγετε μια έγκυρη IP διεύθυνση.", "IP Διεύθυνση", ui::Icon::Information);
            return;
        }
        std::string mask = JoinAddressBoxes(txtSubnet);
        if (!modNetwork::fIsDottedAddress(mask)) {
            ui::message_box("Παρακαλώ εισάγετε μια έγκυρη subnet mask διεύθυνση.", "Subnet mask", ui::Icon::Information);
            return;
        }
        if (!m_actions.is_address_free(address)) {
            ui::message_box("Η διεύθυνση IP που επιλέξατε χρησιμοποιείται ήδη", "IP Διεύθυνση", ui::Icon::Warning);
            return;
        }
        SecondIP = address;
        SecondMask = mask;
        UseSecondIP = true;
        start_installation_run();
        return;
    }
    case 6: {
        std::string domain = fTrim(txtDomain);
        if (domain.empty()) {
            ui::message_box("Παρακαλώ επιλέξτε ένα domain της επιλογής σας", "Domain εργασίας", ui::Icon::Information);
            FocusTo = Focus::Domain;
            return;
        }
        std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The domain goes into the hosts file and the web server's settings.
        if (!modVhosts::fIsValidSchoolDomain(domain + ".gr")) {
            ui::message_box("Παρακαλώ εισάγετε ένα domain μόνο με λατινικά γράμματα, αριθμούς, παύλες και τελείες",
                "Domain εργασίας", ui::Icon::Information);
            FocusTo = Focus::Domain;
            return;
        }
        NextVisible = false;
        CancelVisible = false;
        Domain = domain + ".gr";
        m_actions.write_domain(Domain, Target);
        WriteInstallationValue("Domain", Domain);
        VisiblePage = 7;
        CancelVisible = true;
        CancelCaption = "Ολοκλήρωση";
        Step = 7;
        return;
    }
    default:
        NextVisible = false;
        return;
    }
}

void WizardModel::cmdCancel_Click()
{
    if (Step == 7) {
        m_actions.start_front_end(Target);
        Ended = true;
        return;
    }
    if (ui::message_box("Είστε σίγουροι ότι θέλετε να ακυρώσετε την εγκατάσταση;", "Έξοδος", ui::Icon::Question, ui::Buttons::YesNo,
            ui::Answer::No)
        != ui::Answer::Yes)
        return;
    Ended = true;
    // The run would otherwise go on to its end before the program could stop.
    if (m_running)
        m_actions.end_now();
}

void WizardModel::timerStep2_Timer()
{
    TimerEnabled = false;
    m_running = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running { m_running };
    m_actions.draw_bars(0, 0);
    if (auto earlier = m_actions.installed_folder()) {
        if (ui::message_box("Εντοπίστηκε πως το Morvane Quintral είναι ήδη εγκατεστημένο στον υπολογιστή σας.\n\n"
                            "Για να συνεχιστεί η διαδικασία της εγκατάστασης, θα πρέπει πρώτα να απεγκατασταθεί η παλαιότερη έκδοση\n\n"
                            "Εάν συνεχίσετε, ΟΛΑ ΤΑ ΔΕΔΟΜΕΝΑ ΣΑΣ ΘΑ ΧΑΘΟΥΝ. Θέλετε να συνεχίσετε;",
                "Επιβεβαίωση απεγκατάστασης", ui::Icon::Question, ui::Buttons::YesNo)
            != ui::Answer::Yes) {
            ui::message_box("Η εγκατάσταση θα τερματιστεί.", "Τερματισμός εγκατάστασης", ui::Icon::Information);
            Ended = true;
            return;
        }
        m_actions.remove_installation(*earlier);
    }
    WriteInstallationValue("Installation", Target);
    modInstaller::ServerIP = modInstaller::StandAloneIP;
    if (UseSecondIP) {
        modInstaller::ServerIP = SecondIP;
        WriteInstallationValue("IP", SecondIP);
        WriteInstallationValue("Subnet", SecondMask);
        auto const& adapter = Adapters[size_t(SelectedAdapter)];
        WriteInstallationValue("LAN", adapter.NetConnectionID);
        if (Config.DHCPEnabled) {
            m_actions.set_status("Ρύθμιση σύνδεσης δικτύου από DHCP σε STATIC");
            if (!m_actions.convert_to_static(adapter, Config)) {
                ui::message_box("Δεν ήταν δυνατή ρύθμιση του δικτύου από DHCP σε STATIC\nΗ εγκατάσταση θα τερματιστεί", "Σφάλμα",
                    ui::Icon::Warning);
                modUninstall::ClearInstallationKey();
                Ended = true;
                return;
            }
        }
        m_actions.set_status("Προσθήκη δεύτερης IP διεύθυνσης (" + SecondIP + ")");
        if (!m_actions.add_second_address(adapter, SecondIP, SecondMask)) {
            ui::message_box("Δεν ήταν δυνατή η προσθήκη δεύτερης IP διεύθυνσης\nΗ εγκατάσταση θα τερματιστεί", "Σφάλμα",
                ui::Icon::Warning);
            modUninstall::ClearInstallationKey();
            Ended = true;
            return;
        }
    }
    m_actions.draw_bars(0, 0);
    m_actions.install_helper_packages();
    if (!m_actions.install_web_stack(Target)) {
        ui::message_box("Δεν ήταν δυνατή η εγκατάσταση του Morvane Quintral", "Σφάλμα εγκατάστασης", ui::Icon::Error);
        Ended = true;
        return;
    }
    m_actions.draw_bars(1, -1); // the step bar stays hidden
    m_actions.set_status("Εγκατάσταση βοηθητικών εφαρμογών...");
    m_actions.install_front_end(Target);
    m_actions.create_shortcut_and_uninstaller(Target);
    m_actions.set_status("");
    Step = 6;
    VisiblePage = 6;
    NextVisible = true;
    FocusTo = Focus::Domain;
}

}
