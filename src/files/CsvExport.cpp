#include "files/CsvExport.h"

#include <charconv>
#include <cmath>

#include "calc/Stability.h"
#include "calc/TimeDomainData.h"
#include "calc/ViewValues.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

std::string Quoted(const std::string& field, char separator) {
  if (field.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void AppendLine(std::string& out, const std::vector<std::string>& fields, char separator) {
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += separator;
    out += Quoted(fields[k], separator);
  }
  out += '\n';
}

}  // namespace

unsigned CsvElements(const TData& data) { return data.IsTwoPort() ? 4u : 1u; }

std::vector<std::string> CsvHeader(const TData& data, unsigned modeView) {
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
      default:
        names.push_back("|S" + rc + "|");
        names.push_back("arg S" + rc + " [deg]");
        break;
    }
  }
  return names;
}

std::vector<float> CsvValues(const TData& data, unsigned i, unsigned modeView) {
  std::vector<float> values{i < data.Frequence.size() ? data.Frequence[i].X : 0.0f};
  const std::vector<float> view =
      ViewValues(data, i, modeView, modeView == ViewA ? 4u : CsvElements(data), TViewRule::Export);
  values.insert(values.end(), view.begin(), view.end());
  return values;
}

std::string CsvNumber(float value) {
  // Nine significant digits restore every float exactly; to_chars ignores the locale.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  return std::string(buffer, result.ptr);
}

std::string DelimitedText(const TData& data, unsigned modeView, const std::vector<unsigned>& lines,
                          char separator) {
  std::string out;
  AppendLine(out, CsvHeader(data, modeView), separator);
  std::vector<std::string> fields;
  for (const unsigned i : lines) {
    fields.clear();
    for (const float v : CsvValues(data, i, modeView)) fields.push_back(CsvNumber(v));
    AppendLine(out, fields, separator);
  }
  return out;
}

std::string CsvText(const TData& data, unsigned modeView) {
  std::vector<unsigned> lines(data.Frequence.size());
  for (unsigned i = 0; i < lines.size(); ++i) lines[i] = i;
  return DelimitedText(data, modeView, lines, ',');
}

TSaveResult WriteCsvFile(const TData& data, unsigned modeView, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically(CsvText(data, modeView), path, replaceReadOnly);
}

namespace {
std::string DoubleField(double value) {
  if (!std::isfinite(value)) return {};
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  return std::string(buffer, result.ptr);
}

// A double as "%.9g" with "." as decimal point; "inf", "-inf" and "nan" as they are.
std::string GainNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  return std::string(buffer, result.ptr);
}
}  // namespace

std::string GainCsvText(const TData& data) {
  if (!data.IsTwoPort()) return {};
  const TStabilityColumns c = StabilityColumns(data);
  std::string out;
  AppendLine(out, {"f [MHz]", "K", "mu", "mu'", "|Delta|", "B1", "Gmax [dB]", "U [dB]"}, ',');
  for (size_t i = 0; i < c.K.size(); ++i)
    AppendLine(out,
               {CsvNumber(data.Frequence[i].X), GainNumber(c.K[i]), GainNumber(c.Mu[i]), GainNumber(c.MuPrime[i]),
                GainNumber(c.DeltaModul[i]), GainNumber(c.B1[i]), GainNumber(c.GmaxDb[i]), GainNumber(c.UDb[i])},
               ',');
  return out;
}

TSaveResult WriteGainCsvFile(const TData& data, const std::string& path) {
  return WriteFileAtomically(GainCsvText(data), path);
}

std::string TimeDomainCsvText(const TData& data, const TTimeOptions& options, std::string& fault) {
  const unsigned elements = CsvElements(data);
  const bool step = options.Mode == TTimeMode::LowPassStep;
  std::vector<std::string> names{"t [ns]"};
  std::vector<TTimeResponse> responses;
  std::vector<bool> impedance;
  for (unsigned k = 0; k < elements; ++k) {
    const auto [r, c] = IntToS(k, elements);
    const std::string rc = std::to_string(r) + std::to_string(c);
    responses.push_back(ElementResponse(data, k, options));
    if (!responses.back().Fault.empty()) {
      fault = responses.back().Fault;
      return {};
    }
    switch (options.Mode) {
      case TTimeMode::LowPassStep: names.push_back("S" + rc + " step"); break;
      case TTimeMode::LowPassImpulse: names.push_back("S" + rc + " impulse"); break;
      case TTimeMode::BandPassImpulse: names.push_back("|S" + rc + " impulse|"); break;
    }
    impedance.push_back(step && IsReflectionElement(data, k));
    if (impedance.back()) names.push_back("Z" + rc + " [Ohm]");
  }
  std::string out;
  AppendLine(out, names, ',');
  const TTimeResponse& first = responses.front();
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < first.Time.size(); ++i) {
    fields.clear();
    fields.push_back(DoubleField(first.Time[i] * 1e9));
    for (unsigned k = 0; k < elements; ++k) {
      const double v = responses[k].Value[i];
      fields.push_back(DoubleField(v));
      if (impedance[k]) fields.push_back(DoubleField(ImpedanceOf(v, data.Rg)));
    }
    AppendLine(out, fields, ',');
  }
  fault.clear();
  return out;
}

TSaveResult WriteTimeDomainCsvFile(const TData& data, const TTimeOptions& options, const std::string& path) {
  std::string fault;
  const std::string text = TimeDomainCsvText(data, options, fault);
  if (!fault.empty()) {
    TSaveResult failed;
    failed.Error = TFileError::WriteFailed;
    failed.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), (fault + ".").c_str());
    return failed;
  }
  return WriteFileAtomically(text, path);
}
