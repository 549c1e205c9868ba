#pragma once
// Sets a re-entry flag for one scope and gives it back its previous value,
// so nested users (start-up inside a handler, a handler inside start-up)
// cannot reopen a guard early.

namespace korvanta::ui {

class ScopedFlag {
 public:
  ScopedFlag(bool& flag, bool value) : flag_(flag), previous_(flag) { flag_ = value; }
  ~ScopedFlag() { flag_ = previous_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace korvanta::ui
