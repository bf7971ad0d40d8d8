#include "frontend/modCreate.h"

#include "frontend/frmMain.h"
#include "platform/ui/Dialogs.h"

void CreateStudentSite(frmMain&)
{
    // Site creation comes in a later version; until then the page says so.
    platform::ui::message_box("Η δημιουργία ιστοσελίδας θα είναι σύντομα διαθέσιμη.", {},
        platform::ui::Icon::Information);
}
