#pragma once

// The never-shown window that finds out whether the player can be made and
// how old it is: its load sets aviPlayerOK.

#include "games/tutorial/AviPlayer.h"
#include "platform/ui/Form.h"

#include <memory>

namespace shell {

class frmAviTest {
public:
    frmAviTest();
    void Form_Load();
    void Form_Unload();

private:
    platform::ui::Form m_form;
    std::unique_ptr<AviPlayer> myWmp;
};

}
