#include "files/Touchstone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>

#include <fast_float/fast_float.h>

#include "Strings.h"
#include "calc/Conversions.h"
#include "calc/Parallel.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"
#include "text/Visible.h"

namespace {

constexpr int kMaxTokens = 16;  // a line with more numbers than this is wrong anyway
constexpr double kPi = 3.14159265358979323846;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Separator characters of a data line: blanks, and commas as some writers use.
struct TSeparators {
  bool is[256] = {};
  constexpr TSeparators() {
    for (unsigned char c : {' ', '\t', '\r', '\f', '\v', ','}) is[c] = true;
  }
};
constexpr TSeparators kSeparators;

// Splits at separators. Returns the token count; max + 1 when there are more
// tokens than `out` holds.
int Split(std::string_view s, std::string_view* out, int max) {
  int n = 0;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (true) {
    while (p != end && kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
    if (p == end) return n;
    const char* start = p;
    while (p != end && !kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
    if (n == max) return max + 1;
    out[n++] = std::string_view(start, static_cast<std::size_t>(p - start));
  }
}

// A token of the file in quotes, invisible characters named by their code.
std::string Quoted(std::string_view token) { return "\"" + VisibleText(token) + "\""; }

std::string Numbers(long long n) { return CountOf(n, N_("число"), N_("числа"), N_("чисел")); }

std::string NamedPorts(int n) {
  return Sprintf(Tr("имя файла говорит о %s"), CountOf(n, N_("порте"), N_("портах"), N_("портах")).c_str());
}

// What Windows tools put around a text: a UTF-8 byte-order mark before it and
// DOS end-of-file bytes (0x1A) after it. Neither is part of the file's text.
std::string_view WithoutWindowsMarks(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  return text;
}

// Finds, a piece of text at a time, the first character of the first line
// that is neither blank nor a comment: the one that tells a Touchstone text.
// Lines end in LF; blanks around a line and everything from '!' on do not count.
class TFirstContent {
 public:
  // Looks through the next piece of the text; true once the character is found.
  bool Feed(std::string_view text) {
    for (const char c : text) {
      if (found_) break;
      if (inComment_) {
        inComment_ = c != '\n';
      } else if (c == '!') {
        inComment_ = true;
      } else if (c != '\n' && !IsBlank(c)) {
        found_ = true;
        first_ = c;
      }
    }
    return found_;
  }
  // True when that character starts an option line, a keyword or a number.
  bool Touchstone() const {
    const char c = first_;
    return found_ && (c == '#' || c == '[' || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-');
  }

 private:
  bool found_ = false;
  bool inComment_ = false;
  char first_ = 0;
};

// Locale-free, correctly rounded decimal to binary conversion; fast_float is
// inlined here where the library's from_chars is a call per number, and a
// million-line file holds nine million of them.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& v) {
  const auto r = fast_float::from_chars(first, last, v, fast_float::chars_format::general);
  return {r.ptr, r.ec};
}

// Whole-token conversion; a leading '+' is allowed. False for anything else
// than a complete finite decimal number.
bool ParseDouble(std::string_view t, double& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  if (p != end && *p == '+' && ++p != end && *p == '-') return false;
  const auto r = FromChars(p, end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// The same, straight to single precision (so that a written float reads back
// to the same bits); values below the float range become 0 or subnormal.
bool ParseFloat(std::string_view t, float& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  if (p != end && *p == '+' && ++p != end && *p == '-') return false;
  const auto r = FromChars(p, end, v);
  if (r.ptr != end) return false;
  if (r.ec == std::errc()) return std::isfinite(v);
  double d;
  if (!ParseDouble(t, d)) return false;
  v = static_cast<float>(d);
  return std::isfinite(v);
}

// Reads the number that starts at p (separators already skipped) and moves p
// past it. On failure p moves past the token, which `token` then holds.
template <class T>
bool NumberAt(const char*& p, const char* end, T& v, std::string_view& token) {
  const char* start = p;
  const char* q = p;
  if (q != end && *q == '+' && ++q != end && *q == '-') q = start;  // "+-1" is no number
  const auto r = FromChars(q, end, v);
  if (r.ec == std::errc() && (r.ptr == end || kSeparators.is[static_cast<unsigned char>(*r.ptr)]) &&
      std::isfinite(v)) {
    p = r.ptr;
    return true;
  }
  while (p != end && !kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
  token = std::string_view(start, static_cast<std::size_t>(p - start));
  return false;
}

// cos and sin of an angle in degrees, exact at multiples of 90 degrees.
Complex Polar(double magnitude, double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0.0) return {magnitude, 0.0};
  if (r == 90.0) return {0.0, magnitude};
  if (r == 180.0) return {-magnitude, 0.0};
  if (r == 270.0) return {0.0, -magnitude};
  const double rad = degrees * (kPi / 180.0);
  return {magnitude * std::cos(rad), magnitude * std::sin(rad)};
}

enum class TUnit { Hz, kHz, MHz, GHz };
enum class TParam { S, Y, Z };
enum class TForm { MA, DB, RI };
enum class TLayout { Full, Lower, Upper };

// The frequency sets read so far, in the data set's element order.
struct TSets {
  std::vector<TFloatPoint> Frequence;
  std::vector<TComplexPoint> Matrix[4];
};

// Parses the text in order, line by line, fed in pieces of whole lines. Once
// the header is behind it and its frequency sets each fill one line (the
// steady state), Feed hands long stretches to copies of the parser on other
// threads, each parsing a part of the stretch on its own (see Piece), and
// then takes their sets over in order after the checks that join one part to
// the previous one; whatever a copy did not parse, this parser parses itself.
// Every set is computed by the same code from the same state either way, so
// the result does not depend on the number of threads or on the pieces.
class TParser {
 public:
  TParser(const std::string& name, int ports, TLoadProgress* progress, std::size_t totalBytes,
          const TTouchstoneReading& how)
      : name_(name), ports_(ports > 0 ? ports : 0), progress_(progress), totalBytes_(totalBytes), how_(how),
        out_(&own_.Sets) {}

  // Parses `text`, whole lines (the last one may lack its end only in the
  // last text of the file). False once the parse has failed or was cancelled.
  bool Feed(std::string_view text);
  bool Ended() const { return ended_; }
  TLoadResult Finish(const std::string& name);

 private:
  // The parser copied onto another thread for one piece of text.
  TParser(const TParser& other) = default;
  bool Steady() const {
    return prepared_ && count_ == 0 && !refPending_ && !inInformation_ && !inNoise_ && !ended_ &&
           (version_ == 1 || inNetwork_) && message_.empty();
  }
  bool Line(const char*& p, const char* end);
  bool Publish(const char* p);
  const char* Parallel(const char* p, const char* end, int threads);
  void Piece(const char* begin, const char* end);
  TLoadResult Run();
  bool Fail(int line, const std::string& reason);
  bool OptionLine(std::string_view body, int line);
  bool ReferenceValue(std::string_view token, int line, float& value);
  bool Keyword(std::string_view text, int line);
  bool References(const std::string_view* tok, int n, int line);
  bool ReferencesShort();
  bool PortReferences(float& r1, float& r2);
  bool Prepare(int tokens, int line);
  bool DataLine(std::string_view s, int line);
  bool FinishSet();
  bool Value(const char*& p, const char* end, int line, double& v);

  const std::string& name_;
  int ports_;
  TLoadProgress* progress_;
  std::size_t totalBytes_;
  TTouchstoneReading how_;
  bool cancelled_ = false;
  // Where the text being fed starts: its offset in the file and its first byte.
  std::size_t fedBefore_ = 0;
  const char* fedStart_ = nullptr;
  int line_ = 0;  // lines read so far
  int version_ = 1;
  bool sawOption_ = false;
  bool sawData_ = false;
  TUnit unit_ = TUnit::GHz;
  TParam param_ = TParam::S;
  TForm form_ = TForm::MA;
  float optionR_ = 50.0f;
  // The option line's references: one for all ports, or one per port.
  float optionRs_[kMaxTokens] = {};
  int optionRCount_ = 1;
  int optionLine_ = 0;
  std::string note_;  // what the reader changed on the way, for the user
  // Version 2 keywords.
  float refs_[2] = {0.0f, 0.0f};
  int refCount_ = 0;
  bool refGiven_ = false;
  bool refPending_ = false;
  int refLine_ = 0;
  long declaredFrequencies_ = -1;
  bool order21_12_ = true;  // version 1 order: N11 N21 N12 N22
  bool orderGiven_ = false;
  TLayout layout_ = TLayout::Full;
  bool inNetwork_ = false;
  bool sawNetwork_ = false;
  bool inNoise_ = false;
  bool inInformation_ = false;
  bool ended_ = false;
  // The frequency set being gathered.
  bool prepared_ = false;
  int needed_ = 0;  // numbers per frequency: 1 + 2 · pairs
  bool directValues_ = false;
  double rc_ = 50.0;  // common reference, ohms (port 1's)
  bool renormalise_ = false;
  double gamma_[2] = {0.0, 0.0};
  double p_[2] = {1.0, 1.0};
  double values_[9] = {};
  int count_ = 0;
  int setLine_ = 0;
  double lastFrequency_ = 0.0;
  bool haveLast_ = false;
  // Result: the sets of this parser, or those of a copy's own piece.
  struct TOwnSets {  // a copy of the parser starts with none
    TSets Sets;
    TOwnSets() = default;
    TOwnSets(const TOwnSets&) {}
  } own_;
  TSets* out_;
  // The sets of the copies of a former stretch, emptied and kept for the
  // copies of the next one: their memory is taken from the system once.
  struct TSpareSets {  // a copy of the parser starts with none
    std::vector<TSets> Sets;
    TSpareSets() = default;
    TSpareSets(const TSpareSets&) {}
  } spare_;
  std::string message_;
  // What a copy found in its piece: where it stopped (the start of the first
  // line it did not take), the lines it took and its first frequency.
  const char* stop_ = nullptr;
  bool haveFirst_ = false;
  double firstFrequency_ = 0.0;
};

bool TParser::Fail(int line, const std::string& reason) {
  if (message_.empty()) {
    const std::string where = line > 0 ? Sprintf(Tr("строка %d: "), line) : std::string();
    message_ = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), name_.c_str(), (where + reason).c_str());
  }
  return false;
}

bool TParser::ReferenceValue(std::string_view token, int line, float& value) {
  if (!ParseFloat(token, value)) {
    for (char c : token)
      if (c == 'j' || c == 'J' || c == 'i' || c == 'I' || c == '(')
        return Fail(line, Sprintf(Tr("комплексное опорное сопротивление %s не поддерживается: нужно вещественное "
                                     "положительное."),
                                  Quoted(token).c_str()));
    return Fail(line, Sprintf(Tr("опорное сопротивление %s записано неверно."), Quoted(token).c_str()));
  }
  if (!(value > 0.0f))
    return Fail(line, Sprintf(Tr("опорное сопротивление %s Ом должно быть положительным."), Quoted(token).c_str()));
  return true;
}

bool TParser::OptionLine(std::string_view body, int line) {
  std::string_view tok[kMaxTokens];
  const int n = Split(body, tok, kMaxTokens);
  if (n > kMaxTokens) return Fail(line, Tr("слишком много слов в строке параметров \"#\"."));
  for (int i = 0; i < n; ++i) {
    const std::string_view t = tok[i];
    if (EqualNoCase(t, "hz")) unit_ = TUnit::Hz;
    else if (EqualNoCase(t, "khz")) unit_ = TUnit::kHz;
    else if (EqualNoCase(t, "mhz")) unit_ = TUnit::MHz;
    else if (EqualNoCase(t, "ghz")) unit_ = TUnit::GHz;
    else if (EqualNoCase(t, "s")) param_ = TParam::S;
    else if (EqualNoCase(t, "y")) param_ = TParam::Y;
    else if (EqualNoCase(t, "z")) param_ = TParam::Z;
    else if (EqualNoCase(t, "h") || EqualNoCase(t, "g"))
      return Fail(line, Sprintf(Tr("параметры %c не поддерживаются: файл должен содержать параметры S, Y или Z."),
                                static_cast<char>(Lower(t[0]) - 32)));
    else if (EqualNoCase(t, "ma")) form_ = TForm::MA;
    else if (EqualNoCase(t, "db")) form_ = TForm::DB;
    else if (EqualNoCase(t, "ri")) form_ = TForm::RI;
    else if (EqualNoCase(t, "r")) {
      if (i + 1 >= n) return Fail(line, Tr("после \"R\" нет опорного сопротивления."));
      if (!ReferenceValue(tok[++i], line, optionR_)) return false;
      // Touchstone 2.1: one reference per port ("R 50 75"); the count is
      // checked against the ports once they are known.
      optionRs_[0] = optionR_;
      optionRCount_ = 1;
      optionLine_ = line;
      float more;
      while (i + 1 < n && ParseFloat(tok[i + 1], more)) {
        if (!ReferenceValue(tok[++i], line, optionRs_[optionRCount_++])) return false;
      }
      // "R 50 j10", "R 50 +j10": an imaginary part that follows the real one.
      if (i + 1 < n) {
        const std::string_view next = tok[i + 1];
        const std::size_t j = next.find_first_of("jJ");
        if (j != std::string_view::npos && j <= 1)
          return Fail(line, Tr("комплексное опорное сопротивление не поддерживается: нужно вещественное "
                               "положительное."));
      }
    } else {
      return Fail(line, Sprintf(Tr("непонятное слово %s в строке параметров \"#\" (ожидаются единица частоты, "
                                   "S/Y/Z, MA/DB/RI, R и сопротивление)."),
                                Quoted(t).c_str()));
    }
  }
  sawOption_ = true;
  return true;
}

bool TParser::References(const std::string_view* tok, int n, int line) {
  for (int i = 0; i < n; ++i) {
    if (refCount_ == ports_)
      return Fail(line, Sprintf(Tr("в [Reference] больше значений, чем портов (%d)."), ports_));
    if (!ReferenceValue(tok[i], line, refs_[refCount_])) return false;
    ++refCount_;
  }
  refPending_ = refCount_ < ports_;
  return true;
}

bool TParser::ReferencesShort() {
  return Fail(refLine_, Sprintf(Tr("в [Reference] %s, а портов %d."),
                               CountOf(refCount_, N_("значение"), N_("значения"), N_("значений")).c_str(), ports_));
}

bool TParser::Keyword(std::string_view text, int line) {
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return Fail(line, Tr("ключевое слово без закрывающей скобки \"]\"."));
  // Keyword names compare without case and with blanks collapsed.
  std::string key;
  for (char c : text.substr(1, close - 1)) {
    if (IsBlank(c)) {
      if (!key.empty() && key.back() != ' ') key += ' ';
    } else {
      key += Lower(c);
    }
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  const std::string_view arg = Trim(text.substr(close + 1));
  const std::string shown = "[" + VisibleText(text.substr(1, close - 1)) + "]";

  if (inInformation_) {
    if (key == "end information") inInformation_ = false;
    return true;
  }
  if (refPending_) return ReferencesShort();
  if (key == "version") {
    if (sawData_ || version_ == 2) return Fail(line, Tr("[Version] должно стоять в начале файла."));
    double v;
    if (!ParseDouble(arg, v) || v < 2.0 || v >= 3.0)
      return Fail(line, Sprintf(Tr("версия %s не поддерживается (читаются версии 1 и 2)."), Quoted(arg).c_str()));
    version_ = 2;
    ports_ = 0;  // version 2 files name their port count
    return true;
  }
  if (version_ != 2)
    return Fail(line, Sprintf(Tr("ключевое слово %s без [Version] 2.0 в начале файла."), shown.c_str()));
  // These shape the data lines: once [Network Data] has begun they would
  // change lines already read.
  if (sawNetwork_ && (key == "number of ports" || key == "two-port data order" || key == "number of frequencies" ||
                      key == "reference" || key == "matrix format"))
    return Fail(line, Sprintf(Tr("%s должно стоять перед [Network Data]."), shown.c_str()));
  if (inNoise_) {
    if (key == "end") ended_ = true;
    return true;  // noise parameters are not kept
  }
  auto count = [&](long& out) {
    std::string_view tok[2];
    double v;
    if (Split(arg, tok, 1) != 1 || !ParseDouble(tok[0], v) || v != std::floor(v) || v < 0 || v > 1e9)
      return Fail(line, Sprintf(Tr("после %s нужно целое число, а стоит %s."), shown.c_str(), Quoted(arg).c_str()));
    out = static_cast<long>(v);
    return true;
  };
  if (key == "number of ports") {
    long n = 0;
    if (!count(n)) return false;
    if (n < 1) return Fail(line, Tr("число портов должно быть не меньше 1."));
    if (n > 2)
      return Fail(line, Sprintf(Tr("портов %ld: программа работает только с однополюсниками и четырехполюсниками "
                                   "(1 или 2 порта)."),
                                n));
    ports_ = static_cast<int>(n);
    return true;
  }
  if (key == "two-port data order") {
    if (EqualNoCase(arg, "12_21")) order21_12_ = false;
    else if (EqualNoCase(arg, "21_12")) order21_12_ = true;
    else
      return Fail(line,
                  Sprintf(Tr("[Two-Port Data Order] должно быть 12_21 или 21_12, а стоит %s."), Quoted(arg).c_str()));
    orderGiven_ = true;
    return true;
  }
  if (key == "number of frequencies") {
    if (!count(declaredFrequencies_)) return false;
    if (declaredFrequencies_ < 1) return Fail(line, Tr("[Number of Frequencies] должно быть больше 0."));
    if (declaredFrequencies_ > kMaxLines)
      return Fail(line, Sprintf(Tr("частот %ld: больше %d не помещается."), declaredFrequencies_, kMaxLines));
    return true;
  }
  if (key == "number of noise frequencies") {
    long n;
    return count(n);
  }
  if (key == "reference") {
    if (ports_ == 0) return Fail(line, Tr("[Reference] стоит раньше [Number of Ports]."));
    if (refGiven_) return Fail(line, Tr("[Reference] встречается дважды."));
    refGiven_ = true;
    refLine_ = line;
    std::string_view tok[kMaxTokens];
    const int n = Split(arg, tok, kMaxTokens);
    if (n > kMaxTokens) return Fail(line, Tr("в [Reference] больше значений, чем портов."));
    return References(tok, n, line);
  }
  if (key == "matrix format") {
    if (EqualNoCase(arg, "full")) layout_ = TLayout::Full;
    else if (EqualNoCase(arg, "lower")) layout_ = TLayout::Lower;
    else if (EqualNoCase(arg, "upper")) layout_ = TLayout::Upper;
    else
      return Fail(line,
                  Sprintf(Tr("[Matrix Format] должно быть Full, Lower или Upper, а стоит %s."), Quoted(arg).c_str()));
    return true;
  }
  if (key == "mixed-mode order")
    return Fail(line, Tr("смешанные (дифференциальные) параметры [Mixed-Mode Order] не поддерживаются."));
  if (key == "begin information") {
    inInformation_ = true;
    return true;
  }
  if (key == "network data") {
    if (sawNetwork_) return Fail(line, Tr("[Network Data] встречается дважды."));
    if (!sawOption_) return Fail(line, Tr("нет строки параметров \"#\" перед [Network Data]."));
    if (ports_ == 0) return Fail(line, Tr("нет [Number of Ports] перед [Network Data]."));
    if (ports_ == 2 && !orderGiven_) return Fail(line, Tr("для двух портов нужно [Two-Port Data Order]."));
    if (declaredFrequencies_ < 0) return Fail(line, Tr("нет [Number of Frequencies] перед [Network Data]."));
    inNetwork_ = sawNetwork_ = true;
    return true;
  }
  if (key == "noise data") {
    if (!sawNetwork_) return Fail(line, Tr("[Noise Data] стоит раньше [Network Data]."));
    inNetwork_ = false;
    inNoise_ = true;
    return true;
  }
  if (key == "end") {
    ended_ = true;
    return true;
  }
  if (key == "end information") return Fail(line, Tr("[End Information] без [Begin Information]."));
  return true;  // keywords of later revisions that change nothing here
}

// The references of ports 1 and 2 (the same for a one-port): [Reference],
// else the option line's R, one value for every port or one per port. Where
// they differ, S is taken to port 1's reference (see Prepare) and the note
// says so; Y and Z normalised to them (version 1) are refused.
bool TParser::PortReferences(float& r1, float& r2) {
  r1 = r2 = optionR_;
  if (refGiven_) {
    r1 = refs_[0];
    r2 = ports_ == 2 ? refs_[1] : refs_[0];
  } else if (optionRCount_ > 1) {
    if (optionRCount_ != ports_)
      return Fail(optionLine_,
                  Sprintf(Tr("после R в строке параметров \"#\" %s, а портов %d: нужно одно сопротивление на все "
                             "порты или по одному на каждый."),
                          CountOf(optionRCount_, N_("значение"), N_("значения"), N_("значений")).c_str(), ports_));
    r1 = optionRs_[0];
    r2 = optionRs_[ports_ - 1];
  }
  if (r1 == r2) return true;
  const std::string a = Gcvt(r1, 9), b = Gcvt(r2, 9);
  if (version_ == 1 && param_ != TParam::S)
    return Fail(optionLine_,
                Sprintf(Tr("параметры %c, нормированные к разным сопротивлениям портов (%s и %s Ом), не "
                           "поддерживаются: у набора данных одно опорное сопротивление."),
                        param_ == TParam::Y ? 'Y' : 'Z', a.c_str(), b.c_str()));
  if (param_ == TParam::S)
    note_ = Sprintf(Tr("Опорные сопротивления портов в файле \"%s\" различны (%s и %s Ом): S пересчитана к %s Ом "
                       "порта 1."),
                    name_.c_str(), a.c_str(), b.c_str(), a.c_str());
  return true;
}

// Fixes the layout of a frequency set once the first data line is seen.
bool TParser::Prepare(int tokens, int line) {
  if (version_ == 1) {
    if (ports_ == 0) {
      if (tokens == 3) ports_ = 1;
      else if (tokens == 9) ports_ = 2;
      else
        return Fail(line, Sprintf(Tr("по первой строке данных (%s) нельзя определить число портов: для "
                                     "однополюсника нужно 3 числа, для четырехполюсника 9."),
                                  Numbers(tokens).c_str()));
    } else if (ports_ == 2 && tokens == 3) {
      // Continuing the set on the next lines would glue one-port lines together.
      return Fail(line, Tr("имя файла говорит о четырехполюснике, а в строке данных 3 числа, как у "
                           "однополюсника."));
    } else if (ports_ > 2) {
      return Fail(line, Sprintf(Tr("%s: программа работает только с однополюсниками и четырехполюсниками (1 или 2 "
                                   "порта)."),
                                NamedPorts(ports_).c_str()));
    }
  }
  int pairs = ports_ == 1 ? 1 : 4;
  if (ports_ == 2 && layout_ != TLayout::Full) pairs = 3;
  needed_ = 1 + 2 * pairs;
  // Common reference: port 1's.
  float r1 = optionR_, r2 = optionR_;
  if (!PortReferences(r1, r2)) return false;
  rc_ = r1;
  renormalise_ = param_ == TParam::S && ports_ == 2 && r2 != r1;
  if (renormalise_) {
    const double a = r1, b = r2;
    gamma_[0] = 0.0;
    p_[0] = 1.0;
    gamma_[1] = (b - a) / (b + a);
    p_[1] = (b + a) / (2.0 * std::sqrt(b * a));
  }
  directValues_ = param_ == TParam::S && form_ == TForm::RI && !renormalise_;
  prepared_ = true;
  const std::size_t guess = std::min<std::size_t>(totalBytes_ / (needed_ * 6) + 1, kMaxLines);
  out_->Frequence.reserve(guess);
  for (int k = 0; k < (ports_ == 2 ? 4 : 1); ++k) out_->Matrix[k].reserve(guess);
  return true;
}

bool TParser::Value(const char*& p, const char* end, int line, double& v) {
  std::string_view token;
  if (directValues_) {
    float f;
    if (NumberAt(p, end, f, token) || ParseFloat(token, f)) {
      v = f;
      return true;
    }
    if (ParseDouble(token, v))
      return Fail(line, Sprintf(Tr("число %s вне диапазона чисел одинарной точности."), Quoted(token).c_str()));
    return Fail(line, Sprintf(Tr("число %s записано неверно."), Quoted(token).c_str()));
  }
  if (NumberAt(p, end, v, token) || ParseDouble(token, v)) return true;
  return Fail(line, Sprintf(Tr("число %s записано неверно."), Quoted(token).c_str()));
}

bool TParser::DataLine(std::string_view s, int line) {
  auto countMessage = [&]() {
    std::string_view tok[kMaxTokens];
    const int n = Split(s, tok, kMaxTokens);
    const std::string found = n > kMaxTokens ? Sprintf(Tr("больше %d чисел"), kMaxTokens) : Numbers(n);
    return Fail(line, Sprintf(Tr("в строке %s, а данные одной частоты — это %s (частота и %s значений)."),
                              found.c_str(), Numbers(needed_).c_str(),
                              CountOf((needed_ - 1) / 2, N_("пара"), N_("пары"), N_("пар")).c_str()));
  };
  const char* p = s.data();
  const char* const end = p + s.size();
  auto skip = [&]() {
    while (p != end && kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
  };
  if (count_ == 0) {
    setLine_ = line;
    skip();
    const char* start = p;
    std::string_view token;
    double f;
    float ff = 0.0f;
    bool ok;
    if (unit_ == TUnit::MHz) {
      ok = NumberAt(p, end, ff, token) || ParseFloat(token, ff);
      f = ff;
    } else {
      ok = NumberAt(p, end, f, token) || ParseDouble(token, f);
    }
    if (!ok) return Fail(line, Sprintf(Tr("частота %s записана неверно."), Quoted(token).c_str()));
    token = std::string_view(start, static_cast<std::size_t>(p - start));
    // Frequencies may repeat but not fall. In a version 1 two-port file a
    // lower frequency on a line of 5 numbers begins the noise parameters.
    if (haveLast_ && f < lastFrequency_) {
      std::string_view tok[kMaxTokens];
      if (version_ == 1 && ports_ == 2 && Split(s, tok, kMaxTokens) == 5) {
        inNoise_ = true;
        return true;
      }
      return Fail(line, Sprintf(Tr("частота %s ниже предыдущей: частоты не должны убывать."), Quoted(token).c_str()));
    }
    if (f < 0.0) return Fail(line, Sprintf(Tr("отрицательная частота %s."), Quoted(token).c_str()));
    if (out_->Frequence.size() >= static_cast<std::size_t>(kMaxLines))
      return Fail(line, Sprintf(Tr("частот больше %d: столько не помещается."), kMaxLines));
    switch (unit_) {
      case TUnit::Hz: ff = static_cast<float>(f / 1e6); break;
      case TUnit::kHz: ff = static_cast<float>(f / 1e3); break;
      case TUnit::MHz: break;
      case TUnit::GHz: ff = static_cast<float>(f * 1e3); break;
    }
    if (!std::isfinite(ff))
      return Fail(line, Sprintf(Tr("частота %s вне допустимого диапазона."), Quoted(token).c_str()));
    values_[0] = ff;  // the frequency in MHz, already a float
    lastFrequency_ = f;
    haveLast_ = true;
    count_ = 1;
  }
  while (true) {
    skip();
    if (p == end) break;
    if (count_ == needed_) return countMessage();
    if (!Value(p, end, line, values_[count_++])) return false;
  }
  if (count_ == needed_) return FinishSet();
  return true;
}

bool TParser::FinishSet() {
  const int pairs = (needed_ - 1) / 2;
  // Element order of the data set: 0 = 11, 1 = 12, 2 = 21, 3 = 22.
  if (directValues_) {
    // S as real and imaginary parts at one reference: each number was read
    // straight to the float it is stored as, so the pairs are the samples.
    static constexpr int kOnePort[1] = {0};
    static constexpr int kHalf[4] = {0, 1, 1, 2};
    static constexpr int kOrder21_12[4] = {0, 2, 1, 3};
    static constexpr int kOrder12_21[4] = {0, 1, 2, 3};
    const int* pair = ports_ == 1 ? kOnePort : layout_ != TLayout::Full ? kHalf : order21_12_ ? kOrder21_12 : kOrder12_21;
    const int elements = ports_ == 1 ? 1 : 4;
    TComplexPoint p[4];
    for (int k = 0; k < elements; ++k) {
      p[k] = {static_cast<float>(values_[1 + 2 * pair[k]]), static_cast<float>(values_[2 + 2 * pair[k]])};
      // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
      if (!MagnitudeFitsFloat(p[k])) return Fail(setLine_, LoadString(9700));
    }
    for (int k = 0; k < elements; ++k) out_->Matrix[k].push_back(p[k]);
    out_->Frequence.push_back({static_cast<float>(values_[0])});
    count_ = 0;
    return true;
  }
  Complex v[4];
  for (int k = 0; k < pairs; ++k) {
    const double a = values_[1 + 2 * k], b = values_[2 + 2 * k];
    switch (form_) {
      case TForm::RI: v[k] = {a, b}; break;
      case TForm::MA: v[k] = Polar(a, b); break;
      case TForm::DB: v[k] = Polar(std::pow(10.0, a / 20.0), b); break;
    }
  }
  Matrix2 m{};
  if (ports_ == 1) {
    m[0] = v[0];
  } else if (layout_ != TLayout::Full) {
    // Lower (11, 21, 22) and upper (11, 12, 22) halves of a symmetric matrix.
    m = {v[0], v[1], v[1], v[2]};
  } else if (order21_12_) {
    m = {v[0], v[2], v[1], v[3]};
  } else {
    m = {v[0], v[1], v[2], v[3]};
  }
  // Version 1 normalises Z to the reference (z = Z/R) and Y (y = Y·R).
  if (version_ == 1 && param_ != TParam::S) {
    const double scale = param_ == TParam::Z ? rc_ : 1.0 / rc_;
    for (auto& e : m) e *= scale;
  }
  Matrix2 s = m;
  bool ok = true;
  if (ports_ == 1) {
    if (param_ == TParam::Z) ok = ZToS1(m[0], rc_, s[0]);
    else if (param_ == TParam::Y) ok = YToS1(m[0], rc_, s[0]);
  } else if (param_ == TParam::Z) {
    ok = ZToS2(m, rc_, s);
  } else if (param_ == TParam::Y) {
    ok = YToS2(m, rc_, s);
  } else if (renormalise_) {
    // S' = P (Γ + S)(I + ΓS)⁻¹ P⁻¹ with the references of both ports taken to port 1's.
    const Complex m11 = gamma_[0] + m[0], m12 = m[1], m21 = m[2], m22 = gamma_[1] + m[3];
    const Complex k11 = 1.0 + gamma_[0] * m[0], k12 = gamma_[0] * m[1];
    const Complex k21 = gamma_[1] * m[2], k22 = 1.0 + gamma_[1] * m[3];
    const Complex det = k11 * k22 - k12 * k21;
    if (IsZero(det)) {
      ok = false;
    } else {
      const Complex c = Reciprocal(det);
      const Complex x11 = (m11 * k22 - m12 * k21) * c, x12 = (m12 * k11 - m11 * k12) * c;
      const Complex x21 = (m21 * k22 - m22 * k21) * c, x22 = (m22 * k11 - m21 * k12) * c;
      s = {x11, x12 * (p_[0] / p_[1]), x21 * (p_[1] / p_[0]), x22};
    }
  }
  if (!ok)
    return Fail(setLine_, param_ == TParam::S
                              ? Tr("S-матрица не приводится к общему опорному сопротивлению (знаменатель равен нулю).")
                              : Tr("значения не переводятся в S-матрицу (знаменатель равен нулю)."));
  const int elements = ports_ == 1 ? 1 : 4;
  for (int k = 0; k < elements; ++k) {
    const TComplexPoint p{static_cast<float>(s[k].real()), static_cast<float>(s[k].imag())};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
      return Fail(setLine_, Tr("значение вне диапазона чисел одинарной точности."));
    // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
    if (!MagnitudeFitsFloat(p)) return Fail(setLine_, LoadString(9700));
    out_->Matrix[k].push_back(p);
  }
  out_->Frequence.push_back({static_cast<float>(values_[0])});
  count_ = 0;
  return true;
}

// The next line of the text from p, which moves past its end. Lines end in
// LF, CR LF or a lone CR.
std::string_view NextLine(const char*& p, const char* end) {
  const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  if (!nl) nl = end;
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(nl - p)));
  if (cr && cr + 1 < nl) nl = cr;
  const std::string_view s(p, static_cast<std::size_t>(nl - p));
  p = std::min(nl + 1, end);
  return s;
}

// A line without its comment and the blanks around what is left.
std::string_view Content(std::string_view s) {
  if (const std::size_t bang = s.find('!'); bang != std::string_view::npos) s = s.substr(0, bang);
  return Trim(s);
}

// Publishes the share of the file parsed up to p; true when the reader is to stop.
bool TParser::Publish(const char* p) {
  if (!progress_) return false;
  const std::size_t done = fedBefore_ + static_cast<std::size_t>(p - fedStart_);
  progress_->Done.store(totalBytes_ ? static_cast<float>(done) / static_cast<float>(totalBytes_) : 0.0f,
                        std::memory_order_relaxed);
  if (progress_->Cancel.load(std::memory_order_relaxed)) cancelled_ = true;
  return cancelled_;
}

bool TParser::Feed(std::string_view text) {
  fedStart_ = text.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  const int threads = how_.Threads > 0 ? how_.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool ok = true;
  while (ok && p < end && !ended_) {
    if (threads > 1 && Steady()) {
      const std::size_t pieces =
          std::min<std::size_t>(threads, static_cast<std::size_t>(end - p) / std::max<std::size_t>(how_.PieceBytes, 1));
      if (pieces > 1) {
        ok = Parallel(p, end, static_cast<int>(pieces)) != nullptr;
        break;
      }
    }
    ok = Line(p, end);
  }
  fedBefore_ += text.size();
  return ok;
}

// Parses [p, end) split into `pieces` parts, each on its own thread; returns
// null when the parse failed or was cancelled.
const char* TParser::Parallel(const char* p, const char* end, int pieces) {
  // The parts begin at line starts.
  std::vector<const char*> bounds{p};
  const std::size_t length = static_cast<std::size_t>(end - p);
  for (int k = 1; k < pieces; ++k) {
    const char* q = p + length * static_cast<std::size_t>(k) / static_cast<std::size_t>(pieces);
    if (q < bounds.back()) q = bounds.back();
    const void* nl = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
    if (!nl || static_cast<const char*>(nl) + 1 >= end) break;
    bounds.push_back(static_cast<const char*>(nl) + 1);
  }
  bounds.push_back(end);
  const std::size_t parts = bounds.size() - 1;
  // The first part's sets go straight to the end of this parser's own (and
  // are cut off again if they cannot be taken); the others to the copies'.
  const std::size_t before = out_->Frequence.size();
  std::vector<std::unique_ptr<TParser>> copies;
  for (std::size_t i = 0; i < parts; ++i) {
    auto copy = std::unique_ptr<TParser>(new TParser(*this));
    copy->line_ = 0;
    copy->haveLast_ = false;
    if (i > 0) {
      copy->out_ = &copy->own_.Sets;
      if (!spare_.Sets.empty()) {
        std::swap(copy->own_.Sets, spare_.Sets.back());
        spare_.Sets.pop_back();
      }
      const std::size_t guess = static_cast<std::size_t>(bounds[i + 1] - bounds[i]) / (needed_ * 6) + 1;
      copy->out_->Frequence.reserve(guess);
      for (int k = 0; k < (ports_ == 2 ? 4 : 1); ++k) copy->out_->Matrix[k].reserve(guess);
    }
    copies.push_back(std::move(copy));
  }
  ForParts(parts, [&](std::size_t i) { copies[i]->Piece(bounds[i], bounds[i + 1]); });
  // The parts in order: a part's sets are taken when the text before it is
  // parsed and leaves the state the part began with, and its first frequency
  // does not fall below the last one before it (which would end the data or
  // begin the noise parameters); the rest of a part is parsed here.
  const char* q = p;
  for (std::size_t i = 0; i < parts && !ended_; ++i) {
    TParser& copy = *copies[i];
    TSets& got = copy.own_.Sets;
    const bool took = i == 0 ? out_->Frequence.size() <= static_cast<std::size_t>(kMaxLines)
                             : out_->Frequence.size() + got.Frequence.size() <= static_cast<std::size_t>(kMaxLines);
    const bool follows = q == bounds[i] && Steady() &&
                         (!haveLast_ || !copy.haveFirst_ || copy.firstFrequency_ >= lastFrequency_) && took;
    if (i == 0 && !follows) {
      out_->Frequence.resize(before);
      for (auto& list : out_->Matrix) list.resize(std::min(list.size(), before));
    }
    if (Publish(q)) return nullptr;
    if (follows) {
      if (i > 0) {
        out_->Frequence.insert(out_->Frequence.end(), got.Frequence.begin(), got.Frequence.end());
        for (int k = 0; k < 4; ++k)
          out_->Matrix[k].insert(out_->Matrix[k].end(), got.Matrix[k].begin(), got.Matrix[k].end());
      }
      if (copy.haveFirst_) {
        lastFrequency_ = copy.lastFrequency_;
        haveLast_ = true;
      }
      line_ += copy.line_;
      q = copy.stop_;
    }
    if (i > 0) {
      got.Frequence.clear();
      for (auto& list : got.Matrix) list.clear();
      spare_.Sets.push_back(std::move(got));
    }
    copies[i].reset();
    while (q < bounds[i + 1] && !ended_)
      if (!Line(q, bounds[i + 1])) return nullptr;
  }
  return end;
}

// Run by a copy of the parser in the steady state: takes the lines of
// [begin, end) as long as each is a comment, a blank line, an option line
// that version 1 ignores, or one whole frequency set; stops at the first
// other line (a keyword, a set over several lines, an error), which the
// parser in charge then parses itself.
void TParser::Piece(const char* begin, const char* end) {
  const char* p = begin;
  stop_ = begin;
  while (p < end) {
    const std::string_view s = Content(NextLine(p, end));
    if (!s.empty()) {
      if (s.front() == '[' || (s.front() == '#' && version_ == 2)) return;
      if (s.front() != '#') {
        if (!DataLine(s, line_ + 1) || inNoise_ || count_ != 0) return;
        if (!haveFirst_) {
          haveFirst_ = true;
          firstFrequency_ = lastFrequency_;
        }
      }
    }
    ++line_;
    stop_ = p;
  }
}

// Parses the line at p and moves p past it.
bool TParser::Line(const char*& p, const char* end) {
  // How often, in lines, a long read reports its progress and looks for a cancel.
  constexpr int kProgressLines = 1 << 16;
  if (line_ % kProgressLines == 0 && Publish(p)) return false;
  std::string_view tok[kMaxTokens];
  const std::string_view s = Content(NextLine(p, end));
  const int line = ++line_;
  if (s.empty()) return true;
  if (s.front() == '[') return Keyword(s, line);
  if (inInformation_ || inNoise_) return true;
  if (s.front() == '#') {
    if (version_ == 2 && sawOption_) return Fail(line, Tr("вторая строка параметров \"#\"."));
    // Version 1 ignores every option line after the first.
    return sawOption_ || OptionLine(s.substr(1), line);
  }
  if (refPending_) {
    const int n = Split(s, tok, kMaxTokens);
    if (n > kMaxTokens) return Fail(line, Tr("в [Reference] больше значений, чем портов."));
    return References(tok, n, line);
  }
  if (version_ == 2 && !inNetwork_) return Fail(line, Tr("числа вне раздела [Network Data]."));
  if (!sawOption_) return Fail(line, Tr("данные до строки параметров \"#\" (или это не файл Touchstone)."));
  if (!prepared_ && !Prepare(std::min(Split(s, tok, kMaxTokens), kMaxTokens), line)) return false;
  sawData_ = true;
  return DataLine(s, line);
}

TLoadResult TParser::Run() {
  const int line = line_;
  if (refPending_) {
    ReferencesShort();
    return {};
  }
  if (inInformation_) {
    Fail(line, Tr("нет [End Information]."));
    return {};
  }
  if (count_ != 0) {
    Fail(setLine_, Sprintf(Tr("данные обрываются: у частоты %s из %d."), Numbers(count_ - 1).c_str(), needed_ - 1));
    return {};
  }
  TSets& sets = *out_;
  if (version_ == 2) {
    if (!sawNetwork_) {
      Fail(line, Tr("нет раздела [Network Data]."));
      return {};
    }
    if (static_cast<long>(sets.Frequence.size()) != declaredFrequencies_) {
      Fail(line, Sprintf(Tr("[Number of Frequencies] указано %ld, а в файле %s."), declaredFrequencies_,
                         CountOf(static_cast<long long>(sets.Frequence.size()), N_("частота"), N_("частоты"),
                                 N_("частот"))
                             .c_str()));
      return {};
    }
  } else if (!sawOption_) {
    Fail(0, Tr("это не файл Touchstone: нет строки параметров \"#\" и нет данных."));
    return {};
  }
  if (!prepared_) {
    // An option line and no data: an empty data set (as written for one).
    if (ports_ == 0) ports_ = 1;
    if (ports_ > 2) {
      Fail(0, Sprintf(Tr("%s: программа работает только с однополюсниками и четырехполюсниками."),
                      NamedPorts(ports_).c_str()));
      return {};
    }
    float r2 = 0.0f;
    float r1 = 0.0f;
    if (!PortReferences(r1, r2)) return {};
    note_.clear();  // no samples were changed
    rc_ = r1;
  }
  auto data = std::make_unique<TData>(static_cast<std::uint16_t>(ports_ == 2 ? 4 : 1), static_cast<float>(rc_));
  data->CountFrequence = static_cast<std::int32_t>(sets.Frequence.size());
  data->Frequence = std::move(sets.Frequence);
  for (int k = 0; k < 4; ++k) data->Matrix[k] = std::move(sets.Matrix[k]);
  TLoadResult r;
  r.Data = std::move(data);
  r.Note = note_;
  return r;
}

// The data set, or the message of a failed or cancelled parse (`name` is the file's).
TLoadResult TParser::Finish(const std::string& name) {
  TLoadResult r;
  if (!cancelled_ && message_.empty()) r = Run();
  if (cancelled_) {
    r.Error = TFileError::Cancelled;
    r.Message = Sprintf(Tr("Чтение файла \"%s\" прервано."), name.c_str());
  } else if (!r.Data) {
    r.Error = TFileError::Malformed;
    r.Message = message_;
  }
  return r;
}

}  // namespace

int TouchstonePortsFromName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return -1;
  const std::string_view ext = base.substr(dot + 1);
  if (EqualNoCase(ext, "ts") || EqualNoCase(ext, "snp")) return 0;
  if (ext.size() < 3 || Lower(ext.front()) != 's' || Lower(ext.back()) != 'p') return -1;
  const std::string_view digits = ext.substr(1, ext.size() - 2);
  int ports = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), ports);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || ports < 1) return -1;
  return ports;
}

bool LooksLikeTouchstone(std::string_view bytes) {
  TFirstContent first;
  first.Feed(WithoutWindowsMarks(bytes));
  return first.Touchstone();
}

TLoadResult DecodeTouchstone(std::string_view text, const std::string& name, int ports, TLoadProgress* progress,
                             const TTouchstoneReading& how) {
  text = WithoutWindowsMarks(text);
  TParser parser(name, ports, progress, text.size(), how);
  parser.Feed(text);
  return parser.Finish(name);
}

namespace {

// Opens `path` for reading when it names a regular file of a data file's
// size; otherwise -1, with the error and message in `failure`.
int OpenDataFile(const std::string& path, std::size_t& size, TLoadResult& failure) {
  auto fail = [&](TFileError error, const std::string& cause) {
    failure.Error = error;
    failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), (cause + ".").c_str());
    return -1;
  };
  // O_NONBLOCK: opening a pipe by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(TFileError::CannotOpen, FileErrorCause(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(TFileError::CannotOpen, FileErrorCause(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(TFileError::NotAFile,
                S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) : std::string(Tr("это не обычный файл")));
  }
  // Ten million two-port lines take some 1.5 GB of text; far larger files are no data files.
  constexpr off_t kLargest = off_t{1} << 31;
  if (st.st_size > kLargest) {
    ::close(fd);
    return fail(TFileError::Malformed, Tr("файл слишком велик для файла данных"));
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads `size` bytes at `offset` (fewer only at the end of the file); -1 with errno on an error.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = FilePread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Closes a file when it goes out of scope.
struct TFileCloser {
  int fd;
  ~TFileCloser() { ::close(fd); }
};

TLoadResult ReadError(const std::string& path, int err) {
  TLoadResult failure;
  failure.Error = TFileError::CannotOpen;
  failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(),
                            Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(err).c_str()).c_str());
  return failure;
}

TLoadResult Shortened(const std::string& path) {
  TLoadResult failure;
  failure.Error = TFileError::Malformed;
  failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), Tr("файл укоротился во время чтения."));
  return failure;
}

// Parses the Touchstone text of the regular file of `size` bytes open as `fd`.
TLoadResult ReadTouchstoneText(int fd, std::size_t size, const std::string& path, int ports, TLoadProgress* progress,
                               const TTouchstoneReading& how) {
  TParser parser(path, ports, progress, size, how);
  // The file is read a chunk at a time into one buffer and parsed up to the
  // end of the last whole line in it; the rest of that line moves to the
  // front of the buffer and the next chunk is read after it. The buffer
  // grows only for a line longer than a chunk.
  const std::size_t chunk = std::max<std::size_t>(how.ChunkBytes, 1);
  std::size_t capacity = std::min(size, chunk);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t offset = 0, kept = 0;
  bool parsing = true, atStart = true;
  while (true) {
    const std::size_t want = std::min(chunk, size - offset);
    if (kept + want > capacity) {
      capacity = std::max(kept + want, 2 * capacity);
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), buffer.get(), kept);
      buffer = std::move(larger);
    }
    const ssize_t got = ReadAt(fd, buffer.get() + kept, want, static_cast<off_t>(offset));
    if (got < 0) return ReadError(path, errno);
    // Fewer bytes than the size seen at the start: another program has
    // shortened the file meanwhile, and what was read is no whole file.
    if (static_cast<std::size_t>(got) < want) return Shortened(path);
    offset += want;
    const bool last = offset == size;
    const std::size_t filled = kept + want;
    std::size_t whole = filled;  // bytes of whole lines
    if (!last) {
      const char* nl = static_cast<const char*>(::memrchr(buffer.get(), '\n', filled));
      whole = nl ? static_cast<std::size_t>(nl - buffer.get()) + 1 : 0;
    }
    // A file's text is parsed to its end (or its [End]) while the rest is
    // still read through, so that a file shortened meanwhile is noticed.
    if (parsing && whole > 0 && !parser.Ended()) {
      std::string_view text(buffer.get(), whole);
      // The marks of Windows tools: a byte-order mark before the text, DOS
      // end-of-file bytes after it.
      if (atStart && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      if (last)
        while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
      atStart = false;
      parsing = parser.Feed(text);
    }
    if (!parsing || last) break;
    kept = filled - whole;
    std::memmove(buffer.get(), buffer.get() + whole, kept);
  }
  return parser.Finish(path);
}

}  // namespace

TLoadResult ReadTouchstoneFile(const std::string& path, TLoadProgress* progress, const TTouchstoneReading& how) {
  TLoadResult failure;
  std::size_t size = 0;
  const int fd = OpenDataFile(path, size, failure);
  if (fd < 0) return failure;
  const TFileCloser closer{fd};
  return ReadTouchstoneText(fd, size, path, TouchstonePortsFromName(path), progress, how);
}

TLoadResult ReadFileByContent(const std::string& path, TLoadProgress* progress, const TTouchstoneReading& how) {
  TLoadResult failure;
  std::size_t size = 0;
  const int fd = OpenDataFile(path, size, failure);
  if (fd < 0) return failure;
  const TFileCloser closer{fd};
  // The text is looked through a piece at a time up to its first line that
  // is neither blank nor a comment; only that piece is held.
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  char piece[kPiece];
  TFirstContent first;
  for (std::size_t offset = 0; offset < size;) {
    const std::size_t want = std::min(kPiece, size - offset);
    const ssize_t got = ReadAt(fd, piece, want, static_cast<off_t>(offset));
    if (got < 0) return ReadError(path, errno);
    if (static_cast<std::size_t>(got) < want) return Shortened(path);
    std::string_view text(piece, want);
    if (offset == 0) {
      // A ".dev" record begins with its object marker and bracket.
      if (text.size() >= 2 && text[0] == 0x02 && text[1] == '[') return ReadDataFile(fd, size, path);
      // A byte-order mark before the text is no part of it.
      if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    }
    offset += want;
    if (first.Feed(text)) break;
  }
  // The port count follows from the first data line. Anything else is
  // refused for want of the ".dev" record's header.
  if (first.Touchstone()) return ReadTouchstoneText(fd, size, path, 0, progress, how);
  return ReadDataFile(fd, size, path);
}
