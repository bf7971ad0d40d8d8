// Main's start-up checks end the program with their message, in order, before
// any window is made.

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/net/modContent.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include "platform/ui/Dialogs.h"
#include "tests/support/HostileServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestFolder;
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
    EXPECT_EQ(recorded.boxes[0].text, "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής του Linux");
    EXPECT_EQ(recorded.boxes[0].title, "Έλεγχος δικαιωμάτων");
    EXPECT_EQ(recorded.boxes[0].icon, platform::ui::Icon::Error);
    EXPECT_FALSE(std::filesystem::exists(root / "etc/veltrano.exe"));
}

// An ordinary account that the site service does not serve (here: no
// service at all) is told whom to ask, not to become administrator.
TEST(Main, PupilOutsideTheGroupIsToldToAskForTheGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "switching to another account needs root";
    TestFolder root(TestFolder::Root::Yes);
    modMain::ProgramFolder = root.path() + "/";
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        RecordedBoxes recorded;
        int code = modMain::Main();
        std::string text = recorded.boxes.size() == 1 ? recorded.boxes[0].text + "|" + recorded.boxes[0].title : "";
        (void)!write(pipe_ends[1], text.data(), text.size());
        _exit(code);
    }
    close(pipe_ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text, "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής του Linux\n"
                    "Ζητήστε από τον υπεύθυνο πληροφορικής του σχολείου να προσθέσει τον λογαριασμό σας "
                    "στην ομάδα morvane και μετά συνδεθείτε ξανά.|Έλεγχος δικαιωμάτων");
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

// The worst servers at once: a content server and a school server that
// accept and never answer. The start still ends with its message within the
// bound (10 s with the default settings).
TEST(Main, SilentServersStillEndWithTheMessageInTime)
{
    TestFolder root(TestFolder::Root::Yes);
    modMain::ProgramFolder = root.path() + "/";
    std::string address = testsupport::own_loopback_address();
    testsupport::HostileServer server(address, 80, [](std::string const&, std::string const&) {
        return testsupport::HostileReply { testsupport::HostileReply::Kind::Silent };
    });
    if (server.error() == EACCES)
        GTEST_SKIP() << "listening on port 80 needs root";
    ASSERT_TRUE(server.listening()) << address;
    root.write("etc/hosts", address + " school.example.gr www.school.example.gr content.example.gr\n");
    std::filesystem::create_directories(root / "install");
    using namespace modGeneral;
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, modMain::kInstallationKey);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "Domain", "school.example.gr");
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "Installation", root / "install");
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, modContent::kContentServerValue, "http://content.example.gr");

    RecordedBoxes recorded;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(modMain::Main(), 1);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Δεν βρέθηκε εγκατεστημένο το Morvane Quintral.\n"
                                      "Ο διακομιστής του σχολείου δεν απαντά. Ο υπεύθυνος πληροφορικής ας ελέγξει ότι "
                                      "τρέχουν οι υπηρεσίες του (systemctl status jmorvaneapache jmorvanemysql).");
    EXPECT_GE(server.requests(), 3) << "the check of the content and both pings were sent";
    modMain::NetworkDeadline.reset();
    modMain::ContentDeadline.reset();
}
