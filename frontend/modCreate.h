#pragma once

// Creating a student's web site from the page's "create" command.

class frmMain;

// Reads the page's user name and password, makes the site and hands the new
// site list to the page.
void CreateStudentSite(frmMain&);
