#include "installer/frmMain.h"
#include "art/installer/InstallerArt.h"
#include "common/DrawProgress.h"
#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/InstallerActions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/TextRender.h"
#include "site/SiteSecrets.h"

using namespace platform::ui;

namespace {

constexpr int kPageLeft = 8;
constexpr int kPageTop = 160;
constexpr int kPageWidth = 777;
constexpr int kPageHeight = 353;
constexpr platform::Color kGrey = 0xA0A0A0;
constexpr platform::Color kWhite = 0xFFFFFF;

// The button row right-aligned under the lower separator, the space between.
constexpr int kButtonRight = 788;
constexpr int kButtonGap = 6;
constexpr int kButtonRowTop = 524;
constexpr int kButtonRowHeight = frmMain::kHeight - kButtonRowTop;

// The desktop's theme may need more room for a control than the classic
// size: the control takes what its content needs.
void grow_to_content(Control& control)
{
    Rect shown = control.shown_bounds();
    control.set_bounds(control.left(), control.top(), shown.width, shown.height);
}

// A one-line label beside a control, centred on it and as wide as its text.
void beside(Label& label, Control const& control, int left)
{
    Size size = measure_text(label.text(), label.style().font);
    label.set_bounds(left, control.top() + (control.height() - size.height) / 2, size.width, size.height);
}

// The database password the school's IT person uses: the one this
// installation drew, shown here once (it lives in root's secrets file).
std::string root_password_setting() { return siteSecrets::fRootPassword(); }

// The run's progress in this window.
modProgress::Display window_display(frmMain& window)
{
    modProgress::Display display;
    display.status = [&window](std::string const& text) { window.SetStatus(text); };
    display.overall = [&window](double f) { window.DrawBars(f, -1); };
    display.step = [&window](double f) { window.DrawBars(-1, f); };
    display.hide_step = [&window] { window.HideStepBar(); };
    return display;
}

}

frmMain::frmMain(wizard::WizardActions* actions)
    : m_own_actions(actions ? nullptr : std::make_unique<InstallerActions>(window_display(*this)))
    , m_model(actions ? *actions : *m_own_actions)
    , m_form(BorderStyle::FixedDialog) // fixed, with no minimise or maximise box
    , picBanner(m_form, 0, 0, kWidth, 152, kWhite)
    , linTop(m_form, 0, 152, kWidth, 1)
    , linTopLight(m_form, 0, 153, kWidth, 1)
    , linBottom(m_form, 0, 522, kWidth, 1)
    , linBottomLight(m_form, 0, 523, kWidth, 1)
    , cmdPrevious(m_form, 500, 536, 92, 28, "< Προηγούμενο")
    , cmdNext(m_form, 598, 536, 92, 28, "Επόμενο >")
    , cmdCancel(m_form, 696, 536, 92, 28, "Άκυρο")
    , timerStep2(500)
{
    m_form.set_caption("Morvane Quintral Installer");
    m_form.resize(kWidth, kHeight);
    auto const& banner = art::installer::picBanner;
    picBanner.set_image(platform::Raster(banner.width, banner.height, { banner.pixels, size_t(banner.width) * banner.height }));
    // The etched separators: a grey line over a white one.
    for (auto* line : { &linTop, &linBottom })
        line->set_background(kGrey);
    for (auto* line : { &linTopLight, &linBottomLight })
        line->set_background(kWhite);
    // Page 1 is made once the window is shown (Show), pages 2 to 7 (hidden
    // at the start) right after its first frame, before any click is handled.
    m_form.after_first_frame([this] {
        build_other_pages();
        to_window(); // the model into them (nobody could type yet)
    });
    cmdPrevious.set_visible(false);
    m_form.set_cancel_button(&cmdCancel);
    cmdNext.on_click([this] { next(); });
    cmdCancel.on_click([this] {
        from_window();
        m_model.cmdCancel_Click();
        to_window();
    });
    timerStep2.set_enabled(false);
    timerStep2.on_tick([this] {
        timerStep2.set_enabled(false);
        m_model.timerStep2_Timer();
        to_window();
    });
    m_model.Load(modGeneral::fGetProgramFilesFolder());
}

frmMain::~frmMain() = default;

void frmMain::Show()
{
    // Mapped before page 1 is made, so that the window manager's part of
    // the mapping runs meanwhile; nothing is drawn before the main loop
    // runs, so the first frame is still the whole page.
    m_form.center_on_screen();
    m_form.show();
    to_window();
    txtFolder->set_focus();
}

frmMain::Label& frmMain::text(Frame& page, int left, int top, int width, int height, std::string const& caption, bool bold,
    double points)
{
    auto label = std::make_unique<Label>(m_form, left, top, width, height, caption);
    Font font;
    font.bold = bold;
    font.size_points = points;
    label->set_font(font);
    label->set_word_wrap(true);
    page.add(*label);
    m_texts.push_back(std::move(label));
    return *m_texts.back();
}

void frmMain::make_page(int i)
{
    fStep[size_t(i)] = std::make_unique<Frame>(m_form, kPageLeft, kPageTop, kPageWidth, kPageHeight);
    fStep[size_t(i)]->set_visible(false);
}

void frmMain::build_first_page()
{
    if (fStep[1])
        return; // made already
    // The button row's sizes are the theme's first text measured.
    lay_out_buttons();
    make_page(1);
    int const x = kPageLeft + 16;
    int const w = kPageWidth - 32;

    auto& p1 = *fStep[1];
    text(p1, x, 168, w, 22, "Καλώς ήλθατε στην διαδικασία εγκατάστασης του Morvane Quintral!", true, 11);
    text(p1, x, 198, w, 18, "Φάκελος Εγκατάστασης");
    txtFolder = std::make_unique<TextBox>(m_form, x, 218, w - 50, 26);
    p1.add(*txtFolder);
    cmdBrowse = std::make_unique<CommandButton>(m_form, x + w - 44, 218, 44, 26, "...");
    p1.add(*cmdBrowse);
    grow_to_content(*cmdBrowse);
    grow_to_content(*txtFolder);
    cmdBrowse->move(x + w - cmdBrowse->width(), 218);
    txtFolder->resize(w - cmdBrowse->width() - 6, std::max(txtFolder->height(), cmdBrowse->height()));
    cmdBrowse->on_click([this] {
        from_window();
        m_model.cmdBrowse_Chosen(modGeneral::fBrowseForFolder());
        to_window();
    });
    text(p1, x, 254, w, 18, "Τύπος εγκατάστασης", true);
    optStandAlone = std::make_unique<OptionButton>(m_form, x + 8, 274, w - 8, 22, "Μεμονωμένη εγκατάσταση (ανά υπολογιστή)");
    optServer = std::make_unique<OptionButton>(m_form, x + 8, 382, w - 8, 22, "Κεντρική εγκατάσταση (server)", optStandAlone.get());
    p1.add(*optStandAlone);
    p1.add(*optServer);
    optStandAlone->set_value(true);
    text(p1, x + 30, 298, w - 30, 80,
        "Το προϊόν εγκαθίσταται σε αυτόν τον υπολογιστή και κάθε μαθητής αποκτά τη δική του ιστοσελίδα Joomla!, "
        "για παράδειγμα maria.gymnasio.gr και nikos.gymnasio.gr, χωρίς όριο στον αριθμό των μαθητών ή των ιστοσελίδων. "
        "Οι μαθητές αυτού του υπολογιστή μπορούν να επισκέπτονται ο ένας τις σελίδες του άλλου, όχι όμως σελίδες άλλων "
        "υπολογιστών· γι' αυτό χρειάζεται η κεντρική εγκατάσταση.");
    text(p1, x + 30, 406, w - 30, 80,
        "Το προϊόν εγκαθίσταται σε έναν κεντρικό υπολογιστή, στον οποίο συνδέονται οι υπολογιστές των μαθητών, "
        "για παράδειγμα maria.gymnasio.gr και nikos.gymnasio.gr, χωρίς όριο στον αριθμό των μαθητών ή των ιστοσελίδων. "
        "Σε κάθε υπολογιστή μαθητή πρέπει να εκτελείται η εφαρμογή των μαθητών για να συνδεθεί με τον κεντρικό υπολογιστή.");

}

void frmMain::build_other_pages()
{
    if (fStep[2])
        return; // made already (after the first frame, or when first asked for)
    for (int i = 2; i <= 7; ++i)
        make_page(i);
    int const x = kPageLeft + 16;
    int const w = kPageWidth - 32;

    auto& p2 = *fStep[2];
    text(p2, x, 168, w, 40,
        "Πριν συνεχίσετε με την εγκατάσταση της εφαρμογής ως server, θα πρέπει να επιλέξετε την κάρτα δικτύου η οποία "
        "αντιστοιχεί στο τοπικό σας δίκτυο.");
    lstAdapters = std::make_unique<ListBox>(m_form, x, 214, w, 200);
    p2.add(*lstAdapters);

    auto& p3 = *fStep[3];
    text(p3, x, 168, w, 20, "Διαβάστε προσεκτικά", true);
    auto& rule = text(p3, x, 190, w, 1, "");
    rule.set_background(kGrey);
    text(p3, x, 198, w, 36,
        "Το Morvane Quintral για να λειτουργήσει σωστά, θα πρέπει να ορίσει μια δεύτερη IP διεύθυνση στην ενεργή τοπική σας σύνδεση.");
    fraDHCP = std::make_unique<Frame>(m_form, x, 236, w, 150);
    p3.add(*fraDHCP);
    auto dhcp_text = [&](int top, int height, std::string const& caption, bool bold = false, double points = 8.25) -> Label& {
        auto& l = text(p3, x, top, w, height, caption, bold, points);
        fraDHCP->add(l);
        return l;
    };
    dhcp_text(238, 50,
        "Εντοπίστηκε πως ο υπολογιστής σας λαμβάνει IP διεύθυνση μέσω της DHCP υπηρεσίας. Η εγκατάσταση θα αλλάξει αυτή "
        "τη ρύθμιση, ώστε η IP διεύθυνση του υπολογιστή σας να είναι σταθερή. Αυτή τη στιγμή, η IP διεύθυνσή σας είναι:");
    lblDHCP_IP = &dhcp_text(292, 24, "", false, 12);
    lblDHCP_IP->set_alignment(Alignment::Center);
    dhcp_text(322, 20, "Η παραπάνω διεύθυνση θα οριστεί ως στατική IP για τον υπολογιστή σας.");
    dhcp_text(346, 20, "Εάν δεν συμφωνείτε με τις αλλαγές, τερματίστε την εγκατάσταση.", true);
    text(p3, x, 400, w, 36, "Για να συνεχίσετε την εγκατάσταση του Morvane Quintral, κάντε κλικ στο κουμπί Επόμενο.");

    auto& p4 = *fStep[4];
    text(p4, x, 168, w, 20, "Επιλέξτε την δεύτερη IP διεύθυνση που θα προστεθεί στην τοπική σας σύνδεση:");
    Font mono;
    mono.family = "DejaVu Sans Mono";
    mono.size_points = 10;
    for (int row = 0; row < 2; ++row) {
        int top = 214 + row * 44;
        auto& caption = text(p4, x, top + 4, 110, 20, row == 0 ? "IP Διεύθυνση" : "Subnet Mask");
        auto& boxes = row == 0 ? txtIP : txtSubnet;
        for (int i = 0; i < 4; ++i) {
            int left = x + 120 + i * 64;
            boxes[size_t(i)] = std::make_unique<TextBox>(m_form, left, top, 48, 26);
            auto& box = *boxes[size_t(i)];
            box.set_alignment(Alignment::Center);
            box.set_font(mono);
            p4.add(box);
            grow_to_content(box);
            if (i == 0)
                beside(caption, box, x);
            if (i < 3)
                beside(text(p4, left + 52, top + 4, 10, 20, ".", true), box, left + 52);
            box.on_key_press([this, &boxes, i](char32_t key) -> char32_t {
                auto r = wizard::AddressKeyFilter(i, boxes[size_t(i)]->text(), key);
                if (r.next_box)
                    boxes[size_t(i + 1)]->set_focus();
                return r.key;
            });
            if (row == 0)
                box.on_lost_focus([&box] {
                    auto kept = wizard::AddressBoxLostFocus(box.text());
                    if (kept != box.text())
                        box.set_text(kept);
                });
        }
    }

    auto& p5 = *fStep[5];
    text(p5, x, 168, w, 20, "Παρακαλώ περιμένετε όση ώρα ρυθμίζεται το σύστημά σας...", true);
    lblOverall = &text(p5, x, 210, w, 18, "Συνολική πρόοδος");
    picOverall = std::make_unique<PictureBox>(m_form, x, 230, 745, 26, kWhite);
    lblStatus = &text(p5, x, 276, w, 18, "");
    picStatus = std::make_unique<PictureBox>(m_form, x, 298, 745, 26, kWhite);
    p5.add(*picOverall);
    p5.add(*picStatus);

    auto& p6 = *fStep[6];
    fraDomain = std::make_unique<Frame>(m_form, x, 166, w, 210, "Το domain του σχολείου/σχολής");
    fraDomain->set_font([] { Font f; f.bold = true; return f; }());
    p6.add(*fraDomain);
    text(p6, x + 12, 190, w - 24, 48,
        "Για να συνεχίσετε θα πρέπει να εισάγετε ένα τοπικό domain στο οποίο θα εργάζεστε. Μπορείτε να εισάγετε ένα "
        "οποιοδήποτε όνομα, διότι αυτό θα είναι προσβάσιμο μόνο μέσα από το σχολείο/σχολή σας.");
    text(p6, x + 12, 240, w - 24, 48,
        "Κάθε μαθητής επιλέγει ένα όνομα χρήστη· η σελίδα του μαθητή είναι τότε διαθέσιμη στο όνομα χρήστη, μια τελεία και "
        "το domain του σχολείου (για παράδειγμα maria.gymnasio.gr).");
    text(p6, x + 12, 300, w - 24, 18, "Εισάγετε ένα domain της επιλογής σας");
    // "www." [domain] ".gr" read as one line.
    txtDomain = std::make_unique<TextBox>(m_form, x + 12, 322, 300, 26);
    p6.add(*txtDomain);
    grow_to_content(*txtDomain);
    auto& www = text(p6, x + 12, 326, 40, 20, "www.", true);
    beside(www, *txtDomain, x + 12);
    txtDomain->move(www.left() + www.width() + 4, txtDomain->top());
    beside(text(p6, x + 358, 326, 40, 20, ".gr", true), *txtDomain, txtDomain->left() + txtDomain->width() + 4);
    fraMySql = std::make_unique<Frame>(m_form, x, 384, w, 122, "Σύνδεση με την MySQL");
    fraMySql->set_font([] { Font f; f.bold = true; return f; }());
    p6.add(*fraMySql);
    text(p6, x + 12, 408, w - 24, 18, "Για την σύνδεσή σας στην MySQL, χρησιμοποιήστε τα παρακάτω στοιχεία:");
    text(p6, x + 12, 436, 130, 18, "Όνομα χρήστη:");
    text(p6, x + 146, 436, 200, 18, "root", true);
    text(p6, x + 12, 462, 130, 18, "Κωδικός πρόσβασης:");
    lblMySqlPassword = &text(p6, x + 146, 462, 200, 18, "", true);

    auto& p7 = *fStep[7];
    text(p7, x, 168, w, 24, "Η εγκατάσταση του Morvane Quintral ολοκληρώθηκε.", true, 11);
    text(p7, x, 204, w, 40,
        "Στη συνέχεια θα εκτελεστεί αυτόματα η εφαρμογή δημιουργίας χρηστών για να δημιουργήσετε λογαριασμούς για τους "
        "μαθητές σας.");
}

void frmMain::from_window()
{
    build_first_page();
    m_model.txtFolder = txtFolder->text();
    m_model.optServer = optServer->value();
    if (!lstAdapters)
        return; // only page 1 is made yet
    m_model.lstAdaptersIndex = lstAdapters->list_index();
    for (size_t i = 0; i < 4; ++i) {
        m_model.txtIP[i] = txtIP[i]->text();
        m_model.txtSubnet[i] = txtSubnet[i]->text();
    }
    m_model.txtDomain = txtDomain->text();
}

void frmMain::to_window()
{
    build_first_page();
    for (int i = 1; i <= 7; ++i)
        if (fStep[size_t(i)])
            fStep[size_t(i)]->set_visible(i == m_model.VisiblePage);
    txtFolder->set_text(m_model.txtFolder);
    if (lstAdapters && lstAdapters->list_count() != int(m_model.AdapterNames.size())) {
        lstAdapters->clear();
        for (auto const& name : m_model.AdapterNames)
            lstAdapters->add_item(name);
    }
    // The run has just drawn it when this page shows.
    if (m_model.VisiblePage == 6 && lblMySqlPassword)
        lblMySqlPassword->set_text(root_password_setting());
    if (fraDHCP) {
        fraDHCP->set_visible(m_model.DhcpGroupVisible);
        lblDHCP_IP->set_text(m_model.DhcpAddress);
        for (size_t i = 0; i < 4; ++i) {
            txtIP[i]->set_text(m_model.txtIP[i]);
            txtSubnet[i]->set_text(m_model.txtSubnet[i]);
        }
    }
    cmdNext.set_visible(m_model.NextVisible);
    cmdCancel.set_visible(m_model.CancelVisible);
    if (cmdCancel.caption() != m_model.CancelCaption) {
        cmdCancel.set_caption(m_model.CancelCaption);
        lay_out_buttons();
    }
    if (m_model.FocusTo == wizard::WizardModel::Focus::Folder)
        txtFolder->set_focus();
    else if (m_model.FocusTo == wizard::WizardModel::Focus::Domain && txtDomain)
        txtDomain->set_focus();
    m_model.FocusTo = wizard::WizardModel::Focus::None;
    if (m_model.TimerEnabled) {
        // The run starts from a one-shot timer, so that its page paints first.
        do_events();
        timerStep2.set_enabled(true);
    }
    if (m_model.Ended)
        quit();
}

void frmMain::next()
{
    if (m_busy)
        return;
    m_busy = true;
    from_window();
    m_model.cmdNext_Click();
    to_window();
    m_busy = false;
}

Frame& frmMain::page(int step)
{
    build_first_page();
    build_other_pages();
    return *fStep[size_t(step)];
}

void frmMain::SetStatus(std::string const& text)
{
    build_other_pages();
    do_events();
    lblStatus->set_text(text);
    do_events();
}

void frmMain::lay_out_buttons()
{
    int right = kButtonRight;
    for (auto* button : { &cmdCancel, &cmdNext, &cmdPrevious }) {
        button->set_bounds(right - 92, 536, 92, 28);
        grow_to_content(*button);
        button->move(right - button->width(), kButtonRowTop + (kButtonRowHeight - button->height()) / 2);
        right = button->left() - kButtonGap;
    }
}

void frmMain::HideStepBar()
{
    build_other_pages();
    picStatus->set_visible(false);
}

void frmMain::DrawBars(double overall, double step)
{
    build_other_pages();
    if (overall >= 0) {
        DrawProgress(*picOverall, overall, Exact::Yes);
        // "Completed" only once it is.
        lblOverall->set_text(fProgressPercent(overall, Exact::Yes) >= 100 ? "Ολοκληρώθηκε" : "Συνολική πρόοδος");
    }
    if (step >= 0) {
        picStatus->set_visible(true);
        DrawProgress(*picStatus, step, Exact::Yes);
    }
}
