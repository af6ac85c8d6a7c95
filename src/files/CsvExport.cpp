/*
 * Builds the program's CSV texts: a view's values (S, Z, Y or A) per frequency, a two-port's
 * stability and gain columns, the noise parameters and a time-domain response. Each kind has a
 * Write…Text that streams lines through a TByteSink via TChunkedText, a …Text that collects the
 * same output into one string through Collected, and a Write…File that hands the same producer to
 * WriteFileAtomically. AppendLine joins the fields and quotes them only when needed. Numbers are
 * written with to_chars, so the locale never changes the decimal point.
 */
#include "files/CsvExport.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "calc/Stability.h"
#include "calc/TimeDomainData.h"
#include "calc/ViewValues.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

// Quotes a field only when it holds the separator, a quote or a line break, and doubles any quote
// inside: a"b becomes "a""b".
std::string Quoted(const std::string& field, char separator) {
  if (field.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// One CSV record: the fields joined by the separator, each quoted as needed, ended by a single \n.
void AppendLine(std::string& out, const std::vector<std::string>& fields, char separator) {
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += separator;
    out += Quoted(fields[k], separator);
  }
  out += '\n';
}

// Gathers lines of text and hands them to a sink a megabyte at a time, so
// that an export of millions of lines never holds its whole text.
class TChunkedText {
 public:
  // Holds a reference to the sink, which must outlive this object. The reserve leaves room for the
  // line that pushes the text past a full chunk.
  explicit TChunkedText(const TByteSink& write) : write_(write) { text_.reserve(kChunk + kChunk / 8); }
  // Where the next line goes.
  std::string& Text() { return text_; }
  // Hands the text on once a chunk is full; false once the sink has refused.
  bool LineDone() { return text_.size() < kChunk || Flush(); }
  // Hands on what is left.
  bool Flush() {
    // The text is cleared even when the sink refuses, and an empty text never calls the sink.
    const bool ok = text_.empty() || write_(text_);
    text_.clear();
    return ok;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  const TByteSink& write_;
  std::string text_;
};

// The numbers of line i of the view as fields.
void AppendDataLine(std::string& out, const TData& data, unsigned i, unsigned modeView, char separator,
                    std::vector<std::string>& fields) {
  // The caller's vector is cleared and refilled for each line; the frequency comes first, then the
  // view's numbers.
  fields.clear();
  fields.push_back(CsvFrequency(data, i));
  for (const float v : CsvValues(data, i, modeView)) fields.push_back(CsvNumber(v));
  AppendLine(out, fields, separator);
}

// A text made by `produce` through a sink, as one string.
std::string Collected(const std::function<bool(const TByteSink&)>& produce) {
  std::string out;
  // This sink never refuses, so the producer's result is ignored and the string holds the whole
  // text.
  produce([&](std::string_view bytes) {
    out += bytes;
    return true;
  });
  return out;
}

}  // namespace

unsigned CsvElements(const TData& data) { return data.IsTwoPort() ? 4u : 1u; }

std::vector<std::string> CsvHeader(const TData& data, unsigned modeView) {
  // ViewA always writes the eight A, B, C and D columns. The other views write two columns per
  // element, for one element in a one-port and four in a two-port.
  std::vector<std::string> names{"f [MHz]"};
  if (modeView == ViewA) {
    for (const char* name : {"Re A", "Im A", "Re B [Ohm]", "Im B [Ohm]", "Re C [S]", "Im C [S]", "Re D", "Im D"})
      names.push_back(name);
    return names;
  }
  const unsigned elements = CsvElements(data);
  for (unsigned k = 0; k < elements; ++k) {
    const auto [r, c] = IntToS(k, elements);
    const std::string rc = std::to_string(r) + std::to_string(c);
    switch (modeView) {
      case ViewZ:
        names.push_back("Re Z" + rc + " [Ohm]");
        names.push_back("Im Z" + rc + " [Ohm]");
        break;
      case ViewY:
        names.push_back("Re Y" + rc + " [S]");
        names.push_back("Im Y" + rc + " [S]");
        break;
      // Any other view, the S view among them, writes the magnitude and the angle in degrees.
      default:
        names.push_back("|S" + rc + "|");
        names.push_back("arg S" + rc + " [deg]");
        break;
    }
  }
  return names;
}

std::vector<float> CsvValues(const TData& data, unsigned i, unsigned modeView) {
  // ViewA asks for four elements whatever the port count, matching its eight header columns.
  return ViewValues(data, i, modeView, modeView == ViewA ? 4u : CsvElements(data), TViewRule::Export);
}

std::string CsvFrequency(const TData& data, std::size_t i) {
  // An index past the data writes 0 rather than failing.
  if (i >= data.Frequencies.size()) return CsvNumber(0.0f);
  // SinglePrecision data are written from the float MHz value. Otherwise the stored double goes
  // through ShiftedDecimal with 6 and never passes through a float.
  if (data.SinglePrecision) return CsvNumber(static_cast<float>(data.Mhz(i)));
  return ShiftedDecimal(data.Frequencies[i], 6);
}

std::string CsvNumber(float value) {
  // Nine significant digits restore every float exactly; to_chars ignores the locale.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  return std::string(buffer, result.ptr);
}

// Unlike WriteCsvText, writes only the given lines, with the chosen separator, into one string
// held whole in memory.
std::string DelimitedText(const TData& data, unsigned modeView, const std::vector<unsigned>& lines,
                          char separator) {
  std::string out;
  AppendLine(out, CsvHeader(data, modeView), separator);
  std::vector<std::string> fields;
  for (const unsigned i : lines) AppendDataLine(out, data, i, modeView, separator, fields);
  return out;
}

// Writes the whole view, comma-separated, in chunks, and returns false as soon as the sink refuses
// a chunk, leaving the rest unwritten.
bool WriteCsvText(const TData& data, unsigned modeView, const TByteSink& write) {
  TChunkedText out(write);
  AppendLine(out.Text(), CsvHeader(data, modeView), ',');
  std::vector<std::string> fields;
  const std::size_t lines = data.Frequencies.size();
  for (std::size_t i = 0; i < lines; ++i) {
    AppendDataLine(out.Text(), data, static_cast<unsigned>(i), modeView, ',', fields);
    if (!out.LineDone()) return false;
  }
  return out.Flush();
}

std::string CsvText(const TData& data, unsigned modeView) {
  return Collected([&](const TByteSink& write) { return WriteCsvText(data, modeView, write); });
}

TSaveResult WriteCsvFile(const TData& data, unsigned modeView, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically([&](const TByteSink& write) { return WriteCsvText(data, modeView, write); }, path,
                             replaceReadOnly);
}

namespace {
// Writes ten significant digits; a non-finite value becomes an empty field.
std::string DoubleField(double value) {
  if (!std::isfinite(value)) return {};
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  return std::string(buffer, result.ptr);
}

// Z of a step ρ: "inf" where ρ ≥ 1 has no finite impedance, as the table's
// CSV writes an impedance that does not exist.
std::string ImpedanceField(double rho, float rg) {
  if (std::isfinite(rho) && rho >= 1.0) return "inf";
  return DoubleField(ImpedanceOf(rho, rg));
}

// A double as "%.9g" with "." as decimal point; "inf", "-inf" and "nan" as they are.
std::string GainNumber(double value) {
  // A NaN made by 0/0 carries the sign bit on x86, which to_chars writes "-nan".
  if (std::isnan(value)) return "nan";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  return std::string(buffer, result.ptr);
}
}  // namespace

bool WriteGainCsvText(const TData& data, const TByteSink& write) {
  // A one-port has no gain columns, so nothing is written and the result is true.
  if (!data.IsTwoPort()) return true;
  const TStabilityColumns c = StabilityColumns(data);
  TChunkedText out(write);
  AppendLine(out.Text(), {"f [MHz]", "K", "mu", "mu'", "|Delta|", "B1", "Gmax [dB]", "U [dB]"}, ',');
  // The line count follows the K column of StabilityColumns, and each line takes index i of every
  // column and of the frequencies.
  for (size_t i = 0; i < c.K.size(); ++i) {
    AppendLine(out.Text(),
               {CsvFrequency(data, i), GainNumber(c.K[i]), GainNumber(c.Mu[i]), GainNumber(c.MuPrime[i]),
                GainNumber(c.DeltaModulus[i]), GainNumber(c.B1[i]), GainNumber(c.GmaxDb[i]), GainNumber(c.UDb[i])},
               ',');
    if (!out.LineDone()) return false;
  }
  return out.Flush();
}

std::string GainCsvText(const TData& data) {
  return Collected([&](const TByteSink& write) { return WriteGainCsvText(data, write); });
}

TSaveResult WriteGainCsvFile(const TData& data, const std::string& path) {
  return WriteFileAtomically([&](const TByteSink& write) { return WriteGainCsvText(data, write); }, path);
}

namespace {

// The shortest text that reads back as `value`.
std::string ShortestNumber(double value) {
  char buffer[32];
  // to_chars with no format or precision writes the shortest form that reads back exactly.
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace

bool WriteNoiseCsvText(const TData& data, const TByteSink& write) {
  TChunkedText out(write);
  AppendLine(out.Text(), {"f [MHz]", "NFmin [dB]", "|Gamma opt|", "arg Gamma opt [deg]", "Rn [Ohm]"}, ',');
  // Frequencies go through ShiftedDecimal with 6, as in CsvFrequency's double case; an empty Noise
  // writes only the header.
  for (const TNoisePoint& p : data.Noise) {
    AppendLine(out.Text(),
               {ShiftedDecimal(p.Frequency, 6), ShortestNumber(p.NFminDb), ShortestNumber(p.GammaMagnitude),
                ShortestNumber(p.GammaDegrees), ShortestNumber(p.Rn)},
               ',');
    if (!out.LineDone()) return false;
  }
  return out.Flush();
}

std::string NoiseCsvText(const TData& data) {
  return Collected([&](const TByteSink& write) { return WriteNoiseCsvText(data, write); });
}

TSaveResult WriteNoiseCsvFile(const TData& data, const std::string& path) {
  // With no noise data the file is not touched, and WriteFailed is returned with a message naming
  // the path.
  if (data.Noise.empty()) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: в данных нет шумовых параметров."), path.c_str());
    return r;
  }
  return WriteFileAtomically([&](const TByteSink& write) { return WriteNoiseCsvText(data, write); }, path);
}

namespace {

// The time domain's columns, worked out before anything is written: the
// names, each element's response and whether an impedance column follows
// it; or the reason there is no response.
struct TTimeDomainCsv {
  std::vector<std::string> Names;
  std::vector<TTimeResponse> Responses;
  std::vector<bool> Impedance;
  std::vector<bool> Distances;  // after the time: true a reflection's distance, false a transmission's
  double VelocityFactor = 1.0;
  float Rg = 0.0f;
  std::string Fault;
};

TTimeDomainCsv TimeDomainCsv(const TData& data, const TTimeOptions& options, bool distance) {
  // Names must line up with the fields WriteTimeDomainCsvText writes: the time, then the distance
  // columns, then each element's response followed, for a reflection in step mode, by its
  // impedance.
  TTimeDomainCsv csv;
  const unsigned elements = CsvElements(data);
  const bool step = options.Mode == TTimeMode::LowPassStep;
  csv.Names = {"t [ns]"};
  for (unsigned k = 0; k < elements; ++k) {
    const auto [r, c] = IntToS(k, elements);
    const std::string rc = std::to_string(r) + std::to_string(c);
    csv.Responses.push_back(ElementResponse(data, k, options));
    // The first element whose response has a fault ends the work: Responses is emptied, so nothing
    // is written and the fault is returned.
    if (!csv.Responses.back().Fault.empty()) {
      csv.Fault = csv.Responses.back().Fault;
      csv.Responses.clear();
      return csv;
    }
    switch (options.Mode) {
      case TTimeMode::LowPassStep: csv.Names.push_back("S" + rc + " step"); break;
      case TTimeMode::LowPassImpulse: csv.Names.push_back("S" + rc + " impulse"); break;
      case TTimeMode::BandPassImpulse: csv.Names.push_back("|S" + rc + " impulse|"); break;
    }
    // An impedance column follows only a reflection element's step response.
    csv.Impedance.push_back(step && IsReflectionElement(data, k));
    if (csv.Impedance.back()) csv.Names.push_back("Z" + rc + " [Ohm]");
  }
  csv.Rg = data.Rg;
  if (distance) {
    bool reflection = false, transmission = false;
    // Notes whether the elements include reflections, transmissions or both; each kind present
    // gets one distance column.
    for (unsigned k = 0; k < elements; ++k) (IsReflectionElement(data, k) ? reflection : transmission) = true;
    if (reflection) csv.Distances.push_back(true);
    if (transmission) csv.Distances.push_back(false);
    // Both names are inserted at position 1, so with both kinds the reflection name ends up first,
    // matching Distances, where true is pushed first. A one-port gets only d reflection.
    csv.Names.insert(csv.Names.begin() + 1, transmission ? "d transmission [m]" : "d reflection [m]");
    if (reflection && transmission) csv.Names.insert(csv.Names.begin() + 1, "d reflection [m]");
    csv.VelocityFactor = options.VelocityFactor;
  }
  return csv;
}

bool WriteTimeDomainCsvText(const TTimeDomainCsv& csv, const TByteSink& write) {
  // Having nothing to write counts as success; callers check Fault themselves.
  if (!csv.Fault.empty() || csv.Responses.empty()) return true;
  TChunkedText out(write);
  AppendLine(out.Text(), csv.Names, ',');
  const TTimeResponse& first = csv.Responses.front();
  std::vector<std::string> fields;
  // Every response is read at the first response's time indices.
  for (std::size_t i = 0; i < first.Time.size(); ++i) {
    fields.clear();
    // The time is multiplied by 1e9 for the t [ns] column.
    fields.push_back(DoubleField(first.Time[i] * 1e9));
    for (const bool reflection : csv.Distances)
      fields.push_back(DoubleField(DistanceOf(first.Time[i], reflection, csv.VelocityFactor)));
    for (std::size_t k = 0; k < csv.Responses.size(); ++k) {
      const double v = csv.Responses[k].Value[i];
      fields.push_back(DoubleField(v));
      if (csv.Impedance[k]) fields.push_back(ImpedanceField(v, csv.Rg));
    }
    AppendLine(out.Text(), fields, ',');
    if (!out.LineDone()) return false;
  }
  return out.Flush();
}

}  // namespace

std::string TimeDomainCsvText(const TData& data, const TTimeOptions& options, std::string& fault, bool distance) {
  const TTimeDomainCsv csv = TimeDomainCsv(data, options, distance);
  // On a fault the text is empty and the fault is handed back through the out parameter.
  fault = csv.Fault;
  if (!fault.empty()) return {};
  return Collected([&](const TByteSink& write) { return WriteTimeDomainCsvText(csv, write); });
}

TSaveResult WriteTimeDomainCsvFile(const TData& data, const TTimeOptions& options, const std::string& path,
                                   std::string* note, bool distance) {
  const TTimeDomainCsv csv = TimeDomainCsv(data, options, distance);
  // The note comes from the first response; on a fault Responses is empty, so the note is empty
  // too.
  if (note) *note = csv.Responses.empty() ? std::string() : ResponseNote(csv.Responses.front());
  if (!csv.Fault.empty()) {
    TSaveResult failed;
    failed.Error = TFileError::WriteFailed;
    // The fault is quoted in the message with a period added, and the file is not touched.
    failed.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), (csv.Fault + ".").c_str());
    return failed;
  }
  return WriteFileAtomically([&](const TByteSink& write) { return WriteTimeDomainCsvText(csv, write); }, path);
}
