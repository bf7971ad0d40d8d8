#pragma once

// frmMain: the installer wizard's window, 794 x 575, seven pages under the
// banner. It shows a WizardModel: the boxes' texts go into the model before
// each step, the model's page, buttons and texts come back out after it.

#include "installer/WizardModel.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

#include <array>
#include <memory>
#include <vector>

class frmMain {
public:
    static constexpr int kWidth = 794;
    static constexpr int kHeight = 575;

    // The actions default to the real installer's.
    explicit frmMain(wizard::WizardActions* actions = nullptr);
    ~frmMain();
    void Show();

    platform::ui::Form& form() { return m_form; }
    wizard::WizardModel& model() { return m_model; }
    // The status line and the two bars, for the installer's progress display.
    void SetStatus(std::string const& text);
    void DrawBars(double overall, double step);
    void HideStepBar();

    // For window tests: a page's frame, the row of buttons, and the model
    // shown as it stands.
    platform::ui::Frame& page(int step);
    std::vector<platform::ui::CommandButton*> buttons() { return { &cmdPrevious, &cmdNext, &cmdCancel }; }
    void refresh() { to_window(); }

private:
    using Label = platform::ui::Label;
    Label& text(platform::ui::Frame& page, int left, int top, int width, int height, std::string const& caption,
        bool bold = false, double points = 8.25);
    void make_page(int);
    void build_first_page(); // when the window shows, or when first asked for
    void build_other_pages();
    void from_window();
    void to_window();
    void next();
    void lay_out_buttons();

    std::unique_ptr<wizard::WizardActions> m_own_actions;
    wizard::WizardModel m_model;
    platform::ui::Form m_form;
    platform::ui::PictureBox picBanner;
    Label linTop, linTopLight, linBottom, linBottomLight;
    std::array<std::unique_ptr<platform::ui::Frame>, 8> fStep; // 1 to 7
    std::vector<std::unique_ptr<Label>> m_texts;
    std::unique_ptr<platform::ui::TextBox> txtFolder;
    std::unique_ptr<platform::ui::CommandButton> cmdBrowse;
    std::unique_ptr<platform::ui::OptionButton> optStandAlone, optServer;
    std::unique_ptr<platform::ui::ListBox> lstAdapters;
    std::unique_ptr<platform::ui::Frame> fraDHCP;
    Label* lblDHCP_IP = nullptr;
    std::array<std::unique_ptr<platform::ui::TextBox>, 4> txtIP, txtSubnet;
    std::unique_ptr<platform::ui::PictureBox> picOverall, picStatus;
    Label* lblStatus = nullptr;
    Label* lblOverall = nullptr;
    Label* lblMySqlPassword = nullptr; // page 6
    std::unique_ptr<platform::ui::TextBox> txtDomain;
    std::unique_ptr<platform::ui::Frame> fraDomain, fraMySql;
    platform::ui::CommandButton cmdPrevious, cmdNext, cmdCancel;
    platform::ui::Timer timerStep2;
    bool m_busy = false;
};
