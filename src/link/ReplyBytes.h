#pragma once
// The items of the pending request's reply. A requester renews it before it
// sends, counts its items while it waits and reads them by position (1 first).
//
// Data bytes that come while nothing is asked are added all the same, and the
// link lives as long as the program: a line that keeps carrying data bytes
// (another talker on an RS-485 bus, noise) would fill it without end while the
// program sits idle. It holds at most kMaxItems; later bytes are dropped, so
// the items a requester reads keep their positions. No reply comes near that
// size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zq {

class ReplyBytes {
 public:
  static constexpr int kMaxItems = 4096;

  void Renew() { items_.clear(); }
  void Add(uint8_t b) {
    if (Count() < kMaxItems) items_.push_back(b);
  }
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
