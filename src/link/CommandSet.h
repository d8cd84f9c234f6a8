#pragma once
// What the program says to a drive: the text-command address rule, the RS-485
// address characters, the binary commands and the small decoders of replies.
#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

namespace zq {

// RS-485 address 1..32 and its one-character form.
std::string AddressToChar(int address);
int CharToAddress(const std::string& c);

// "HR", "HM" and "QT" switch the drive's dialect and never carry the address
// character; the rule looks only at the first two character positions.
bool TakesAddressPrefix(const std::string& command);

// Binary commands (bytes exactly as sent, no terminator).
namespace cmd {
inline const QByteArray Identify("C");
inline const QByteArray Start("S");
inline const QByteArray Download("d");
inline const QByteArray Upload("u");
inline const QByteArray AlarmHistory("a");
inline const QByteArray ClearAlarmHistory("o");
inline const QByteArray ClearFault("z");
inline const QByteArray AfterFaultClear("n");
inline const QByteArray ClearFaultFromWindow("zzn");
inline const QByteArray CanOpenClosing("b");
inline const QByteArray PortOpened("0");
inline const QByteArray PowerUpAnswer("00");
inline const QByteArray HostModeNoCr("HM");
constexpr uint8_t kQuery = 'y';
// Selectors of the "y" query.
constexpr uint8_t kStatusWord = 0x80;
constexpr uint8_t kRevisionLetter = 0x8E;
constexpr uint8_t kHallPattern = 0x8F;
constexpr uint8_t kSubModel = 0x90;
constexpr uint8_t kProtocolWord = 0x92;
constexpr uint8_t kPhaseACurrent = 0x93;
constexpr uint8_t kPhaseCCurrent = 0x94;
constexpr uint8_t kAddressCharKob11 = 0x31;
constexpr uint8_t kAddressChar = 0x39;
// The drive's answer to a download, a slot or IP-table write, on either link.
constexpr uint8_t kAck = 6;
constexpr uint8_t kNak = 21;
}  // namespace cmd

// The four-digit code the drive wants after the factory reset, the analog
// auto-offset and the engineering test. It is a setting; this is its default.
class ConfirmCode {
 public:
  static const char* Default();
  // Four ASCII digits, or nullopt.
  static std::optional<QByteArray> Checked(const QString& value);
  // The code from the setting's value; a missing or malformed value gives the default.
  static QByteArray FromSetting(const QString& value);
};
QByteArray FactoryResetCommand(const QByteArray& code);  // "i" + code, one write

// A four-character hexadecimal reply word; nullopt when a character is no
// hexadecimal digit (a garbled reply).
std::optional<int> ParseHexWord(const std::string& text);

// Firmware text shown on the main window: version "0.00" and the revision
// letter, e.g. code 7 and "A" give "1.07A".
std::string FirmwareVersionText(int code);
double FirmwareVersionOf(int code);

// Model-number groups of the serial identification.
enum class ModelGroup { Plain, Keva5CN, Integrated, Other };
ModelGroup SerialModelGroup(int model);
bool SilentCheckSelects(int model);
bool EthernetHasSubModel(int model);

// The model list's name of a sub-model part number: up to the first "-" found
// from the fifth character on, or the whole number.
std::string ListNameOfPartNo(const std::string& partNo);

}  // namespace zq
