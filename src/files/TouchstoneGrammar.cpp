// The grammar of Touchstone versions 1 and 2: the option line, the keywords,
// the data lines and the frequency sets they make, one line at a time, and
// what the end of the text must have seen.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Strings.h"
#include "calc/Conversions.h"
#include "files/TouchstoneParser.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"
#include "text/Visible.h"

namespace touchstone {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A token of the file in quotes, invisible characters named by their code.
std::string Quoted(std::string_view token) { return "\"" + VisibleText(token) + "\""; }

std::string Numbers(long long n) { return CountOf(n, N_("число"), N_("числа"), N_("чисел")); }

std::string NamedPorts(int n) {
  return Sprintf(Tr("имя файла говорит о %s"), CountOf(n, N_("порте"), N_("портах"), N_("портах")).c_str());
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

}  // namespace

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
    return true;  // keywords of later revisions inside the noise part change nothing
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
  if (key == "number of noise frequencies") return count(declaredNoise_);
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
    if (ports_ != 2) return Fail(line, Tr("[Noise Data] у однополюсника: шумовые параметры бывают только у "
                                          "четырехполюсника."));
    noiseLine_ = line;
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
  out_->Frequencies.reserve(guess);
  for (int k = 0; k < (ports_ == 2 ? 4 : 1); ++k) out_->Matrix[k].reserve(guess);
  return true;
}

bool TParser::Value(const char*& p, const char* end, int line, double& v) {
  std::string_view token;
  if (directValues_) {
    // Held in double, but a value beyond single precision's range is as
    // wrong as it ever was: every |S| the program shows must be finite.
    const char* start = p;
    if (NumberAt(p, end, v, token) || ParseDouble(token, v)) {
      if (std::fabs(v) <= std::numeric_limits<float>::max()) return true;
      token = std::string_view(start, static_cast<std::size_t>(p - start));
      return Fail(line, Sprintf(Tr("число %s вне диапазона чисел одинарной точности."), Quoted(token).c_str()));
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
    // The frequency to hertz as written: the decimal point moved by the unit
    // in the text ("1.1" GHz is what "1100000000" Hz reads as).
    static constexpr int kHertzDigits[4] = {0, 3, 6, 9};
    double f;
    std::string_view token;
    const bool ok = FrequencyAt(p, end, kHertzDigits[static_cast<int>(unit_)], f, token);
    if (!ok) {
      if (std::isinf(f))
        return Fail(line, Sprintf(Tr("частота %s вне допустимого диапазона."), Quoted(token).c_str()));
      return Fail(line, Sprintf(Tr("частота %s записана неверно."), Quoted(token).c_str()));
    }
    token = std::string_view(start, static_cast<std::size_t>(p - start));
    // Frequencies may repeat but not fall. In a version 1 two-port file a
    // lower frequency on a line of 5 numbers begins the noise parameters.
    if (haveLast_ && f < lastFrequency_) {
      std::string_view tok[kMaxTokens];
      if (version_ == 1 && ports_ == 2 && Split(s, tok, kMaxTokens) == 5) {
        inNoise_ = true;
        noiseLine_ = line;
        count_ = 0;
        return NoiseLine(s, line);
      }
      return Fail(line, Sprintf(Tr("частота %s ниже предыдущей: частоты не должны убывать."), Quoted(token).c_str()));
    }
    if (f < 0.0) return Fail(line, Sprintf(Tr("отрицательная частота %s."), Quoted(token).c_str()));
    if (out_->Frequencies.size() >= static_cast<std::size_t>(kMaxLines))
      return Fail(line, Sprintf(Tr("частот больше %d: столько не помещается."), kMaxLines));
    values_[0] = f;  // the frequency in hertz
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

// One line of noise parameters: frequency (the option line's unit), NFmin
// (dB), |Γopt|, arg Γopt (degrees) and Rn, normalised to the reference in
// version 1 and in ohms in version 2.
bool TParser::NoiseLine(std::string_view s, int line) {
  std::string_view tok[kMaxTokens];
  const int n = Split(s, tok, kMaxTokens);
  if (n != 5) {
    const std::string found = n > kMaxTokens ? Sprintf(Tr("больше %d чисел"), kMaxTokens) : Numbers(n);
    return Fail(line, Sprintf(Tr("в строке шумовых параметров %s, а нужно 5 (частота, NFmin, |Γопт|, угол Γопт, "
                                 "Rn)."),
                              found.c_str()));
  }
  // The frequency to hertz as if written in hertz (the decimal point moved).
  static constexpr int kHertzDigits[4] = {0, 3, 6, 9};
  double v[5];
  for (int i = 0; i < 5; ++i)
    if (!(i == 0 ? ParseDoubleShifted(tok[i], kHertzDigits[static_cast<int>(unit_)], v[i]) : ParseDouble(tok[i], v[i])))
      return Fail(line, Sprintf(Tr("число %s в шумовых параметрах записано неверно."), Quoted(tok[i]).c_str()));
  TNoisePoint p{v[0], v[1], v[2], v[3], version_ == 1 ? v[4] * rc_ : v[4]};
  if (!std::isfinite(p.Frequency) || !std::isfinite(p.Rn))
    return Fail(line, Tr("шумовые параметры вне допустимого диапазона."));
  if (p.Frequency < 0.0) return Fail(line, Sprintf(Tr("отрицательная частота %s."), Quoted(tok[0]).c_str()));
  if (!noise_.empty() && !(p.Frequency > noise_.back().Frequency))
    return Fail(line, Sprintf(Tr("частота шумовых параметров %s не выше предыдущей: частоты шумовых параметров "
                                 "должны возрастать."),
                              Quoted(tok[0]).c_str()));
  if (p.GammaMagnitude < 0.0 || p.GammaMagnitude > 1.0)
    return Fail(line, Sprintf(Tr("модуль Γопт %s вне пределов 0..1."), Quoted(tok[2]).c_str()));
  if (p.Rn < 0.0) return Fail(line, Sprintf(Tr("отрицательное шумовое сопротивление Rn %s."), Quoted(tok[4]).c_str()));
  noise_.push_back(p);
  return true;
}

bool TParser::FinishSet() {
  const int pairs = (needed_ - 1) / 2;
  // Element order of the data set: 0 = 11, 1 = 12, 2 = 21, 3 = 22.
  if (directValues_) {
    // S as real and imaginary parts at one reference: each number was read
    // straight to the double it is stored as, so the pairs are the samples.
    static constexpr int kOnePort[1] = {0};
    static constexpr int kHalf[4] = {0, 1, 1, 2};
    static constexpr int kOrder21_12[4] = {0, 2, 1, 3};
    static constexpr int kOrder12_21[4] = {0, 1, 2, 3};
    const int* pair = ports_ == 1 ? kOnePort : layout_ != TLayout::Full ? kHalf : order21_12_ ? kOrder21_12 : kOrder12_21;
    const int elements = ports_ == 1 ? 1 : 4;
    TComplexPoint p[4];
    for (int k = 0; k < elements; ++k) {
      p[k] = {values_[1 + 2 * pair[k]], values_[2 + 2 * pair[k]]};
      // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
      if (!MagnitudeFitsFloat(p[k])) return Fail(setLine_, LoadString(kMagnitudeBeyondFloat));
    }
    for (int k = 0; k < elements; ++k) out_->Matrix[k].push_back(p[k]);
    out_->Frequencies.push_back(values_[0]);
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
    const TComplexPoint p = s[k];
    const double largest = std::numeric_limits<float>::max();
    if (!(std::fabs(p.real()) <= largest) || !(std::fabs(p.imag()) <= largest))
      return Fail(setLine_, Tr("значение вне диапазона чисел одинарной точности."));
    // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
    if (!MagnitudeFitsFloat(p)) return Fail(setLine_, LoadString(kMagnitudeBeyondFloat));
    out_->Matrix[k].push_back(p);
  }
  out_->Frequencies.push_back(values_[0]);
  count_ = 0;
  return true;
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
  if (inInformation_) return true;
  if (s.front() == '#') {
    if (version_ == 2 && sawOption_) return Fail(line, Tr("вторая строка параметров \"#\"."));
    // Version 1 ignores every option line after the first.
    return sawOption_ || OptionLine(s.substr(1), line);
  }
  if (inNoise_) return NoiseLine(s, line);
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
    if (static_cast<long>(sets.Frequencies.size()) != declaredFrequencies_) {
      Fail(line, Sprintf(Tr("[Number of Frequencies] указано %ld, а в файле %s."), declaredFrequencies_,
                         CountOf(static_cast<long long>(sets.Frequencies.size()), N_("частота"), N_("частоты"),
                                 N_("частот"))
                             .c_str()));
      return {};
    }
    if (declaredNoise_ >= 0 && static_cast<long>(noise_.size()) != declaredNoise_) {
      Fail(noiseLine_ > 0 ? noiseLine_ : line,
           Sprintf(Tr("[Number of Noise Frequencies] указано %ld, а шумовых параметров в файле %s."), declaredNoise_,
                   CountOf(static_cast<long long>(noise_.size()), N_("частота"), N_("частоты"), N_("частот")).c_str()));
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
  data->CountFrequency = static_cast<std::int32_t>(sets.Frequencies.size());
  data->Frequencies = std::move(sets.Frequencies);
  for (int k = 0; k < 4; ++k) data->Matrix[k] = std::move(sets.Matrix[k]);
  data->Noise = std::move(noise_);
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

}  // namespace touchstone
