#include "common/DialogHelpers.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <charconv>
#include <cmath>
#include <string>
#include <cstdint>

#include "common/FormRegistry.h"

namespace zq {
namespace {

std::function<void(const QString&)>& HelpHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

int DigitValue(QChar c, int base) {
  int v = -1;
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) v = c.unicode() - '0';
  else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) v = c.unicode() - 'a' + 10;
  else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) v = c.unicode() - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

// "&H"/"&O" numbers: up to 16 bits read as a signed 16-bit value, up to 32 bits
// as a signed 32-bit value; wider ones as they stand.
double PrefixedNumber(const QString& s, int pos, int base) {
  uint64_t v = 0;
  bool any = false;
  bool wide = false;
  for (; pos < s.size(); ++pos) {
    const int d = DigitValue(s[pos], base);
    if (d < 0) break;
    any = true;
    if (v > (UINT64_MAX >> 4)) wide = true;
    else v = v * base + d;
  }
  if (!any) return 0;
  if (wide) return static_cast<double>(UINT64_MAX);
  if (v <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
  if (v <= 0xFFFFFFFFull) return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
  return static_cast<double>(v);
}

}  // namespace

double LeadingNumber(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s.append(c);

  if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
    const QChar p = s[1].toUpper();
    if (p == QLatin1Char('H')) return PrefixedNumber(s, 2, 16);
    if (p == QLatin1Char('O')) return PrefixedNumber(s, 2, 8);
    return 0;
  }

  // Collect the longest prefix that reads as a number, then let strtod convert it.
  std::string num;
  int i = 0;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num += char(s[i++].unicode());
  bool digits = false;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { num += char(s[i++].unicode()); digits = true; }
  if (i < s.size() && s[i] == QLatin1Char('.')) {
    num += '.';
    ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { num += char(s[i++].unicode()); digits = true; }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
    std::string exp = "e";
    int j = i + 1;
    if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exp += char(s[j++].unicode());
    bool expDigits = false;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) { exp += char(s[j++].unicode()); expDigits = true; }
    if (expDigits) num += exp;
  }
  // from_chars reads "." whatever the locale.
  const char* first = num.c_str();
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, num.c_str() + num.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinite (and clamps to a bound); too small as 0.
    const bool tiny = num.find("e-") != std::string::npos;
    if (tiny) return 0;
    return num[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return v;
}

double LimitValue(const QString& value, double lowest, double highest) {
  // The text's own number, not its 15-digit form again.
  const double v = LeadingNumber(value);
  if (v < lowest) return lowest;
  if (v > highest) return highest;
  return v;
}

double LimitValue(const QLineEdit* box, double lowest, double highest) {
  return LimitValue(box ? box->text() : QString(), lowest, highest);
}

void SelectAllText(QLineEdit* box) {
  // Selected from the end back to the start: the cursor stays at the start,
  // so a text longer than the box shows its start, as before the focus came.
  if (box) box->setSelection(box->text().size(), -box->text().size());
}

void PressAfterLeavingBox(QPushButton* button) {
  QPointer<QPushButton> b(button);
  if (!b || !b->isVisible() || !b->isEnabled()) return;
  b->setFocus(Qt::OtherFocusReason);
  // Leaving the box may have run its own handler: the button may be gone.
  if (b && b->isVisible() && b->isEnabled()) b->click();
}

void ForgetFocus(QWidget* window) {
  if (QWidget* f = window ? window->focusWidget() : nullptr) f->clearFocus();
}

void CenterOnMainForm(QWidget* form) {
  QWidget* main = FormRegistry::instance().Find(QStringLiteral("MainForm"));
  if (!form || !main) return;
  const QRect m = main->frameGeometry();
  const QSize f = form->frameGeometry().size();
  const int top = m.top() + (m.height() - f.height()) / 2;
  const int left = m.left() + (m.width() - f.width()) / 2;
  form->move(left, top);
}

void ShowHelp(const QString& page) {
  if (HelpHandler()) HelpHandler()(page);
}

void SetHelpHandler(std::function<void(const QString&)> handler) { HelpHandler() = std::move(handler); }

}  // namespace zq
