/*
 * Parses MDIF text into data sets, one per ACDATA block of S parameters. Parse cuts each line at
 * '!', trims it and hands it to TopLine outside blocks (VAR, BEGIN) or to BlockLine inside one.
 * BlockLine routes option lines to OptionLine, '%' lines to Columns, data lines to Row and END to
 * EndBlock. Row feeds converted samples into a TSetLines made at the block's first data row;
 * EndBlock names the set from the current VAR values and keeps only the first set and the one
 * `dataset` asks for. Handlers return false through Fail, which stores the first failure for Parse
 * to return at once.
 */
#include "files/Mdif.h"

#include <complex>
#include <memory>
#include <vector>

#include "files/DataSets.h"
#include "files/SetText.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "text/Visible.h"

using namespace settext;

namespace {

// Bounds on the column names of one block and on the number of distinct VAR names.
constexpr int kMaxColumns = 64;
constexpr std::size_t kMaxVars = 64;
constexpr double kPi = 3.14159265358979323846;

enum class TForm { RI, MA, DB };

// Converts a value pair to complex: RI as is, MA as magnitude and angle in degrees, and DB with
// the magnitude taken from dB first (20 dB gives 10).
std::complex<double> Sample(TForm form, double a, double b) {
  switch (form) {
    case TForm::RI: return {a, b};
    case TForm::MA: break;
    case TForm::DB: a = std::pow(10.0, a / 20.0); break;
  }
  // The angle is reduced to [0, 360) so exact quarter turns give exact zeros, which std::polar
  // with a radian angle would not: MA 1 at -90 gives r = 270 and exactly (0, -1).
  double r = std::fmod(b, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0.0) return {a, 0.0};
  if (r == 90.0) return {0.0, a};
  if (r == 180.0) return {-a, 0.0};
  if (r == 270.0) return {0.0, -a};
  return std::polar(a, b * (kPi / 180.0));
}

// A column of an ACDATA block: the frequency, the first or second number of
// an S element, or one passed over.
struct TColumn {
  int Element = -1;  // 0 S11, 1 S12, 2 S21, 3 S22; -1 frequency or passed over
  // 0 for the element's first number, 1 for its second, in the order Sample takes them.
  int Part = 0;
};

// Holds the state of one parse of one text, built by DecodeMdif for each call; VAR values,
// passed-over items and set names accumulate over the whole text.
class TMdifParser {
 public:
  TMdifParser(const std::string& name, int dataset) : name_(name), dataset_(dataset) {}
  TLoadResult Parse(std::string_view text);

 private:
  // Keeps only the first failure and returns false, so handlers can end with return Fail(...) and
  // Parse stops at the first fault.
  bool Fail(int line, const std::string& reason) {
    if (!failed_) failure_ = SetFileFailure(name_, line, reason);
    failed_ = true;
    return false;
  }
  bool TopLine(std::string_view s, int line);
  bool BlockLine(std::string_view s, int line);
  bool OptionLine(std::string_view s, int line);
  bool Columns(std::string_view s, int line);
  bool Row(int line);
  bool EndBlock(int line);

  // A reference, so the name string must outlive the parser.
  const std::string& name_;
  int dataset_;
  bool failed_ = false;
  TLoadResult failure_;
  // The VAR names and values in effect, in the order each name first appeared; they name every set
  // that ends after them.
  std::vector<std::pair<std::string, std::string>> vars_;
  // Items passed over, for the result's note or for the message when no S data is found.
  std::vector<std::string> passed_;
  // Names of the sets ended so far; its size is the index of the next set.
  std::vector<std::string> sets_;
  // The block being read.
  enum class TBlock { None, Skip, Ac } block_ = TBlock::None;
  int blockLine_ = 0;
  bool sParams_ = false;  // an ACDATA block of S (false: passed over)
  bool sawOption_ = false;
  // Per-block defaults, restored at each BEGIN ACDATA: GHz, MA and 50 ohms until the option line
  // says otherwise.
  double scale_ = 1e9;
  TForm form_ = TForm::MA;
  float rg_ = 50.0f;
  std::vector<TColumn> columns_;
  bool columnsDone_ = false;  // a data row has begun: the names are complete
  int ports_ = 0;
  std::vector<double> row_;
  std::string rowFirst_;  // the frequency as written
  int rowLine_ = 0;
  // Created at the block's first data row, once the columns are checked, and handed over or
  // dropped at END.
  std::unique_ptr<TSetLines> lines_;
  // The first set and the chosen one.
  std::unique_ptr<TData> first_, chosen_;
};

bool TMdifParser::TopLine(std::string_view s, int line) {
  std::string_view w[3];
  const int n = Words(s, w, 2);
  if (EqualNoCase(w[0], "VAR")) {
    // The text after the keyword is split at the first '=', with the name on the left and the
    // value on the right; an empty name is refused.
    const std::string_view rest = Trim(s.substr(3));
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos || Trim(rest.substr(0, eq)).empty())
      return Fail(line, Tr("VAR записывается как VAR имя = значение."));
    std::string_view name = Trim(rest.substr(0, eq));
    // "C(real)": the type in brackets is no part of the name shown.
    if (const std::size_t bracket = name.find('('); bracket != std::string_view::npos && bracket > 0 && name.back() == ')')
      name = Trim(name.substr(0, bracket));
    const std::string value = VisibleText(Trim(rest.substr(eq + 1)));
    const std::string shown = VisibleText(name);
    // Setting a known name replaces its value in place, so names keep the order of their first VAR
    // and only distinct names count toward kMaxVars.
    for (auto& var : vars_)
      if (var.first == shown) {
        var.second = value;
        return true;
      }
    if (vars_.size() == kMaxVars) return Fail(line, Sprintf(Tr("переменных VAR больше %zu."), kMaxVars));
    vars_.emplace_back(shown, value);
    return true;
  }
  if (EqualNoCase(w[0], "BEGIN")) {
    // BEGIN must carry exactly one block name.
    if (n != 2) return Fail(line, Tr("BEGIN записывается как BEGIN имя_блока."));
    blockLine_ = line;
    // Blocks other than ACDATA are noted and skipped up to their END.
    if (!EqualNoCase(w[1], "ACDATA")) {
      AddPassedOver(passed_, "BEGIN " + VisibleText(w[1]));
      block_ = TBlock::Skip;
      return true;
    }
    block_ = TBlock::Ac;
    // sParams_ starts true; an option line naming Y, Z, H or G turns it off for this block.
    sParams_ = true;
    sawOption_ = false;
    scale_ = 1e9;
    form_ = TForm::MA;
    rg_ = 50.0f;
    columns_.clear();
    columnsDone_ = false;
    ports_ = 0;
    row_.clear();
    lines_.reset();
    return true;
  }
  if (EqualNoCase(w[0], "END")) return Fail(line, Tr("END без BEGIN."));
  return Fail(line, Sprintf(Tr("непонятная строка %s: вне блоков ожидаются VAR и BEGIN."), Shown(s).c_str()));
}

bool TMdifParser::OptionLine(std::string_view s, int line) {
  // One option line per block, placed before any column names.
  if (sawOption_) return Fail(line, Tr("вторая строка параметров \"#\" в блоке."));
  if (!columns_.empty()) return Fail(line, Tr("строка параметров \"#\" должна стоять перед именами столбцов \"%\"."));
  sawOption_ = true;
  std::string_view w[17];
  const int n = Words(s.substr(1), w, 16);
  if (n > 16) return Fail(line, Tr("слишком много слов в строке параметров \"#\"."));
  for (int i = 0; i < n; ++i) {
    const std::string_view t = w[i];
    // Words are read left to right, so a later word overrides an earlier one of its kind: "GHz
    // MHz" leaves MHz.
    if (EqualNoCase(t, "hz")) scale_ = 1.0;
    else if (EqualNoCase(t, "khz")) scale_ = 1e3;
    else if (EqualNoCase(t, "mhz")) scale_ = 1e6;
    else if (EqualNoCase(t, "ghz")) scale_ = 1e9;
    else if (EqualNoCase(t, "s")) sParams_ = true;
    else if (EqualNoCase(t, "y") || EqualNoCase(t, "z") || EqualNoCase(t, "h") || EqualNoCase(t, "g")) {
      // Other network parameters: the block is passed over.
      sParams_ = false;
      AddPassedOver(passed_, Sprintf(Tr("блоки ACDATA с параметрами %c"), Upper(t[0])));
    } else if (EqualNoCase(t, "ri")) form_ = TForm::RI;
    else if (EqualNoCase(t, "ma")) form_ = TForm::MA;
    else if (EqualNoCase(t, "db")) form_ = TForm::DB;
    else if (EqualNoCase(t, "r")) {
      // rg_ is a float, so the value must also be positive and finite after narrowing: 1e-50 would
      // become 0 and 1e40 infinity, and both are refused.
      double r;
      if (i + 1 >= n || !Number(w[i + 1], r) || !(r > 0.0) || !(static_cast<float>(r) > 0.0f) ||
          !std::isfinite(static_cast<float>(r)))
        return Fail(line, Sprintf(Tr("после R должно стоять положительное опорное сопротивление, а стоит %s."),
                                  i + 1 < n ? Shown(w[i + 1]).c_str() : "\"\""));
      rg_ = static_cast<float>(r);
      // Skips the number just read.
      ++i;
    } else {
      return Fail(line, Sprintf(Tr("непонятное слово %s в строке параметров \"#\" (ожидаются единица частоты, "
                                   "S/Y/Z, MA/DB/RI, R и сопротивление)."),
                                Shown(t).c_str()));
    }
  }
  return true;
}

bool TMdifParser::Columns(std::string_view s, int line) {
  if (!sawOption_) return Fail(line, Tr("нет строки параметров \"#\" перед именами столбцов \"%\"."));
  if (columnsDone_) return Fail(line, Tr("имена столбцов \"%\" после данных."));
  std::string_view w[kMaxColumns + 1];
  const int n = Words(s.substr(1), w, kMaxColumns);
  // The limit counts columns over all '%' lines of the block, because names may continue across
  // lines.
  if (n > kMaxColumns || columns_.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxColumns))
    return Fail(line, Sprintf(Tr("столбцов больше %d."), kMaxColumns));
  // Counts per element include columns from earlier '%' lines, so the part numbering carries on
  // across lines.
  int counts[4] = {};
  for (const TColumn& c : columns_)
    if (c.Element >= 0) ++counts[c.Element];
  for (int i = 0; i < n; ++i) {
    const std::string_view t = w[i];
    TColumn c;
    // The first column of the block, whatever line it is on, must be the frequency.
    if (columns_.empty()) {
      if (!EqualNoCase(t, "F") && !EqualNoCase(t, "FREQ"))
        return Fail(line, Sprintf(Tr("первый столбец должен быть частотой F, а стоит %s."), Shown(t).c_str()));
    } else if (t.size() >= 4 && (t[0] == 'n' || t[0] == 'N') && t[1] >= '1' && t[1] <= '9' && t[2] >= '1' &&
               t[2] <= '9') {
      const int i1 = t[1] - '0', j1 = t[2] - '0';
      if (i1 > 2 || j1 > 2)
        return Fail(line, Sprintf(Tr("столбец %s: программа работает только с однополюсниками и четырехполюсниками "
                                     "(1 или 2 порта)."),
                                  Shown(t).c_str()));
      // Row-major index: n21 gives (2-1)*2 + (1-1) = 2, which is S21.
      c.Element = (i1 - 1) * 2 + (j1 - 1);
      // An element's first column is part 0 and its second part 1; a third is refused.
      c.Part = counts[c.Element]++;
      if (c.Part > 1)
        return Fail(line, Sprintf(Tr("у элемента n%d%d больше двух столбцов."), i1, j1));
    } else {
      // Passed-over columns keep their place with Element -1, so the values in each row stay
      // aligned with the names.
      AddPassedOver(passed_, Sprintf(Tr("столбец %s"), VisibleText(t).c_str()));
    }
    columns_.push_back(c);
  }
  return true;
}

bool TMdifParser::Row(int line) {
  // Rows of a block that is not S data are ignored.
  if (!sParams_) return true;
  // The column checks run at the first row, when the column names are known to be complete.
  if (!lines_) {
    // The first row: the columns are complete.
    bool element[4] = {};
    for (const TColumn& c : columns_)
      if (c.Element >= 0) element[c.Element] = true;
    int pairs[4] = {};
    for (const TColumn& c : columns_)
      if (c.Element >= 0) ++pairs[c.Element];
    for (int k = 0; k < 4; ++k)
      if (element[k] && pairs[k] != 2)
        return Fail(line, Sprintf(Tr("у элемента n%d%d один столбец, а нужно два."), k / 2 + 1, k % 2 + 1));
    if (!element[0] && !element[1] && !element[2] && !element[3])
      return Fail(blockLine_, Tr("в блоке ACDATA нет столбцов S (n11 …)."));
    // Any of n12, n21 or n22 makes a two-port, which then needs all four elements; n11 alone makes
    // a one-port.
    ports_ = element[1] || element[2] || element[3] ? 2 : 1;
    if (ports_ == 2 && !(element[0] && element[1] && element[2] && element[3]))
      return Fail(blockLine_, Tr("у четырехполюсника нужны столбцы n11, n12, n21 и n22."));
    lines_ = std::make_unique<TSetLines>(ports_);
  }
  double pair[4][2] = {};
  // Column 0 is the frequency; the pair entries of elements the block lacks stay 0.
  for (std::size_t c = 1; c < columns_.size(); ++c)
    if (columns_[c].Element >= 0) pair[columns_[c].Element][columns_[c].Part] = row_[c];
  std::complex<double> s[4];
  for (int k = 0; k < 4; ++k) s[k] = Sample(form_, pair[k][0], pair[k][1]);
  // The frequency to hertz as written: the decimal point moved by the unit.
  const int digits = scale_ == 1.0 ? 0 : scale_ == 1e3 ? 3 : scale_ == 1e6 ? 6 : 9;
  double hertz = row_[0] * scale_;
  // Hertz is taken from the written digits with the decimal point moved, which avoids the rounding
  // of multiplying a decimal fraction; the product is used only when the text cannot be shifted.
  if (!ShiftedNumber(rowFirst_, digits, hertz)) hertz = row_[0] * scale_;
  // Add returns fault text, empty on success; a fault is reported at the row's line.
  const std::string fault = lines_->Add(hertz, s, rowFirst_);
  if (!fault.empty()) return Fail(rowLine_, fault);
  return true;
}

bool TMdifParser::EndBlock(int line) {
  // A skipped block ends without producing a set.
  if (block_ == TBlock::Skip) {
    block_ = TBlock::None;
    return true;
  }
  block_ = TBlock::None;
  // An ACDATA block of other parameters ends without a set; it was already noted at its option
  // line.
  if (!sParams_) return true;
  if (!sawOption_) return Fail(blockLine_, Tr("в блоке ACDATA нет строки параметров \"#\"."));
  if (!lines_) return Fail(blockLine_, Tr("в блоке ACDATA нет данных."));
  if (sets_.size() == kMaxDataSets) return Fail(line, Sprintf(Tr("наборов данных больше %zu."), kMaxDataSets));
  std::string shown;
  // The name lists every variable in effect, such as C=1e-12 L=2e-9; without any VAR it falls back
  // to the block's line number.
  for (const auto& var : vars_) shown += (shown.empty() ? "" : " ") + var.first + "=" + var.second;
  if (shown.empty()) shown = Sprintf(Tr("блок в строке %d"), blockLine_);
  // Many variables make a long name: it is cut (at a character's start).
  constexpr std::size_t kLongest = 200;
  if (shown.size() > kLongest) {
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "…";
  }
  sets_.push_back(std::move(shown));
  const std::size_t index = sets_.size() - 1;
  // Only set 1 and the requested set are kept. Dataset 1 is served by first_, so chosen_ is filled
  // only for later sets, and every other set's lines are dropped below.
  if (index == 0) first_ = lines_->Take(rg_);
  else if (dataset_ >= 1 && index == static_cast<std::size_t>(dataset_ - 1)) chosen_ = lines_->Take(rg_);
  lines_.reset();
  return true;
}

bool TMdifParser::BlockLine(std::string_view s, int line) {
  std::string_view w[2];
  // END is recognised in any block before anything else, so a skipped block still ends.
  if (Words(s, w, 1) == 1 && EqualNoCase(w[0], "END")) return EndBlock(line);
  if (block_ == TBlock::Skip) {
    // Inside a skipped block, every line except END and a stray BEGIN is ignored.
    if (EqualNoCase(w[0], "BEGIN")) return Fail(line, Tr("BEGIN внутри блока: нет END предыдущего блока."));
    return true;
  }
  if (EqualNoCase(w[0], "BEGIN")) return Fail(line, Tr("BEGIN внутри блока: нет END предыдущего блока."));
  if (s.front() == '#') return OptionLine(s, line);
  if (s.front() == '%') return Columns(s, line);
  if (EqualNoCase(w[0], "VAR")) return Fail(line, Tr("VAR внутри блока: переменные задаются перед BEGIN."));
  // Data lines of a block that is not S data are not parsed at all.
  if (!sParams_) return true;
  if (!sawOption_) return Fail(line, Tr("данные до строки параметров \"#\"."));
  if (columns_.empty()) return Fail(line, Tr("данные до имён столбцов \"%\"."));
  // From the first data line on, further '%' lines are refused.
  columnsDone_ = true;
  // One row a line, as many numbers as columns.
  std::size_t i = 0;
  row_.clear();
  rowLine_ = line;
  while (true) {
    while (i < s.size() && (IsBlank(s[i]) || s[i] == ',')) ++i;
    if (i == s.size()) break;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i]) && s[i] != ',') ++i;
    const std::string_view t = s.substr(start, i - start);
    // Checked before appending, so an extra number fails at once with the column count.
    if (row_.size() == columns_.size())
      return Fail(line, Sprintf(Tr("в строке данных больше чисел, чем столбцов (%zu)."), columns_.size()));
    double v;
    if (!Number(t, v)) return Fail(line, Sprintf(Tr("число %s записано неверно."), Shown(t).c_str()));
    // The frequency's text is kept so Row can shift its decimal point exactly.
    if (row_.empty()) rowFirst_ = std::string(t);
    row_.push_back(v);
  }
  if (row_.size() != columns_.size())
    return Fail(line, Sprintf(Tr("в строке данных чисел: %zu, а столбцов: %zu."), row_.size(), columns_.size()));
  const bool ok = Row(line);
  row_.clear();
  return ok;
}

TLoadResult TMdifParser::Parse(std::string_view text) {
  // Three leading marker bytes, when present, are dropped before line counting starts.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const char* p = text.data();
  const char* const end = p + text.size();
  int line = 0;
  while (p < end) {
    std::string_view s = NextLine(p, end);
    ++line;
    // A '!' anywhere ends the line's content, including after data.
    if (const std::size_t bang = s.find('!'); bang != std::string_view::npos) s = s.substr(0, bang);
    s = Trim(s);
    if (s.empty()) continue;
    const bool ok = block_ == TBlock::None ? TopLine(s, line) : BlockLine(s, line);
    // The first failure ends the parse, and the stored failure is moved out as the result.
    if (!ok) return std::move(failure_);
  }
  // A block still open at the end of the text is reported at its BEGIN line.
  if (block_ != TBlock::None) return SetFileFailure(name_, blockLine_, Tr("блок не закрыт (нет END)."));
  // With no S sets, the message lists what was passed over, if anything.
  if (sets_.empty()) {
    return SetFileFailure(name_, 0,
                          passed_.empty() ? std::string(Tr("в файле нет блоков данных S (BEGIN ACDATA).")) :
                                            Sprintf(Tr("в файле нет данных S, есть только: %s."), [&] {
                                              std::string t;
                                              for (const std::string& item : passed_) t += (t.empty() ? "" : ", ") + item;
                                              return t;
                                            }().c_str()));
  }
  TLoadResult r;
  // One set is returned whatever `dataset` is, and dataset 1 takes the first set. Otherwise a
  // chosen later set is returned; for 0 or an index past the last set, the caller gets
  // SeveralSetsResult with the set names.
  if (sets_.size() == 1) r.Data = std::move(first_);
  else if (dataset_ == 1) r.Data = std::move(first_);
  else if (chosen_) r.Data = std::move(chosen_);
  else return SeveralSetsResult(name_, std::move(sets_), dataset_);
  // The note lists everything passed over in the file, whichever set is returned.
  r.Note = PassedOverNote(name_, passed_);
  return r;
}

}  // namespace

bool IsMdifName(std::string_view path) { return HasExtensionNoCase(path, {"mdf", "mdif"}); }

// Decides on the first line that is neither blank nor comment, with the same marker bytes and '!'
// handling as Parse.
bool LooksLikeMdif(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    std::string_view s = NextLine(p, end);
    if (const std::size_t bang = s.find('!'); bang != std::string_view::npos) s = s.substr(0, bang);
    s = Trim(s);
    if (s.empty()) continue;
    std::string_view w[1];
    Words(s, w, 1);
    return EqualNoCase(w[0], "VAR") || EqualNoCase(w[0], "BEGIN");
  }
  return false;
}

TLoadResult DecodeMdif(std::string_view text, const std::string& name, int dataset) {
  TMdifParser parser(name, dataset);
  return parser.Parse(text);
}

TLoadResult ReadMdifFile(const std::string& path, int dataset) {
  std::string text;
  TLoadResult failure;
  // ReadSetFileText fills `failure` when the file cannot be read; otherwise the path names the
  // file in parse messages.
  if (!ReadSetFileText(path, text, failure)) return failure;
  return DecodeMdif(text, path, dataset);
}
