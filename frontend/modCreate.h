#pragma once

// The page's "create" command: a pupil's user name becomes a site of its own
// (sub-domain, folder, database, account), with every message of the command
// shown through the front end's dialogs.

#include <functional>
#include <string>

class frmMain;
class CSiteInstaller;

// What the command needs of the front end around it; the program's own comes
// from the page window, tests give their own.
struct CreateCommandPage {
    std::function<std::string(std::string const& name)> read_input;  // the value of a page input
    std::function<void(std::string const& name)> empty_input;
    std::function<void()> push_site_list;                            // SiteList to the page
    // A cancelled root-password prompt or a database that cannot be reached
    // ends the program (the program's own never returns).
    std::function<void()> end_program;
    std::function<void(std::string const& text, bool hide)> splash; // ShowSplash
    std::function<void()> idle;            // lets window events run
};

// The prompt for MariaDB's root password, after the site service said the
// kit's own was refused; "" when cancelled or left empty.
std::string fAskRootPassword();

// The page's user name: blanks at both ends removed, lower case.
std::string fUserNameFrom(std::string const& input);

// The whole command over the given page and installer.
void RunCreateCommand(CreateCommandPage const&, CSiteInstaller&);

// True while a create command runs; a second one is refused meanwhile, also
// when its click waited in the page's queue for the first one to end.
bool CreateCommandRunning();

// The program's own: the page of frmMain, the installer of this process.
void CreateStudentSite(frmMain&);
