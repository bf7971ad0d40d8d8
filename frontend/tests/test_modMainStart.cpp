// Main's start-up checks end the program with their message, in order, before
// any window is made.

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/net/modContent.h"
#include "frontend/tests/test_folder.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

using frontendtest::TestFolder;
using platform::ui::DialogRequest;

namespace {

struct RecordedBoxes {
    std::vector<DialogRequest> boxes;
    RecordedBoxes()
    {
        platform::ui::set_dialog_script([this](DialogRequest const& request) {
            boxes.push_back(request);
            return platform::ui::DialogResult { platform::ui::Answer::Ok, {} };
        });
    }
    ~RecordedBoxes() { platform::ui::set_dialog_script({}); }
};

}

TEST(Main, WithoutAdministratorRightsEndsAtOnce)
{
    TestFolder root(TestFolder::Root::Yes);
    std::filesystem::remove_all(root / "etc"); // no system folder to write the probe into
    modMain::ProgramFolder = root.path() + "/";
    RecordedBoxes recorded;
    EXPECT_EQ(modMain::Main(), 1);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής των Windows");
    EXPECT_EQ(recorded.boxes[0].title, "Έλεγχος δικαιωμάτων");
    EXPECT_EQ(recorded.boxes[0].icon, platform::ui::Icon::Error);
    EXPECT_FALSE(std::filesystem::exists(root / "etc/veltrano.exe"));
}

TEST(Main, MissingInstallationEndsWithTheWarning)
{
    TestFolder root(TestFolder::Root::Yes);
    modMain::ProgramFolder = root.path() + "/";
    using namespace modGeneral;
    // The content server is a closed loopback port: the refresh fails at once.
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, modMain::kInstallationKey);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, modContent::kContentServerValue, "http://127.0.0.1:1");
    RecordedBoxes recorded;
    EXPECT_EQ(modMain::Main(), 1);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Δεν βρέθηκε το αρχικό domain. Παρακαλώ εγκαταστήστε ξανά το Morvane Quintral");
    EXPECT_EQ(recorded.boxes[0].title, "Σφάλμα");
    EXPECT_EQ(recorded.boxes[0].icon, platform::ui::Icon::Warning);
}
