#pragma once
// Which mouse buttons hold a control of the program now, read from the window system when
// it is asked, never from a flag a lost release leaves set.
#include <Qt>

#include <optional>

namespace korvanta::ui {

// The mouse buttons the window system says are down now, asked of it at once (the X
// server's pointer); nothing where it cannot be asked (another platform, the offscreen one
// of the tests).
std::optional<Qt::MouseButtons> windowSystemMouseButtons();

// The mouse buttons held now on the program: those the toolkit saw pressed on its windows
// and not released, less those the window system (`windowSystem`, when it could be asked)
// says are up. A release the window system gives another window (the button let go after
// the window was minimised while it was held, or while another program held the pointer)
// never reaches the toolkit, which would count the button held until the next click.
Qt::MouseButtons mouseButtonsHeld(std::optional<Qt::MouseButtons> windowSystem);

}  // namespace korvanta::ui
