/*
 * Converts between an RS-485 address character, its button index and its spinner number, leaving
 * the spinner's character mapping to the command set's functions.
 */
#include "dialogs/common/AddressCodes.h"

#include <algorithm>

#include "link/CommandSet.h"

namespace zq {

namespace {
constexpr int kFirstButtonChar = 33;  // "!"
}

QString AddressButtonText(int index) {
  if (index < 0 || index >= kAddressButtons) return QString();
  return QString(QChar(kFirstButtonChar + index));
}

int AddressButtonIndex(const std::string& address) {
  if (address.size() != 1) return -1;
  const int i = static_cast<unsigned char>(address[0]) - kFirstButtonChar;
  // "@" is 64 - 33 = 31, the last button; "A" gives 32 and so -1.
  return i >= 0 && i < kAddressButtons ? i : -1;
}

int SpinnerAddress(const std::string& address) { return CharToAddress(address); }

std::string SpinnerAddressChar(int value) { return AddressToChar(std::clamp(value, 1, kAddressButtons)); }

}  // namespace zq
