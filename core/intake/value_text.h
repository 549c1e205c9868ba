#pragma once
// ValueText: a short text held inline, without a heap allocation. Every formula
// routine returns one (the longest value text a routine can write has 12
// characters), and time texts are built in one. A decoder copies it straight
// into a FrameValueTable cell: table.setCell(row, col, text).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta::intake {

class ValueText {
 public:
  static constexpr std::size_t kCapacity = 23;

  constexpr ValueText() = default;
  // Texts longer than kCapacity are cut: no caller builds one.
  constexpr explicit ValueText(std::string_view s) { assign(s); }

  constexpr void assign(std::string_view s) {
    size_ = static_cast<std::uint8_t>(std::min(s.size(), kCapacity));
    std::copy_n(s.data(), size_, data_);
  }
  constexpr void push_back(char c) {
    if (size_ < kCapacity) data_[size_++] = c;
  }
  constexpr void append(std::string_view s) {
    for (char c : s) push_back(c);
  }

  constexpr std::string_view view() const { return {data_, size_}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char* data() const { return data_; }

  friend constexpr bool operator==(const ValueText& a, const ValueText& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const ValueText& a, std::string_view b) { return a.view() == b; }

 private:
  char data_[kCapacity]{};
  std::uint8_t size_ = 0;
};

}  // namespace korvanta::intake
