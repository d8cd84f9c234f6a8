/*
 * Converts between the program's values and what travels to or from a drive, and sorts model
 * numbers by fixed lists. The functions keep no state and send nothing. On bad input CharToAddress
 * falls back to address 1 and ParseHexWord returns nullopt.
 */
#include "link/CommandSet.h"

#include <cstdio>

namespace zq {

std::string AddressToChar(int address) {
  // Addresses 1 to 16 become '1' to '@' (codes 49 to 64) and 17 to 32 become '!' to '0' (codes 33
  // to 48), so 32 is written as '0'. CharToAddress reverses this.
  return std::string(1, static_cast<char>(address >= 17 ? address + 16 : 48 + address));
}

int CharToAddress(const std::string& c) {
  if (c.empty()) return 1;
  const int code = static_cast<unsigned char>(c[0]);
  if (code < '!' || code > '@') return 1;
  if (code >= '1') return code - 48;
  return code - 48 + 32;
}

bool TakesAddressPrefix(const std::string& command) {
  for (const char* m : {"HR", "HM", "QT"}) {
    const size_t at = command.find(m);
    if (at == 0 || at == 1) return false;
  }
  return true;
}

const char* ConfirmCode::Default() { return "4721"; }

std::optional<QByteArray> ConfirmCode::Checked(const QString& value) {
  if (value.size() != 4) return std::nullopt;
  // Compared with '0' to '9' rather than by QChar::isDigit, which also accepts digits of other
  // scripts that have no Latin-1 byte.
  for (QChar c : value)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return value.toLatin1();
}

QByteArray ConfirmCode::FromSetting(const QString& value) {
  const auto code = Checked(value);
  return code ? *code : QByteArray(Default());
}

QByteArray FactoryResetCommand(const QByteArray& code) { return QByteArray("i") + code; }

std::optional<int> ParseHexWord(const std::string& text) {
  if (text.size() != 4) return std::nullopt;
  int v = 0;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

std::string FirmwareVersionText(int code) {
  const int hundredths = 100 + code;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%02d", hundredths / 100, hundredths % 100);
  return buf;
}

double FirmwareVersionOf(int code) {
  // Rounded through float, so code 7 gives about 1.07000005 and an exact comparison with the
  // double 1.07 fails.
  return static_cast<double>(static_cast<float>(1.0 + code / 100.0));
}

ModelGroup SerialModelGroup(int m) {
  if ((m >= 20 && m <= 29) || (m >= 41 && m <= 48) || m == 73 || m == 74 || m == 76 ||
      m == 77 || m == 129 || m == 130)
    return ModelGroup::Plain;
  if (m == 81 || m == 87) return ModelGroup::Keva5CN;
  if ((m >= 49 && m <= 57) || m == 144 || m == 145 || m == 146 || m == 170)
    return ModelGroup::Integrated;
  return ModelGroup::Other;
}

// Takes the numbers SerialModelGroup puts in a named group, and also 34 and 35, which are Other
// there. The two lists are separate: a number entered in one does not change the other.
bool SilentCheckSelects(int m) {
  return (m >= 20 && m <= 29) || m == 34 || m == 35 || (m >= 41 && m <= 57) || m == 73 ||
         m == 74 || m == 76 || m == 77 || m == 81 || m == 87 || m == 129 || m == 130 ||
         m == 144 || m == 145 || m == 146 || m == 170;
}

bool EthernetHasSubModel(int m) {
  switch (m) {
    case 49: case 50: case 55: case 56: case 65: case 67: case 70: case 87: case 89:
    case 90: case 128: case 144: case 145: case 170:
      return true;
    default:
      return false;
  }
}

std::string ListNameOfPartNo(const std::string& partNo) {
  // The search starts at index 4, so an earlier dash stays in the name: "AB-12-C" gives "AB-12".
  const size_t dash = partNo.size() > 4 ? partNo.find('-', 4) : std::string::npos;
  return dash == std::string::npos ? partNo : partNo.substr(0, dash);
}

}  // namespace zq
