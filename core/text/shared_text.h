#pragma once
// A text kept once and shared by all that hold it: a copy takes a reference, never the
// letters, so a name of megabytes that the tab lists, the sectors and the tables all hold
// costs its bytes once. A piece of a text (piece) shares its letters too. The letters
// never change.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace korvanta::text {

class SharedText {
 public:
  SharedText() = default;
  // Takes the letters as a string would (the one copy of them).
  SharedText(std::string letters)  // NOLINT(google-explicit-constructor): held as a string is
      : owner_(letters.empty() ? nullptr : std::make_shared<const std::string>(std::move(letters))),
        view_(owner_ ? std::string_view(*owner_) : std::string_view{}) {}
  SharedText(std::string_view letters) : SharedText(std::string(letters)) {}  // NOLINT
  SharedText(const char* letters) : SharedText(std::string_view(letters)) {}  // NOLINT

  // A copy shares the letters; a text moved from is empty, never a view of letters it no
  // longer holds.
  SharedText(const SharedText&) = default;
  SharedText& operator=(const SharedText&) = default;
  SharedText(SharedText&& other) noexcept
      : owner_(std::move(other.owner_)), view_(std::exchange(other.view_, std::string_view{})) {}
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      owner_ = std::move(other.owner_);
      view_ = std::exchange(other.view_, std::string_view{});
    }
    return *this;
  }
  ~SharedText() = default;

  // `part`, a view into this text's letters, as a text that shares them; a view of other
  // letters is copied.
  SharedText piece(std::string_view part) const {
    if (part.empty()) return {};
    if (part.data() < view_.data() || part.data() + part.size() > view_.data() + view_.size())
      return SharedText(part);
    SharedText t;
    t.owner_ = owner_;
    t.view_ = part;
    return t;
  }

  operator std::string_view() const noexcept { return view_; }  // NOLINT: read as a view
  std::string_view view() const noexcept { return view_; }
  std::string str() const { return std::string(view_); }
  const char* data() const noexcept { return view_.data(); }
  std::size_t size() const noexcept { return view_.size(); }
  bool empty() const noexcept { return view_.empty(); }
  char operator[](std::size_t i) const { return view_[i]; }
  std::string_view::const_iterator begin() const noexcept { return view_.begin(); }
  std::string_view::const_iterator end() const noexcept { return view_.end(); }
  std::size_t find(std::string_view part, std::size_t from = 0) const noexcept {
    return view_.find(part, from);
  }
  std::string_view substr(std::size_t from, std::size_t count = std::string_view::npos) const {
    return view_.substr(from, count);
  }

  // Compared by their letters, with one another and with the texts they stand for.
  friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view_ == b.view_; }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view_ == b; }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view_ == b; }
  friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.view_; }

 private:
  std::shared_ptr<const std::string> owner_;
  std::string_view view_;
};

}  // namespace korvanta::text
