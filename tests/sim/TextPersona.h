#pragma once
// What the simulated drive answers in its text-command session (after "HR"):
// the model number, the output-function settings, the input and output bit
// strings, the status and alarm words, the reply format and the measured
// values. One persona serves the serial and the UDP side alike. It is off
// unless a test turns it on, so older tests keep a drive that answers no text.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <cstdint>

namespace zq::sim {

struct TextPersona {
  bool enabled = false;

  // "MN": one byte, the model number plus 48, with no CR; 0 answers nothing.
  // A non-empty mnReply is sent instead (two bytes, for instance).
  uint8_t modelByte = '0' + 20;
  QByteArray mnReply;

  // Output-function settings ("MO", "AO", "BO"); a command with an argument
  // ("MO3") changes them.
  QByteArray mo = "1", ao = "2", bo = "4";

  // "IF" answers "IF=" and this character; "IFD" sets 'D', "IFH" sets 'H'.
  char format = 'H';

  // Bit strings after "IS=" ("ISX") and "IO=" ("IOY"), nine characters each so
  // every layout finds its positions; "IH<n>"/"IL<n>" and "IHY<n>"/"ILY<n>"
  // set output n's character (counted from the right) to 1 or 0.
  QByteArray inputs = "000000001";
  QByteArray outputs = "000000111";
  // "IS", "IO" and "SD" of the drives with more inputs or configurable points.
  QByteArray inputsIS = "00000000";
  QByteArray outputsIO = "00000000";
  QByteArray directions = "11110000";

  int statusWord = 0;  // "SC": four hexadecimal digits; "ME" sets bit 0, "MD" clears it
  int alarmWord = 0;   // "AL"
  // Value texts after "IV=", "IA=", "IE=", "IT=", sent as they stand (the
  // test writes them in the format it chose).
  QMap<QByteArray, QByteArray> values{{"IV", "600"}, {"IA", "2.50"}, {"IE", "-1200"}, {"IT", "250"}};

  bool lfAfterCr = false;  // "\r\n" instead of "\r" after a reply

  // The wizards' registers: the smoothing gain ("HG") and phase ("HP"), the
  // control mode ("CM"), and the registers read and written through "SR<n>"
  // then "SV" / "SV<value>". Each answers "XX=" and its value; a command with
  // an argument sets it. An answer left empty in `silentOn` is not given.
  int harmonicGain = 1500;
  int harmonicPhase = -20;
  int controlMode = 21;
  QMap<int, int> registers{{40, 1}};
  int selectedRegister = 40;
  QList<QByteArray> silentOn;
  // Motion: "CJ" starts jogging, "SJ" and "SK" stop it; "FL" counts a move.
  bool jogging = false;
  int moves = 0;

  // The reply to one command line (no address character, no CR); empty when
  // the drive says nothing. Commands that set something change the persona.
  QByteArray Answer(const QByteArray& line);

 private:
  QByteArray Keyed(const QByteArray& key, const QByteArray& value) const;
  void SetOutput(QByteArray& bits, int n, char c);
};

}  // namespace zq::sim
