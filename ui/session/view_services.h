#pragma once
#include "ui/common/dialogs.h"

namespace korvanta::ui {

class LogSession;
class SectorAssignment;
class SettingsBinding;

// The services every page and view is built over: the loaded log, the settings, the
// sectors' assignment and the way to talk to the user. The window makes one and hands
// it to each page; a page hands it on to the views it builds.
struct ViewServices {
  LogSession& session;
  SettingsBinding& settings;
  SectorAssignment& sectors;
  Dialogs dialogs;
};

}  // namespace korvanta::ui
