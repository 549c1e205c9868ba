/*
 * Asks the X server directly which mouse buttons are down, where the program runs on xcb, and
 * narrows the toolkit's own record of pressed buttons by that answer, so a button whose release
 * never reached the toolkit stops counting as held. Where no X connection exists, the server's
 * answer is empty and the toolkit's record stands as it is.
 */
#include "ui/common/mouse_buttons.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace korvanta::ui {

std::optional<Qt::MouseButtons> windowSystemMouseButtons() {
#if QT_CONFIG(xcb)
  const auto* app = qGuiApp;
  const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  // The reply is allocated by xcb and handed to free when this scope ends; a failed query yields
  // null and so no answer.
  const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &std::free);
  if (!pointer) return std::nullopt;
  Qt::MouseButtons held;
  held.setFlag(Qt::LeftButton, (pointer->mask & XCB_BUTTON_MASK_1) != 0);
  held.setFlag(Qt::MiddleButton, (pointer->mask & XCB_BUTTON_MASK_2) != 0);
  held.setFlag(Qt::RightButton, (pointer->mask & XCB_BUTTON_MASK_3) != 0);
  return held;
#else
  return std::nullopt;
#endif
}

Qt::MouseButtons mouseButtonsHeld(std::optional<Qt::MouseButtons> windowSystem) {
  const Qt::MouseButtons seen = QGuiApplication::mouseButtons();
  // A button counts only where both agree it is down: the toolkit holding left and right while the
  // server reports only left gives left.
  return windowSystem ? seen & *windowSystem : seen;
}

}  // namespace korvanta::ui
