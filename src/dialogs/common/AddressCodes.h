#pragma once
// The RS-485 address of a record shown two ways: the 32 address buttons of the
// text-command dialogs (button i is character 33 + i, "!" to "@") and the
// Modbus address spinner (1..32, with its one-character form). No widgets.
#include <QString>
#include <string>

namespace zq {

constexpr int kAddressButtons = 32;

// Character of address button `index` (0..31); "" outside.
QString AddressButtonText(int index);
// Button index of a record's address character; -1 when it is none of them.
int AddressButtonIndex(const std::string& address);

// Spinner value (1..32) for a record's address character (1 for an unknown one).
int SpinnerAddress(const std::string& address);
// The record's address character for a spinner value (clamped to 1..32).
std::string SpinnerAddressChar(int value);

}  // namespace zq
