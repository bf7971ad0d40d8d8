#include "games/shell/OddForm.h"

namespace shell {

std::array<platform::ui::Point, 36> const odd_form_outline { {
    { 0, 18 }, { 1, 14 }, { 2, 12 }, { 3, 10 }, { 4, 9 }, { 7, 5 }, { 9, 4 }, { 12, 2 }, { 15, 1 },
    { 19, 0 }, { 735, 0 }, { 739, 1 }, { 742, 2 }, { 745, 4 }, { 748, 6 }, { 751, 9 }, { 752, 11 },
    { 753, 14 }, { 754, 18 }, { 754, 390 }, { 753, 393 }, { 752, 396 }, { 751, 398 }, { 746, 403 },
    { 744, 404 }, { 742, 405 }, { 740, 406 }, { 735, 407 }, { 18, 407 }, { 15, 406 }, { 12, 405 },
    { 9, 403 }, { 7, 402 }, { 3, 397 }, { 1, 394 }, { 0, 389 },
} };

void SetTopForm_OddForm(platform::ui::Form& form) { form.set_outline(odd_form_outline); }

}
