#pragma once
// The wait cursor over the whole program for one step that keeps the user waiting
// without a gauge: the views emptied and a profile applied at the start of a load, the
// views emptied when the log kind is switched. The guard shows it when made and
// restores the cursor when it ends (or earlier, by restore(), before a message box, so
// that the box never shows the wait cursor). Every guard made is counted, so that a
// test can tell that a step showed the cursor without having to catch it in the act.
namespace korvanta::ui {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  // Restores the cursor now; the end of the scope then does nothing.
  void restore();

  // Guards made since the program started.
  static int activations();

 private:
  bool shown_ = true;
};

}  // namespace korvanta::ui
