#pragma once
// Items of a configuration file: how numbers, Booleans and texts are written,
// and the reader that takes them back one at a time. Plain C++, no Qt.
//
// The file is 8-bit (Windows-1252) text with CR LF line ends; the records
// hold UTF-8. Every byte of a file reads as its Windows-1252 character and is
// written back as the same byte. Texts stand between double quotes as they
// are, with no escapes, as other writers' files have them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
  TooLong,       // a line or a text longer than any the file can hold
  NotConfigFile, // bytes no configuration file holds (UTF-16 text, NUL bytes)
};

// The longest name a file carries: what the program's own name boxes take (a
// line edit holds 32767 characters; one Windows-1252 byte each). The drive
// keeps shorter names still.
constexpr size_t kLongestName = 32767;
// The longest line: such a name between quotes with the numbers that share its
// line (a motor's name stands on the line of its ratings), and room for blanks.
// Every other line holds a few numbers, the version or a Boolean.
constexpr size_t kLongestLine = kLongestName + 1024;
// How many characters of a bad line or item a message quotes.
constexpr size_t kQuotedChars = 40;

// A failure with the 1-based line of the file where it happened (0: none).
// The description is kept whole: what() would end it at a NUL.
class FileFailure : public std::runtime_error {
 public:
  FileFailure(FailureKind kind, int line, const std::string& description)
      : std::runtime_error(description), kind_(kind), line_(line), description_(description) {}
  FailureKind Kind() const { return kind_; }
  int Line() const { return line_; }
  const std::string& Description() const { return description_; }

 private:
  FailureKind kind_;
  int line_;
  std::string description_;
};

// A text as a message shows it: at most kQuotedChars characters, then "…";
// control characters (NUL, line ends, ...; not tab) as \xNN, so the message is
// whole and visible. Quoted() adds the double quotes around it.
std::string Shown(std::string_view utf8);
std::string Quoted(std::string_view utf8);
// The failure of a number that does not fit its field, quoting it as Shown() does.
FileFailure NumberTooBig(int line, std::string_view text);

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
  // double quote, a line break, a NUL, a character outside the code page, more
  // than kLongestName characters) throws FileFailure(Unstorable) naming it as
  // `what` ("the configuration name").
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
//
// Each line is checked before its first item is read: a line longer than
// kLongestLine, a quoted item longer than kLongestName, a line holding a NUL
// byte and a file that begins with a UTF-16 byte order mark are refused there,
// so a damaged file is answered without reading it to its end.
class ItemReader {
 public:
  // Gives up to `room` more bytes of the file at `to`; 0 at its end.
  using Source = std::function<size_t(char* to, size_t room)>;

  explicit ItemReader(std::string_view bytes) : view_(bytes) {}
  // Pulls the file in chunks: it holds little more than a line or a text at a time.
  explicit ItemReader(Source source) : source_(std::move(source)) {}
  ItemReader(const ItemReader&) = delete;  // the view may point into its own buffer
  ItemReader& operator=(const ItemReader&) = delete;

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
  bool AtEnd();

 private:
  double NumberOf(const Item& item);
  void EnterLine();  // at the start of a line: checks it once, and has it at hand
  bool Pull(size_t& scan);  // more bytes from the source (`scan` follows them); false at its end
  void SkipLineEnd();  // at a CR or LF: consumes one line end
  void SkipBlankLines();  // at a line's start: the blank lines that follow, at once
  std::string_view view_;  // the bytes at hand: the whole text, or buf_
  std::string buf_;
  std::unique_ptr<char[]> chunk_;  // what the source fills, before it joins buf_
  Source source_;
  size_t pos_ = 0;
  size_t lineEnd_ = 0;  // where the current line's bytes end
  bool lineChecked_ = false;
  bool started_ = false;
  int line_ = 1;
  int lastLine_ = 0;
};

// The description of a failure, for messages: "Line 12: ...".
std::string Describe(const FileFailure& failure);

}  // namespace zq::cfgfile
