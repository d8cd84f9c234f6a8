/*
 * Turns one text command line into its reply and keeps the settings such lines change. Answer
 * tries its cases from top to bottom and returns at the first match, so state set by one line,
 * such as the selected register, shapes the answers to later ones. Setting commands, unknown lines
 * and a disabled persona all give an empty result, which means nothing is sent.
 */
#include "sim/TextPersona.h"

namespace zq::sim {
namespace {

// The mask keeps a negative or large value to four digits: -1 gives "FFFF", 10 gives "000A".
QByteArray Hex4(int v) { return QByteArray::number(v & 0xFFFF, 16).toUpper().rightJustified(4, '0'); }

bool IsDigits(const QByteArray& s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

QByteArray TextPersona::Keyed(const QByteArray& key, const QByteArray& value) const {
  return key + '=' + value + (lfAfterCr ? "\r\n" : "\r");
}

// With nine characters, n = 1 changes index 8; n = 0 or n = 10 falls outside the string and
// changes nothing.
void TextPersona::SetOutput(QByteArray& bits, int n, char c) {
  const int pos = bits.size() - n;  // output 1 is the last character
  if (n >= 1 && pos >= 0) bits[pos] = c;
}

QByteArray TextPersona::Answer(const QByteArray& line) {
  if (!enabled || line.isEmpty()) return {};
  if (line == "MN") {
    if (!mnReply.isEmpty()) return mnReply;
    return modelByte ? QByteArray(1, static_cast<char>(modelByte)) : QByteArray();
  }
  if (line == "MO" || line == "AO" || line == "BO")
    return Keyed(line, line == "MO" ? mo : line == "AO" ? ao : bo);
  if (line.size() > 2 && (line.startsWith("MO") || line.startsWith("AO") || line.startsWith("BO"))) {
    QByteArray& setting = line.startsWith("MO") ? mo : line.startsWith("AO") ? ao : bo;
    setting = line.mid(2);
    return {};
  }
  if (line == "IF") return Keyed("IF", QByteArray(1, format));
  if (line == "IFD" || line == "IFH") {
    format = line.at(2);
    return {};
  }
  if (line == "ISX") return Keyed("IS", inputs);
  if (line == "IOY") return Keyed("IO", outputs);
  if (line == "IS") return Keyed("IS", inputsIS);
  if (line == "IO") return Keyed("IO", outputsIO);
  if (line == "SD") return Keyed("SD", directions);
  if (line == "SC") return Keyed("SC", Hex4(statusWord));
  if (line == "AL") return Keyed("AL", Hex4(alarmWord));
  if (line == "ME") {
    statusWord |= 1;
    return {};
  }
  if (line == "MD") {
    statusWord &= ~1;
    return {};
  }
  // Both spellings write the same string: "ILY2" turns "000000111" into "000000101".
  for (const char* prefix : {"IHY", "ILY", "IH", "IL"}) {
    const QByteArray p(prefix);
    if (line.startsWith(p) && IsDigits(line.mid(p.size()))) {
      SetOutput(outputs, line.mid(p.size()).toInt(), p.at(1) == 'H' ? '1' : '0');
      return {};
    }
  }
  // Only the cases below heed this list. It holds whole lines, so "HG" in it does not stop "HG5",
  // and a listed setting command changes nothing.
  if (silentOn.contains(line)) return {};
  if (line == "HG") return Keyed("HG", QByteArray::number(harmonicGain));
  if (line == "HP") return Keyed("HP", QByteArray::number(harmonicPhase));
  if (line == "CM") return Keyed("CM", QByteArray::number(controlMode));
  if (line == "SV") return Keyed("SV", QByteArray::number(registers.value(selectedRegister)));
  // The sign is split off for the digit check only: "HP-20" stores -20. "SV5" writes to the
  // register the last "SR" chose.
  for (const char* prefix : {"HG", "HP", "CM", "SR", "SV"}) {
    const QByteArray p(prefix);
    const QByteArray arg = line.mid(2);
    const bool negative = arg.startsWith('-');
    if (!line.startsWith(p) || !IsDigits(negative ? arg.mid(1) : arg)) continue;
    const int v = arg.toInt();
    if (p == "HG") harmonicGain = v;
    else if (p == "HP") harmonicPhase = v;
    else if (p == "CM") controlMode = v;
    else if (p == "SR") selectedRegister = v;
    else registers[selectedRegister] = v;
    return {};
  }
  if (line == "CJ") {
    jogging = true;
    return {};
  }
  if (line == "SJ" || line == "SK") {
    jogging = false;
    return {};
  }
  if (line == "FL") {
    ++moves;
    return {};
  }
  // "IV1" is answered under the shorter key, as "IV=600" by default.
  const QByteArray key = line == "IV1" ? QByteArray("IV") : line;
  if (values.contains(key)) return Keyed(key, values.value(key));
  return {};
}

}  // namespace zq::sim
