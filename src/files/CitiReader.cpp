/*
 * Turns CITI text into S-parameter lines in one pass. Parse sends each line to ListLine while a
 * VAR or SEG list is open, to BlockLine inside BEGIN … END, and to HeaderLine otherwise. Header
 * lines build vars_ and data_, and lists fill the VARs in order. The first BEGIN calls Layout,
 * which fixes the frequency variable, the values per block and the kept set; after that no VAR or
 * DATA may follow. Blocks fill the DATA lines in order and keep only the chosen set's samples.
 * Finish checks that everything was closed and read, then returns the data or the list of sets.
 */
#include "files/Citi.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "Strings.h"
#include "files/DataSets.h"
#include "files/SetText.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"
#include "text/Visible.h"

using namespace settext;

namespace {

// Bounds from the format description: a VAR beyond kMaxVars or a DATA line beyond kMaxDataLines is
// refused in HeaderLine.
constexpr int kMaxVars = 8;
constexpr int kMaxDataLines = 64;
constexpr double kPi = 3.14159265358979323846;

// How a DATA line writes its pairs; Sample turns each pair into a complex value.
enum class TForm { RI, MA, DB };

// One VAR line. Count is the declared number of values. Values fill from a VAR or SEG list and
// must reach exactly Count before EndList sets Filled, which Layout requires of every VAR.
struct TVar {
  std::string Name;
  long long Count = 0;
  int Line = 0;
  bool Filled = false;
  std::vector<double> Values;
  std::vector<int> Lines;          // where each value is written (or made, by SEG)
  std::vector<std::string> Texts;  // as written in a VAR list (none for SEG values)
  // The value as the file gives it, for messages and the list of data sets.
  std::string Text(std::size_t i) const { return i < Texts.size() ? Texts[i] : Gcvt(Values[i], 12); }
};

// One DATA line. Read turns true at its END, so each BEGIN goes to the first DATA not yet read and
// blocks follow the order of the DATA lines.
struct TDataLine {
  std::string Name;
  int Line = 0;
  int Element = -1;  // 0 S11, 1 S12, 2 S21, 3 S22; -1 passed over
  TForm Form = TForm::RI;
  bool Read = false;
};

// Converts a pair to a complex sample. For DB the first number first becomes a linear magnitude:
// 20 dB gives 10, and -6 dB about 0.501. Angles on an axis are returned exactly, because polar
// would leave a small nonzero part from cos(90°).
std::complex<double> Sample(TForm form, double a, double b) {
  switch (form) {
    case TForm::RI: return {a, b};
    case TForm::MA: break;
    case TForm::DB: a = std::pow(10.0, a / 20.0); break;
  }
  // The angle is folded into [0, 360) only to test for the axes: -90 gives 270 and 450 gives 90.
  // The polar call below still takes b as written.
  double r = std::fmod(b, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0.0) return {a, 0.0};
  if (r == 90.0) return {0.0, a};
  if (r == 180.0) return {-a, 0.0};
  if (r == 270.0) return {0.0, -a};
  return std::polar(a, b * (kPi / 180.0));
}

// "S[i,j]" with i, j from 1: the row and column, or false for another name.
bool SName(std::string_view name, int& i, int& j) {
  // Six characters is the shortest form, as in S[1,1]; the S may be lower case.
  if (name.size() < 6 || Upper(name[0]) != 'S' || name[1] != '[' || name.back() != ']') return false;
  const std::string_view inside = name.substr(2, name.size() - 3);
  const std::size_t comma = inside.find(',');
  if (comma == std::string_view::npos) return false;
  long long a, b;
  // Both indices go through Count with 999 as the bound, and a zero index is refused below, so
  // S[0,1] counts as another name and is passed over.
  if (!Count(Trim(inside.substr(0, comma)), 999, a) || !Count(Trim(inside.substr(comma + 1)), 999, b)) return false;
  i = static_cast<int>(a);
  j = static_cast<int>(b);
  return i >= 1 && j >= 1;
}

class TCitiParser {
 public:
  TCitiParser(const std::string& name, int dataset) : name_(name), dataset_(dataset) {}
  TLoadResult Parse(std::string_view text);

 private:
  // Records only the first failure and returns false, so callers can write return Fail(…) and
  // Parse hands back the earliest message.
  bool Fail(int line, const std::string& reason) {
    if (!failed_) failure_ = SetFileFailure(name_, line, reason);
    failed_ = true;
    return false;
  }
  bool HeaderLine(std::string_view s, int line);
  bool ListLine(std::string_view s, int line);
  bool BlockLine(std::string_view s, int line);
  bool EndList(int line);
  bool EndBlock(int line);
  bool Layout(int line);
  TLoadResult Finish(int lastLine);

  // A reference: the string given to the constructor must outlive the parser, as it does in
  // DecodeCiti.
  const std::string& name_;
  int dataset_;
  bool failed_ = false;
  TLoadResult failure_;
  bool sawCiti_ = false;
  bool secondPackage_ = false;
  std::vector<TVar> vars_;
  std::vector<TDataLine> data_;
  // Names of the DATA lines passed over, for the result's note.
  std::vector<std::string> passed_;
  // A VAR_LIST or SEG_LIST being read: its VAR and first line.
  enum class TList { None, Var, Seg } list_ = TList::None;
  std::size_t listVar_ = 0;
  int listLine_ = 0;
  // A BEGIN … END block being read: its DATA line, first line and values so far.
  bool inBlock_ = false;
  std::size_t blockData_ = 0;
  int blockLine_ = 0;
  long long blockCount_ = 0;
  // Fixed at the first block.
  bool laidOut_ = false;
  std::size_t freqVar_ = 0;
  long long lines_ = 0;  // frequencies per set
  long long total_ = 0;  // values per DATA block
  long long sets_ = 0;
  long long chosen_ = -1;  // index of the set kept, -1 none
  // Size of the text after the byte order mark; it bounds how many values the VARs may promise.
  std::size_t textSize_ = 0;
  // Samples of the kept set for S11, S12, S21 and S22, indexed by TDataLine::Element. They are
  // filled only when chosen_ is not -1.
  std::vector<std::complex<double>> kept_[4];
};

bool TCitiParser::HeaderLine(std::string_view s, int line) {
  std::string_view w[8];
  const int n = Words(s, w, 7);
  const std::string_view key = w[0];
  // The first line that reaches here must be CITIFILE; every earlier line was blank, a "!" comment
  // or a "#" line.
  if (!sawCiti_) {
    if (!EqualNoCase(key, "CITIFILE"))
      return Fail(line, Tr("это не файл CITI: первая строка должна начинаться с CITIFILE."));
    sawCiti_ = true;
    return true;
  }
  // A later CITIFILE starts another package: Parse stops reading, and Finish notes the package as
  // passed over.
  if (EqualNoCase(key, "CITIFILE")) {
    secondPackage_ = true;
    return true;
  }
  if (EqualNoCase(key, "VAR")) {
    // Layout has already fixed the block size from the VARs seen at the first BEGIN, so a VAR
    // after it is refused.
    if (laidOut_) return Fail(line, Tr("VAR после данных: переменные описываются перед первым BEGIN."));
    if (n != 4) return Fail(line, Tr("VAR записывается как VAR имя формат число_значений."));
    if (vars_.size() == static_cast<std::size_t>(kMaxVars))
      return Fail(line, Sprintf(Tr("переменных VAR больше %d."), kMaxVars));
    TVar v;
    v.Name = std::string(w[1]);
    v.Line = line;
    if (!Count(w[3], kMaxLines, v.Count) || v.Count < 1)
      return Fail(line, Sprintf(Tr("число значений VAR %s должно быть целым от 1 до %d, а стоит %s."),
                                Shown(w[1]).c_str(), kMaxLines, Shown(w[3]).c_str()));
    // Every value of every variable takes a line of the data blocks.
    if (v.Count > static_cast<long long>(textSize_ / 2 + 1))
      return Fail(line, Tr("переменные VAR обещают больше значений, чем есть в файле."));
    // Names are compared ignoring case, so Freq after FREQ is a duplicate.
    for (const TVar& other : vars_)
      if (EqualNoCase(other.Name, v.Name)) return Fail(line, Sprintf(Tr("VAR %s встречается дважды."), Shown(w[1]).c_str()));
    vars_.push_back(std::move(v));
    return true;
  }
  if (EqualNoCase(key, "DATA")) {
    if (laidOut_) return Fail(line, Tr("DATA после данных: данные описываются перед первым BEGIN."));
    if (n != 3) return Fail(line, Tr("DATA записывается как DATA имя формат."));
    if (data_.size() == static_cast<std::size_t>(kMaxDataLines))
      return Fail(line, Sprintf(Tr("строк DATA больше %d."), kMaxDataLines));
    TDataLine d;
    d.Name = std::string(w[1]);
    d.Line = line;
    int i = 0, j = 0;
    // Only S[i,j] names get an element. Y, Z and other names keep Element -1 and are listed as
    // passed over. They still need their own block, whose values are counted but not parsed.
    if (SName(w[1], i, j)) {
      if (i > 2 || j > 2)
        return Fail(line, Sprintf(Tr("данные %s: программа работает только с однополюсниками и четырехполюсниками "
                                     "(1 или 2 порта)."),
                                  Shown(w[1]).c_str()));
      // Row-major: S[1,1] gives 0, S[1,2] gives 1, S[2,1] gives 2 and S[2,2] gives 3, the index
      // into kept_.
      d.Element = (i - 1) * 2 + (j - 1);
      if (EqualNoCase(w[2], "RI")) d.Form = TForm::RI;
      else if (EqualNoCase(w[2], "MAGANGLE") || EqualNoCase(w[2], "MA")) d.Form = TForm::MA;
      else if (EqualNoCase(w[2], "DBANGLE") || EqualNoCase(w[2], "DB")) d.Form = TForm::DB;
      else
        return Fail(line, Sprintf(Tr("формат %s данных %s не читается: нужен RI, MAGANGLE или DBANGLE (пара чисел)."),
                                  Shown(w[2]).c_str(), Shown(w[1]).c_str()));
      // A second DATA line for the same element is refused, so each element gets exactly one
      // block.
      for (const TDataLine& other : data_)
        if (other.Element == d.Element)
          return Fail(line, Sprintf(Tr("данные %s встречаются дважды."), Shown(w[1]).c_str()));
    } else {
      AddPassedOver(passed_, Shown(w[1]));
    }
    data_.push_back(std::move(d));
    return true;
  }
  if (EqualNoCase(key, "SEG_LIST_BEGIN") || EqualNoCase(key, "VAR_LIST_BEGIN")) {
    // A list fills the first VAR still without values, so lists follow the order of the VAR lines
    // and a filled VAR is never refilled.
    listVar_ = 0;
    while (listVar_ < vars_.size() && vars_[listVar_].Filled) ++listVar_;
    if (listVar_ == vars_.size())
      return Fail(line, Sprintf(Tr("%s без VAR, которой нужны значения."), Shown(key).c_str()));
    list_ = EqualNoCase(key, "SEG_LIST_BEGIN") ? TList::Seg : TList::Var;
    listLine_ = line;
    return true;
  }
  if (EqualNoCase(key, "BEGIN")) {
    // The first BEGIN fixes the layout; a failure there has already been recorded by Fail.
    if (!laidOut_ && !Layout(line)) return false;
    blockData_ = 0;
    while (blockData_ < data_.size() && data_[blockData_].Read) ++blockData_;
    if (blockData_ == data_.size()) return Fail(line, Tr("блок BEGIN без строки DATA, к которой он относится."));
    inBlock_ = true;
    blockLine_ = line;
    blockCount_ = 0;
    const TDataLine& d = data_[blockData_];
    // Reserves one sample per frequency of the kept set; passed-over data and an unchosen set
    // reserve nothing.
    if (d.Element >= 0 && chosen_ >= 0) kept_[d.Element].reserve(static_cast<std::size_t>(lines_));
    return true;
  }
  // Closing words and SEG belong only inside a list or block, where ListLine and BlockLine handle
  // them.
  if (EqualNoCase(key, "END") || EqualNoCase(key, "SEG_LIST_END") || EqualNoCase(key, "VAR_LIST_END") ||
      EqualNoCase(key, "SEG"))
    return Fail(line, Sprintf(Tr("%s без начала списка или блока."), Shown(key).c_str()));
  // A line that starts like a number outside any list or block is refused, rather than passed over
  // like an unknown keyword.
  const char c = key.front();
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
    return Fail(line, Tr("числа вне блока BEGIN … END или списка значений."));
  return true;  // NAME, COMMENT, CONSTANT and keywords of other revisions
}

// Reads one line of the open list into vars_[listVar_]. A closing word ends the list, a VAR list
// takes one number per line, and a SEG list expands SEG a b n into n values.
bool TCitiParser::ListLine(std::string_view s, int line) {
  std::string_view w[5];
  const int n = Words(s, w, 4);
  TVar& var = vars_[listVar_];
  if (EqualNoCase(w[0], "SEG_LIST_END") || EqualNoCase(w[0], "VAR_LIST_END")) {
    // SEG_LIST_BEGIN must end with SEG_LIST_END, and VAR_LIST_BEGIN with VAR_LIST_END.
    if ((list_ == TList::Seg) != EqualNoCase(w[0], "SEG_LIST_END"))
      return Fail(line, Sprintf(Tr("%s закрывает список другого вида."), Shown(w[0]).c_str()));
    return EndList(line);
  }
  // Appends one value with its source line and refuses any value beyond the declared Count.
  auto add = [&](double value) {
    if (static_cast<long long>(var.Values.size()) >= var.Count)
      return Fail(line, Sprintf(Tr("у VAR %s больше значений, чем объявлено (%lld)."), Shown(var.Name).c_str(),
                                var.Count));
    var.Values.push_back(value);
    var.Lines.push_back(line);
    return true;
  };
  if (list_ == TList::Var) {
    double value;
    if (n != 1 || !Number(w[0], value))
      return Fail(line, Sprintf(Tr("в списке значений VAR %s должно стоять одно число в строке, а стоит %s."),
                                Shown(var.Name).c_str(), Shown(Trim(s)).c_str()));
    if (!add(value)) return false;
    // The text is kept as written, so messages and set names show the value as the file does.
    var.Texts.push_back(std::string(w[0]));
    return true;
  }
  double a, b;
  long long count;
  if (n != 4 || !EqualNoCase(w[0], "SEG") || !Number(w[1], a) || !Number(w[2], b) || !Count(w[3], kMaxLines, count) ||
      count < 1)
    return Fail(line, Sprintf(Tr("строка сегмента должна быть SEG начало конец число_точек, а стоит %s."),
                              Shown(Trim(s)).c_str()));
  // The whole segment is checked against the room left before any of its values is made.
  if (count > var.Count - static_cast<long long>(var.Values.size()))
    return Fail(line, Sprintf(Tr("у VAR %s больше значений, чем объявлено (%lld)."), Shown(var.Name).c_str(),
                              var.Count));
  for (long long k = 0; k < count; ++k) {
    // Evenly spaced with exact ends: SEG 1E6 2E6 3 gives 1E6, 1.5E6 and 2E6, and a count of 1
    // gives just a.
    const double value = count == 1 ? a : k == count - 1 ? b : a + (b - a) * static_cast<double>(k) / static_cast<double>(count - 1);
    if (!add(value)) return false;
  }
  return true;
}

bool TCitiParser::EndList(int line) {
  TVar& var = vars_[listVar_];
  // A list with the wrong number of values is reported at the list's first line, not at its end.
  if (static_cast<long long>(var.Values.size()) != var.Count)
    return Fail(listLine_, Sprintf(Tr("у VAR %s объявлено значений: %lld, а в списке: %zu."), Shown(var.Name).c_str(),
                                   var.Count, var.Values.size()));
  (void)line;
  var.Filled = true;
  list_ = TList::None;
  return true;
}

// Fixes, at the first block, where frequency sits among the variables, how
// many values a block holds and which set is kept.
bool TCitiParser::Layout(int line) {
  // Frequency is found by the name FREQ in any case; VAR names are unique ignoring case, so at
  // most one matches.
  std::size_t freq = vars_.size();
  for (std::size_t k = 0; k < vars_.size(); ++k)
    if (EqualNoCase(vars_[k].Name, "FREQ")) freq = k;
  if (freq == vars_.size()) return Fail(line, Tr("нет переменной частоты VAR FREQ."));
  // FREQ must be the first or the last VAR, the places the format allows for the inner variable.
  if (freq != 0 && freq != vars_.size() - 1)
    return Fail(vars_[freq].Line, Tr("частота должна быть внутренней переменной: первой или последней строкой VAR."));
  for (const TVar& v : vars_)
    if (!v.Filled) return Fail(v.Line, Sprintf(Tr("нет списка значений VAR %s."), Shown(v.Name).c_str()));
  freqVar_ = freq;
  lines_ = vars_[freq].Count;
  // Every value takes a line of at least two bytes: more than the text
  // holds is a file that promises what it does not have.
  long long total = 1;
  for (const TVar& v : vars_) {
    total *= v.Count;
    if (total > static_cast<long long>(textSize_ / 2 + 1))
      return Fail(line, Tr("переменные VAR обещают больше значений, чем есть в файле."));
  }
  total_ = total;
  // Frequency is one factor of the product, so the division is exact: FREQ 201, Vg 3 and Vd 2 give
  // 1206 values per block and 6 sets.
  sets_ = total / lines_;
  if (sets_ > static_cast<long long>(kMaxDataSets))
    return Fail(line, Sprintf(Tr("наборов данных больше %zu."), kMaxDataSets));
  // A single set is always kept. With several, a dataset from 1 to sets_ picks one, and any other
  // value leaves chosen_ at -1 so that Finish lists the sets.
  if (sets_ == 1) chosen_ = 0;
  else if (dataset_ >= 1 && dataset_ <= sets_) chosen_ = dataset_ - 1;
  laidOut_ = true;
  return true;
}

// Counts one value of the current block and, for S data, parses and checks it; only the values of
// the chosen set are kept.
bool TCitiParser::BlockLine(std::string_view s, int line) {
  std::string_view w[3];
  const int n = Words(s, w, 2, true);
  if (n == 1 && EqualNoCase(w[0], "END")) return EndBlock(line);
  TDataLine& d = data_[blockData_];
  // The check comes before counting, so a block may hold exactly total_ values and no more.
  if (blockCount_ == total_)
    return Fail(line, Sprintf(Tr("в блоке данных %s больше значений, чем дают переменные (%lld)."),
                              Shown(d.Name).c_str(), total_));
  const long long index = blockCount_++;
  // Passed-over data are counted so that their block size is still checked, but their text is not
  // read.
  if (d.Element < 0) return true;  // passed over
  double a, b;
  if (n != 2 || !Number(w[0], a) || !Number(w[1], b))
    return Fail(line, Sprintf(Tr("значение %s должно быть парой чисел, а стоит %s."), Shown(d.Name).c_str(),
                              Shown(Trim(s)).c_str()));
  const std::complex<double> sample = Sample(d.Form, a, b);
  const TComplexPoint stored = sample;
  const double largest = std::numeric_limits<float>::max();
  // Written as !(x <= largest) so that NaN fails too, along with values beyond float range. Values
  // of every set are checked, not only those of the kept set.
  if (!(std::fabs(stored.real()) <= largest) || !(std::fabs(stored.imag()) <= largest))
    return Fail(line, Tr("значение вне диапазона чисел одинарной точности."));
  // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
  if (!MagnitudeFitsFloat(stored)) return Fail(line, LoadString(kMagnitudeBeyondFloat));
  // Frequency varies fastest, so each run of lines_ values is one set: with 201 frequencies, value
  // 450 falls in set 2, the third.
  if (index / lines_ == chosen_) kept_[d.Element].push_back(sample);
  return true;
}

bool TCitiParser::EndBlock(int line) {
  TDataLine& d = data_[blockData_];
  // A short block is reported at its END line.
  if (blockCount_ != total_)
    return Fail(line, Sprintf(Tr("в блоке данных %s значений: %lld, а переменные дают %lld."), Shown(d.Name).c_str(),
                              blockCount_, total_));
  d.Read = true;
  inBlock_ = false;
  return true;
}

TLoadResult TCitiParser::Parse(std::string_view text) {
  // A UTF-8 byte order mark is dropped first, and textSize_ counts only what remains.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  textSize_ = text.size();
  const char* p = text.data();
  const char* const end = p + text.size();
  int line = 0;
  // line counts every line of the file, blank and comment lines included, so messages give the
  // file's own line numbers. Reading stops after a second CITIFILE line.
  while (p < end && !secondPackage_) {
    const std::string_view s = Trim(NextLine(p, end));
    ++line;
    if (s.empty() || s.front() == '!') continue;
    bool ok;
    // Open lists are checked first, then blocks, so a "#" line inside a block reaches BlockLine;
    // outside both it is skipped.
    if (list_ != TList::None) ok = ListLine(s, line);
    else if (inBlock_) ok = BlockLine(s, line);
    else if (s.front() == '#') ok = true;  // device-specific keywords
    else ok = HeaderLine(s, line);
    if (!ok) return std::move(failure_);
  }
  return Finish(line);
}

TLoadResult TCitiParser::Finish(int lastLine) {
  if (!sawCiti_) return SetFileFailure(name_, 0, Tr("это не файл CITI: нет строки CITIFILE."));
  if (list_ != TList::None)
    return SetFileFailure(name_, listLine_, Tr("список значений не закрыт (нет SEG_LIST_END или VAR_LIST_END)."));
  if (inBlock_) return SetFileFailure(name_, blockLine_, Tr("блок данных не закрыт (нет END)."));
  bool element[4] = {};
  std::vector<std::string> others;
  for (const TDataLine& d : data_)
    if (d.Element >= 0) element[d.Element] = true;
  // With no S data at all, the message lists the DATA names that were found, if there are any.
  if (!element[0] && !element[1] && !element[2] && !element[3]) {
    std::string found;
    for (const TDataLine& d : data_) found += (found.empty() ? "" : ", ") + Shown(d.Name);
    return SetFileFailure(name_, 0,
                          found.empty() ? std::string(Tr("в файле нет данных S (строк DATA S[i,j]).")) :
                                          Sprintf(Tr("в файле нет данных S, есть только %s."), found.c_str()));
  }
  // Any of S12, S21 or S22 makes a two-port, which then needs all four: S[1,1] with S[2,1] alone
  // fails, naming S[1,2] and S[2,2].
  const int ports = element[1] || element[2] || element[3] ? 2 : 1;
  if (ports == 2) {
    static const char* const kNames[4] = {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"};
    std::string missing;
    for (int k = 0; k < 4; ++k)
      if (!element[k]) missing += (missing.empty() ? "" : ", ") + std::string(kNames[k]);
    if (!missing.empty())
      return SetFileFailure(name_, 0, Sprintf(Tr("у четырехполюсника нет данных %s."), missing.c_str()));
  }
  // Every DATA line, passed over or not, must have had its block.
  for (const TDataLine& d : data_)
    if (!d.Read)
      return SetFileFailure(name_, d.Line, Sprintf(Tr("нет блока BEGIN … END с данными %s."), Shown(d.Name).c_str()));
  if (!laidOut_) return SetFileFailure(name_, lastLine, Tr("нет блоков данных BEGIN … END."));
  // The frequencies are checked whether a set is read or the sets are listed.
  const TVar& freq = vars_[freqVar_];
  TSetLines lines(ports);
  std::complex<double> s[4];
  // The frequencies go through TSetLines even when no set is chosen. In that case s stays zero and
  // only the frequency faults matter. A one-port reads only kept_[0].
  for (long long i = 0; i < lines_; ++i) {
    if (chosen_ >= 0)
      for (int k = 0; k < (ports == 2 ? 4 : 1); ++k) s[k] = kept_[k][static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i);
    const std::string fault = lines.Add(freq.Values[at], s, freq.Text(at));
    // A frequency fault points at the line that wrote that frequency, or at its SEG line.
    if (!fault.empty()) return SetFileFailure(name_, freq.Lines[at], fault);
  }
  if (sets_ > 1 && chosen_ < 0) {
    // The sets by the values of the outer variables, the one nearest to FREQ fastest.
    std::vector<std::string> sets;
    sets.reserve(static_cast<std::size_t>(sets_));
    // The set index is split mixed-radix over the outer VARs, with the one nearest FREQ as the
    // fastest digit. With Vg(3) and Vd(2) before a final FREQ, set 4 gives Vd index 0 and Vg index
    // 2.
    for (long long set = 0; set < sets_; ++set) {
      std::vector<std::string> parts;
      long long rest = set;
      auto name = [&](std::size_t k) {
        const TVar& v = vars_[k];
        const long long i = rest % v.Count;
        rest /= v.Count;
        parts.push_back(VisibleText(v.Name) + "=" + VisibleText(v.Text(static_cast<std::size_t>(i))));
      };
      if (freqVar_ == 0)
        for (std::size_t k = 1; k < vars_.size(); ++k) name(k);
      else
        for (std::size_t k = vars_.size() - 1; k-- > 0;) name(k);
      // The parts are reversed back into declaration order when FREQ is last, because the loop
      // walked the VARs backwards.
      if (freqVar_ != 0) std::reverse(parts.begin(), parts.end());
      std::string text;
      for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
      sets.push_back(std::move(text));
    }
    return SeveralSetsResult(name_, std::move(sets), dataset_);
  }
  TLoadResult r;
  // Take receives 50, the reference impedance, since CITI names none.
  r.Data = lines.Take(50.0f);
  // The note lists the passed-over DATA names and, when reading stopped at a second CITIFILE, that
  // package as well.
  if (secondPackage_) AddPassedOver(passed_, Tr("следующие пакеты CITIFILE"));
  r.Note = PassedOverNote(name_, passed_);
  return r;
}

}  // namespace

bool IsCitiName(std::string_view path) { return HasExtensionNoCase(path, {"cti", "citi"}); }

bool LooksLikeCiti(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const std::string_view s = Trim(NextLine(p, end));
    if (s.empty() || s.front() == '!') continue;
    // CITIFILE must be a whole word, either exactly eight characters or followed by a blank, so
    // CITIFILEX fails.
    return s.size() >= 8 && EqualNoCase(s.substr(0, 8), "CITIFILE") && (s.size() == 8 || IsBlank(s[8]));
  }
  return false;
}

TLoadResult DecodeCiti(std::string_view text, const std::string& name, int dataset) {
  TCitiParser parser(name, dataset);
  return parser.Parse(text);
}

TLoadResult ReadCitiFile(const std::string& path, int dataset) {
  std::string text;
  TLoadResult failure;
  // A read failure is returned as it is; otherwise the path serves as the name in messages.
  if (!ReadSetFileText(path, text, failure)) return failure;
  return DecodeCiti(text, path, dataset);
}
