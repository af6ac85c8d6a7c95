// Export of the data set as CSV: read back by a CSV reader, every number
// must give back the float it was written from, bit for bit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "calc/Conversions.h"
#include "files/CsvExport.h"

namespace fs = std::filesystem;

namespace {

// RFC 4180 reader: fields separated by `sep`, quoted fields may hold the
// separator, doubled quotes and line breaks; records end in "\n" or "\r\n".
std::vector<std::vector<std::string>> ReadDelimited(const std::string& text, char sep) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == sep) {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

float ParseFloat(const std::string& s) {
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  EXPECT_EQ(*end, '\0') << "not a whole number: " << s;
  return f;
}

// Values with long binary fractions, tiny and huge magnitudes and a
// near-open one-port line whose Z is large.
TData AwkwardTwoPort() {
  TData d(4, 50.0f);
  d.AddFrequency(0.1f, {1.0 / 3.0, -2.0 / 7.0}, {1e-7, 3e-8}, {-0.70710678, 0.70710678}, {0.0, 0.0});
  d.AddFrequency(1234.5677f, {0.999999, 1e-6}, {0.1, 0.2}, {0.3, -0.4}, {-0.5, 0.6});
  d.AddFrequency(33333.332f, {-0.25, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {-0.25, 0.0});
  // A matched through line: neither Z nor Y exists; purely imaginary elements.
  d.AddFrequency(40000.0f, {0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0});
  d.AddFrequency(50000.0f, {0.0, 0.5}, {0.0, -0.25}, {0.0, -0.25}, {-0.0, 0.5});
  d.CountFrequency = 5;
  return d;
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A number as it is written, rounded to float with −0 as +0.
float Shown(double v) {
  float f = static_cast<float>(v);
  return f == 0.0f ? 0.0f : f;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// What a script reads back: the table's numbers, except that arg S is
// atan2(im, re) in degrees (±90° for a purely imaginary S) and a Z or Y
// that does not exist (open, short, singular matrix) is infinite instead of 0.
std::vector<float> Expected(const TData& d, unsigned i, unsigned view) {
  std::vector<float> v{float(d.Mhz(i))};
  const auto pair = [&](Complex z) {
    v.push_back(Shown(z.real()));
    v.push_back(Shown(z.imag()));
  };
  const unsigned elements = d.IsTwoPort() ? 4 : 1;
  if (view == 1) {
    for (unsigned k = 0; k < elements; ++k) {
      const Complex s = d.S(k, i);
      v.push_back(Shown(Modulus(s)));
      v.push_back(Shown(std::atan2(s.imag(), s.real()) * 180.0 / 3.141592653589793));
    }
  } else if (d.IsTwoPort()) {
    Matrix2 s;
    for (unsigned k = 0; k < 4; ++k) s[k] = d.S(k, i);
    const double sign = view == 2 ? -1.0 : 1.0;  // I − S for Z, I + S for Y
    const Complex det = (1.0 + sign * s[0]) * (1.0 + sign * s[3]) - s[1] * s[2];
    if (det == 0.0)
      v.insert(v.end(), 8, kInf);
    else
      for (const Complex& z : view == 2 ? SToZ2(s, d.Rg) : SToY2(s, d.Rg)) pair(z);
  } else {
    const Complex s = d.S(0, i);
    if (s == Complex(view == 2 ? 1.0 : -1.0, 0.0))
      v.insert(v.end(), 2, kInf);
    else
      pair(view == 2 ? SToZ1(s, d.Rg) : SToY1(s, d.Rg));
  }
  return v;
}

void CheckReadBack(const TData& d, unsigned view, const std::string& text, char sep) {
  const auto rows = ReadDelimited(text, sep);
  ASSERT_EQ(rows.size(), d.Frequencies.size() + 1);
  EXPECT_EQ(rows[0], CsvHeader(d, view));
  for (unsigned i = 0; i < d.Frequencies.size(); ++i) {
    const std::vector<float> want = Expected(d, i, view);
    ASSERT_EQ(rows[i + 1].size(), want.size()) << "line " << i;
    for (size_t k = 0; k < want.size(); ++k)
      EXPECT_EQ(Bits(ParseFloat(rows[i + 1][k])), Bits(want[k]))
          << "view " << view << " line " << i << " column " << k << ": " << rows[i + 1][k] << " vs " << want[k];
  }
}

}  // namespace

TEST(CsvExport, EveryViewReadsBackBitForBit) {
  const TData two = AwkwardTwoPort();
  TData one(1, 75.0f);
  one.AddFrequency(100.0f, {0.2, -0.3}, {}, {}, {});
  one.AddFrequency(100.0f, {1.0, 0.0}, {}, {}, {});   // open: Z infinite (the table shows 0)
  one.AddFrequency(150.5f, {-1.0, 0.0}, {}, {}, {});  // short: Y infinite
  one.AddFrequency(151.0f, {0.0, 0.5}, {}, {}, {});   // arg S = 90 (the table shows 0)
  one.CountFrequency = 4;
  for (unsigned view : {1u, 2u, 3u}) {
    SCOPED_TRACE(view);
    CheckReadBack(two, view, CsvText(two, view), ',');
    CheckReadBack(one, view, CsvText(one, view), ',');
  }
}

TEST(CsvExport, PurelyImaginaryOpenAndShortReadAsTheyAre) {
  TData one(1, 50.0f);
  one.AddFrequency(1.0f, {0.0, 0.5}, {}, {}, {});
  one.AddFrequency(2.0f, {0.0, -0.5}, {}, {}, {});
  one.AddFrequency(3.0f, {1.0, 0.0}, {}, {}, {});
  one.AddFrequency(4.0f, {-1.0, 0.0}, {}, {}, {});
  one.CountFrequency = 4;
  EXPECT_EQ(CsvText(one, 1), "f [MHz],|S11|,arg S11 [deg]\n1,0.5,90\n2,0.5,-90\n3,1,0\n4,1,180\n");
  EXPECT_EQ(CsvText(one, 2), "f [MHz],Re Z11 [Ohm],Im Z11 [Ohm]\n1,30,40\n2,30,-40\n3,inf,inf\n4,0,0\n");
  EXPECT_EQ(CsvText(one, 3), "f [MHz],Re Y11 [S],Im Y11 [S]\n1,0.0120000001,-0.0160000008\n"
                             "2,0.0120000001,0.0160000008\n3,0,0\n4,inf,inf\n");
}

TEST(CsvExport, HeaderNamesColumnsAndUnits) {
  const TData two = AwkwardTwoPort();
  EXPECT_EQ(CsvText(two, 1).substr(0, CsvText(two, 1).find('\n')),
            "f [MHz],|S11|,arg S11 [deg],|S12|,arg S12 [deg],|S21|,arg S21 [deg],|S22|,arg S22 [deg]");
  EXPECT_EQ(CsvHeader(two, 2)[1], "Re Z11 [Ohm]");
  EXPECT_EQ(CsvHeader(two, 3)[8], "Im Y22 [S]");
  // A one-port read back from a ".dev" file has element count 2; only S11 is written.
  TData fromFile(2, 50.0f);
  fromFile.Matrix[0] = {{0.5f, 0.5f}};
  fromFile.Matrix[1] = {{0.0f, 0.0f}};
  fromFile.Frequencies = {double(10.0f) * 1e6};
  fromFile.CountFrequency = 1;
  EXPECT_EQ(CsvText(fromFile, 1), "f [MHz],|S11|,arg S11 [deg]\n10,0.707106769,45\n");
}

TEST(CsvExport, TabSeparatedLinesForTheClipboard) {
  const TData two = AwkwardTwoPort();
  const std::string text = DelimitedText(two, 2, {2, 0}, '\t');
  const auto rows = ReadDelimited(text, '\t');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "f [MHz]");
  EXPECT_EQ(Bits(ParseFloat(rows[1][0])), Bits(33333.332f));
  EXPECT_EQ(Bits(ParseFloat(rows[2][0])), Bits(0.1f));
  EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(CsvExport, NumbersAreNineDigitGAndIgnoreTheLocale) {
  const float samples[] = {0.1f, -1.5e-20f, 3.0f, 1234.5677f, 3.4028235e38f, 1.0e-45f, -0.0f};
  std::vector<std::string> inC;
  for (const float f : samples) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(f));
    inC.push_back(buffer);
  }
  EXPECT_EQ(inC[0], "0.100000001");
  // With a decimal-comma locale (when one is installed) the text stays the same.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
    GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
  for (size_t k = 0; k < inC.size(); ++k) EXPECT_EQ(CsvNumber(samples[k]), inC[k]);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CsvExport, WrittenAtomicallyAndAFailureKeepsTheOldFile) {
  char name[] = "/tmp/koldran-csv-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path dir = name;
  const TData two = AwkwardTwoPort();
  const fs::path target = dir / "out.csv";
  {
    std::ofstream(target) << "old";
  }
  ASSERT_TRUE(WriteCsvFile(two, 1, target.string()));
  std::ifstream in(target);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, CsvText(two, 1));
  // A path below a regular file fails for every user, root included.
  const fs::path blocked = dir / "plain" / "out.csv";
  {
    std::ofstream(dir / "plain") << "keep";
  }
  const TSaveResult failed = WriteCsvFile(two, 1, blocked.string());
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.Message.find(blocked.string()), std::string::npos) << failed.Message;
  std::ifstream plain(dir / "plain");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plain), {}), "keep");
  // Nothing but the two files is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

// The amplifier figures: the header, the numbers of a matched attenuator and
// of a unilateral amplifier (worked values in tests/calc/StabilityTest.cpp),
// and "inf" where a figure is infinite; nothing for a one-port.
TEST(CsvExport, GainFiguresOfATwoPort) {
  TData d(4, 50.0f);
  d.AddFrequency(100.0f, 0.0, 0.5, 0.5, 0.0);   // 6 dB attenuator
  d.AddFrequency(200.0f, 0.5, 0.0, 4.0, 0.5);   // unilateral: K = ∞, Gmax = U = 16/0.75² = 28.444 (14.5400 dB)
  d.CountFrequency = 2;
  const std::string text = GainCsvText(d);
  EXPECT_EQ(text,
            "f [MHz],K,mu,mu',|Delta|,B1,Gmax [dB],U [dB]\n"
            "100,2.125,4,4,0.25,0.9375,-6.02059991,-inf\n"
            "200,inf,2,2,0.25,0.9375,14.5399746,14.5399746\n");
  TData one(1, 50.0f);
  one.Frequencies.push_back(double(100.0f) * 1e6);
  one.Matrix[0].push_back({0.5f, 0.0f});
  one.CountFrequency = 1;
  EXPECT_EQ(GainCsvText(one), "");
}

// The step of an open end 1.25 ns away (between two samples) reaches ρ = 1
// and rings about it: where ρ ≥ 1 the impedance column reads "inf" (the
// table's word for an impedance that does not exist), below it the impedance
// itself; no field is left empty.
// The distance columns come only when asked for, by the element's rule: half
// the way for a reflection, the whole way for a transmission.
TEST(CsvExport, TimeDomainDistanceColumnsFollowTheTime) {
  TData two(4, 50.0f);
  for (int i = 0; i <= 50; ++i) {
    const std::complex<double> delay = std::polar(1.0, -2 * M_PI * 20e6 * i * 1e-9);
    two.AddFrequency(20.0f * float(i), 0.1 * delay, 0.9 * delay, 0.9 * delay, 0.1 * delay);
  }
  two.CountFrequency = 51;
  TTimeOptions options;
  options.Mode = TTimeMode::LowPassImpulse;
  options.VelocityFactor = 0.8;
  std::string fault;
  const std::string plain = TimeDomainCsvText(two, options, fault);
  ASSERT_TRUE(fault.empty()) << fault;
  const auto rows = ReadDelimited(TimeDomainCsvText(two, options, fault, true), ',');
  ASSERT_TRUE(fault.empty()) << fault;
  const auto plainRows = ReadDelimited(plain, ',');
  ASSERT_EQ(rows.size(), plainRows.size());
  EXPECT_EQ(rows.front(), (std::vector<std::string>{"t [ns]", "d reflection [m]", "d transmission [m]", "S11 impulse",
                                                    "S12 impulse", "S21 impulse", "S22 impulse"}));
  for (std::size_t i = 1; i < rows.size(); i += 97) {
    ASSERT_EQ(rows[i].size(), 7u);
    const double t = std::stod(rows[i][0]) * 1e-9;
    EXPECT_NEAR(std::stod(rows[i][1]), 0.4 * 299792458.0 * t, 1e-9 + 1e-9 * std::abs(t) * 3e8) << rows[i][0];
    EXPECT_NEAR(std::stod(rows[i][2]), 0.8 * 299792458.0 * t, 1e-9 + 1e-9 * std::abs(t) * 3e8) << rows[i][0];
    // The rest is the file without distances, field for field.
    std::vector<std::string> rest = rows[i];
    rest.erase(rest.begin() + 1, rest.begin() + 3);
    EXPECT_EQ(rest, plainRows[i]) << rows[i][0];
  }
}

TEST(CsvExport, TimeDomainImpedanceOfAnOpenReadsInf) {
  TData open(1, 50.0f);
  for (int i = 0; i <= 100; ++i)
    open.AddFrequency(10.0f * float(i), std::polar(1.0, -2 * M_PI * 10e6 * i * 1.25e-9), 0.0, 0.0, 0.0);
  open.CountFrequency = 101;
  TTimeOptions options;
  options.Window.Kind = TWindowKind::Rectangular;
  std::string fault;
  const auto rows = ReadDelimited(TimeDomainCsvText(open, options, fault), ',');
  ASSERT_TRUE(fault.empty()) << fault;
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows.front(), (std::vector<std::string>{"t [ns]", "S11 step", "Z11 [Ohm]"}));
  int inf = 0, finite = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    // ρ is written with ten digits: the few rows that read "1" may fall either side.
    const double rho = std::stod(rows[i][1]);
    EXPECT_FALSE(rows[i][2].empty()) << rows[i][0];
    if (rho > 1.0 + 1e-9) {
      EXPECT_EQ(rows[i][2], "inf") << rows[i][0];
      ++inf;
    } else if (rho < 0.999) {
      const double z = 50.0 * (1 + rho) / (1 - rho);
      EXPECT_NEAR(std::stod(rows[i][2]), z, 1e-6 * std::abs(z)) << rows[i][0];
      ++finite;
    }
  }
  EXPECT_GT(inf, 0);
  EXPECT_GT(finite, 0);
}

// A figure without a value is "nan", never "-nan" (the sign a NaN of 0/0 carries).
TEST(CsvExport, GainFiguresWithoutAValueReadNan) {
  TData d(4, 50.0f);
  d.AddFrequency(100.0f, 1.0, 0.0, 0.0, 0.0);  // |S11| = 1, no transmission: K = 0/0
  d.AddFrequency(200.0f, std::complex<double>(0.0, 1.0), 0.0, 0.0, std::complex<double>(0.0, -1.0));
  d.CountFrequency = 2;
  const std::string text = GainCsvText(d);
  EXPECT_EQ(text.find("-nan"), std::string::npos) << text;
  const auto rows = ReadDelimited(text, ',');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1], "nan") << text;
  EXPECT_EQ(rows[2][1], "nan") << text;
}

// A long export goes out in pieces of about a megabyte: together they are
// the text made in one string, none of them holds the whole, and a sink that
// refuses stops the export at once.
TEST(CsvExport, LongExportsAreHandedOnInPieces) {
  TData d(4, 50.0f);
  for (int i = 0; i < 40000; ++i)
    d.AddFrequency(100.0f + 0.001f * i, {0.1 * std::cos(i), 0.1 * std::sin(i)}, {0.9, -0.01 * i}, {0.9, 0.02},
                   {-0.2, 0.3});
  d.CountFrequency = 40000;
  std::vector<unsigned> every(40000);
  for (unsigned i = 0; i < every.size(); ++i) every[i] = i;
  for (const unsigned view : {1u, 2u, 3u, 4u}) {
    std::vector<std::string> pieces;
    ASSERT_TRUE(WriteCsvText(d, view, [&](std::string_view bytes) {
      pieces.emplace_back(bytes);
      return true;
    }));
    const std::string whole = DelimitedText(d, view, every, ',');
    ASSERT_GT(whole.size(), std::size_t{3} << 20) << view;
    EXPECT_GE(pieces.size(), 3u) << view;
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_LT(piece.size(), std::size_t{5} << 19) << view;
      joined += piece;
    }
    EXPECT_EQ(joined, whole) << view;
  }
  int calls = 0;
  const auto refuse = [&](std::string_view) { return ++calls, false; };
  EXPECT_FALSE(WriteCsvText(d, 1, refuse));
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_FALSE(WriteGainCsvText(d, refuse));
  EXPECT_EQ(calls, 1);
  std::vector<std::string> gain;
  ASSERT_TRUE(WriteGainCsvText(d, [&](std::string_view bytes) { return gain.emplace_back(bytes), true; }));
  EXPECT_GE(gain.size(), 2u);
  std::string lines;
  for (const std::string& piece : gain) lines += piece;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 40001);
}
