#pragma once
// Items of a configuration file: how numbers, Booleans and texts are written,
// and the reader that takes them back one at a time. Plain C++, no Qt.
//
// The file is 8-bit (Windows-1252) text with CR LF line ends; the records
// hold UTF-8. Every byte of a file reads as its Windows-1252 character and is
// written back as the same byte. Texts stand between double quotes as they
// are, with no escapes, as other writers' files have them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zq::cfgfile {

// Why reading or writing stopped.
enum class FailureKind {
  EndOfText,     // the file ended before the item
  TypeMismatch,  // not a number, not a Boolean
  Overflow,      // a number too large for its field
  BadIndex,      // a list index that the list does not hold
  BadVersion,    // a version line that is not a version
  Unstorable,    // a record value that the file cannot hold
};

// A failure with the 1-based line of the file where it happened (0: none).
class FileFailure : public std::runtime_error {
 public:
  FileFailure(FailureKind kind, int line, const std::string& description)
      : std::runtime_error(description), kind_(kind), line_(line) {}
  FailureKind Kind() const { return kind_; }
  int Line() const { return line_; }

 private:
  FailureKind kind_;
  int line_;
};

// ---- written forms ----------------------------------------------------------

// Invariant decimal form with at most `digits` significant digits, no zero
// before the point (.4, -.25), exponent form with a signed two-digit exponent
// for large and small magnitudes (1E+16, 1.5E-05). A value whose rounded form
// would be out of range is written one step toward zero, so that the file
// reads back. Throws FileFailure(Unstorable) for infinities and NaN.
std::string FormatNumber(double value, int digits);
inline std::string FormatDouble(double value) { return FormatNumber(value, 15); }
inline std::string FormatSingle(float value) { return FormatNumber(value, 7); }

// Builds the text of a file: a write step is a list of items joined by commas.
class ItemWriter {
 public:
  void Bare(const std::string& text);  // the version line's only item
  // A text between quotes, in Windows-1252. A text the file cannot carry (a
  // double quote, a line break, a character outside the code page) throws
  // FileFailure(Unstorable) naming it as `what` ("the configuration name").
  void Text(const std::string& text, const char* what = "a text");
  void Bool(bool value);
  void Int(long long value);
  void Double(double value) { Put(FormatDouble(value)); }
  void Single(float value) { Put(FormatSingle(value)); }
  void EndLine();        // CR LF
  void EndWithComma();   // a comma and no line break: the next step goes on this line
  const std::string& Bytes() const { return out_; }

 private:
  void Put(const std::string& item);
  std::string out_;
  bool lineHasItem_ = false;
};

// ---- reading ------------------------------------------------------------------

// A number in the invariant notation: optional sign, digits with an optional
// point (a leading zero may be missing), optional exponent. False when the text
// is not such a number. `overflow` is set when it is one but too large for a double.
bool ParseNumber(std::string_view text, double& value, bool& overflow);

// The number at the start of a text, 0 when there is none (blanks are skipped).
double LeadingNumber(std::string_view text, int line);

// A text converted to Boolean: #TRUE#, #FALSE#, True, False (any case) or a
// number (0 is False). Throws FileFailure(TypeMismatch) otherwise, and
// FileFailure(Overflow) for a number too large for a double (1E+999).
bool TextToBool(std::string_view text, int line);

// Takes the items of a file one at a time. A comma and a line end both end an
// item, and line ends before an item are skipped, so the reader does not depend
// on where the lines break. A quoted item runs to its closing quote, over
// commas and line ends alike; what follows that quote up to the end of the item
// is dropped. Every failure is a FileFailure with its line.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : data_(bytes) {}

  struct Item {
    std::string text;  // UTF-8; quoted: what stands between the quotes; else trimmed
    bool quoted = false;
    int line = 0;
  };
  Item Next();
  // The rest of the current line (a line read), UTF-8; the line end is consumed.
  std::string LineRead(int* line = nullptr);

  double Number();                                     // D
  float Single();                                      // S
  long long Whole(long long min, long long max);       // Y, I, L: rounded half to even
  int16_t Int16() { return static_cast<int16_t>(Whole(INT16_MIN, INT16_MAX)); }
  int32_t Int32() { return static_cast<int32_t>(Whole(INT32_MIN, INT32_MAX)); }
  uint8_t Byte() { return static_cast<uint8_t>(Whole(0, 255)); }
  bool Bool();  // #TRUE#, #FALSE# or a number; 1E+999 is an overflow
  std::string Text();

  // Line of the next unread byte, and of the last item read (1-based).
  int Line() const { return line_; }
  int LastLine() const { return lastLine_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

 private:
  double NumberOf(const Item& item);
  void SkipLineEnd();  // at a CR or LF: consumes one line end
  std::string_view data_;
  size_t pos_ = 0;
  int line_ = 1;
  int lastLine_ = 0;
};

// The description of a failure, for messages: "Line 12: ...".
std::string Describe(const FileFailure& failure);

}  // namespace zq::cfgfile
