#pragma once
// The items of the pending request's reply. A requester renews it before it
// sends, counts its items while it waits and reads them by position (1 first).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zq {

class ReplyBytes {
 public:
  void Renew() { items_.clear(); }
  void Add(uint8_t b) { items_.push_back(b); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Item by position, 1 first; 0 when there is no such item.
  uint8_t Item(int pos) const {
    return pos >= 1 && pos <= Count() ? items_[static_cast<size_t>(pos - 1)] : 0;
  }
  void RemoveFirst(int n) {
    if (n <= 0) return;
    items_.erase(items_.begin(), items_.begin() + std::min<size_t>(n, items_.size()));
  }
  // The items as characters (text replies such as hexadecimal words).
  std::string Text(int first = 1, int count = -1) const {
    std::string s;
    const int last = count < 0 ? Count() : std::min(Count(), first + count - 1);
    for (int i = first; i <= last; ++i) s.push_back(static_cast<char>(Item(i)));
    return s;
  }
  const std::vector<uint8_t>& Items() const { return items_; }

 private:
  std::vector<uint8_t> items_;
};

}  // namespace zq
