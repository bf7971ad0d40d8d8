#include "games/tutorial/frmAviTest.h"
#include "games/tutorial/Tutorial.h"
#include "platform/ui/Dialogs.h"

namespace shell {

frmAviTest::frmAviTest()
    : m_form(platform::ui::BorderStyle::Sizable)
{
    m_form.set_caption("AviTest");
    m_form.set_native_container(platform::ui::NativeContainer::Fixed);
}

void frmAviTest::Form_Load()
{
    auto player = create_avi_player(m_form);
    if (player.is_error()) {
        auto const& error = player.error();
        platform::ui::message_box(no_player_warning(error.code, error.message), {}, platform::ui::Icon::Warning);
        aviPlayerOK = false;
        return;
    }
    myWmp = player.release_value();
    aviPlayerOK = true;
    if (auto message = old_player_message(myWmp->versionInfo()))
        platform::ui::message_box(*message);
}

void frmAviTest::Form_Unload() { myWmp.reset(); }

}
