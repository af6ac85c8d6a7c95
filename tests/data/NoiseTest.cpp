// Noise parameters of a two-port: read from both Touchstone versions, written
// back as read, judged by DataSetFault, carried through renormalisation and
// resampling, and dropped (with a note) where the result is another circuit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "calc/Cascade.h"
#include "calc/Renorm.h"
#include "calc/TimeDomainData.h"
#include "data/SkrfRead.h"
#include "files/CsvExport.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "support/TempDir.h"

namespace {

// Fixture folder under the source directory; the trailing slash lets each test append a bare file
// name.
const std::string kFixtures = std::string(KOLDRAN_SOURCE_DIR) + "/tests/data/fixtures/touchstone/";
constexpr double kPi = 3.14159265358979323846;

// Port count comes from the name's extension, so the default "n.s2p" decodes as a two-port. A
// failed decode is recorded as a non-fatal expectation carrying the loader's message, and Data is
// returned whatever it holds.
std::unique_ptr<TData> Decode(const std::string& text, const std::string& name = "n.s2p") {
  TLoadResult r = DecodeTouchstone(text, name, TouchstonePortsFromName(name));
  EXPECT_TRUE(r) << r.Message;
  return std::move(r.Data);
}

// std::to_chars without a format gives the shortest text that reads back as the same double, so
// every value written into a test file parses back bit for bit. 32 characters hold any such text.
std::string Shortest(double v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// The lines of `text` after its last S line: those with five numbers.
std::vector<std::string> FiveNumberLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    int n = 0;
    for (std::string w; words >> w;) ++n;
    // n == 5 is tested first, so line[0] is read only for a non-empty line. A two-port S line has
    // nine numbers, so only noise lines have five. Lines starting with '!', '[' or '#' are left
    // out, whatever their count.
    if (n == 5 && line[0] != '!' && line[0] != '[' && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// A two-port of three lines (100 … 300 MHz) with two noise lines.
TData NoisyTwoPort() {
  TData d(4, 50.0f);
  for (int i = 0; i < 3; ++i)
    d.AddFrequency(100.0f * (i + 1), {0.1 * i, -0.2}, {0.05, 0.01}, {2.0, -0.5 * i}, {0.3, 0.05});
  d.CountFrequency = 3;
  // Fields in the order frequency in hertz, NFmin in dB, |Γopt|, angle in degrees, Rn in ohms, as
  // the CSV test lists them. The 150 and 250 MHz points lie between S frequencies.
  d.Noise = {{150e6, 0.8, 0.5, 30.0, 12.5}, {250e6, 1.1, 0.4, 60.0, 15.0}};
  return d;
}

}  // namespace

TEST(NoiseParameters, ReadAsWrittenInBothVersions) {
  // Version 1: Rn normalised to R 50; version 2: Rn in ohms, Γopt at port 1's 50 ohms.
  const auto v1 = ReadTouchstoneFile(kFixtures + "v1_noise_on_s_lines.s2p");
  // The fixture has three noise lines. Version 1 stores Rn normalised to R 50, so 0.41 is kept as
  // 0.41 · 50 = 20.5 ohms.
  ASSERT_TRUE(v1) << v1.Message;
  const std::vector<TNoisePoint> want1 = {
      {2e9, 0.45, 0.72, 40.0, 0.41 * 50.0}, {4e9, 0.7, 0.64, 69.0, 0.38 * 50.0}, {18e9, 2.7, 0.46, -33.0, 0.4 * 50.0}};
  EXPECT_EQ(v1.Data->Noise, want1);
  EXPECT_EQ(v1.Data->CountFrequency, 3);
  // An empty string from DataSetFault means the data is consistent.
  EXPECT_EQ(DataSetFault(*v1.Data), "");

  const auto v2 = ReadTouchstoneFile(kFixtures + "v2_twoport_noise_refs.ts");
  ASSERT_TRUE(v2) << v2.Message;
  // Version 2 gives Rn already in ohms, so 19 and 20 are stored unchanged.
  const std::vector<TNoisePoint> want2 = {{4e9, 0.7, 0.64, 69.0, 19.0}, {18e9, 2.7, 0.46, -33.0, 20.0}};
  EXPECT_EQ(v2.Data->Noise, want2);

  // A one-port and a two-port without a noise block have none.
  EXPECT_TRUE(Decode("# MHz S RI R 50\n1 0.1 0\n2 0.2 0\n", "a.s1p")->Noise.empty());
  // A sample with S lines only, reached by climbing from the fixture folder to the shipped
  // samples.
  EXPECT_TRUE(ReadTouchstoneFile(kFixtures + "../../../../resources/samples/fet.s2p").Data->Noise.empty());
}

// scikit-rf reads the same file into a noise correlation matrix and derives
// NFmin, Γopt and Rn from it, at 50 ohms and renormalised to 75 ohms.
TEST(NoiseParameters, AgreeWithScikitRf) {
  if (SkrfMissing()) GTEST_SKIP() << "scikit-rf is not installed";
  const std::string path = kFixtures + "v1_noise_on_s_lines.s2p";
  // The empty string keeps the file's 50 ohms. "75" renormalises both this copy and the script's
  // result.
  for (const char* ohms : {"", "75"}) {
    SCOPED_TRACE(ohms);
    auto read = ReadTouchstoneFile(path);
    ASSERT_TRUE(read);
    TData& d = *read.Data;
    if (*ohms) {
      d.Rg = 75.0f;
      // Rg is set first, then FullRecalc is given the previous reference (50) so it converts from
      // that to the new one.
      FullRecalc(d, 50.0f);
    }
    // The path is quoted for the shell, and stderr joins stdout so a failing script's output
    // appears in the assertion message.
    const std::string command = std::string(kSkrfPython) + " " + KOLDRAN_SOURCE_DIR + "/tests/data/skrf_noise.py '" +
                                path + "' " + ohms + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose returns the child's exit status; anything but 0 fails with the whole output shown.
    ASSERT_EQ(::pclose(pipe), 0) << out;
    // The numbers follow a "values" marker line; adding 7 skips that word and its newline.
    std::istringstream in(out.substr(out.find("values\n") + 7));
    // One line of five numbers per stored noise point, in the same order. Γopt arrives as real and
    // imaginary parts, so the stored polar form is converted.
    for (const TNoisePoint& p : d.Noise) {
      double f, nf, re, im, rn;
      ASSERT_TRUE(in >> f >> nf >> re >> im >> rn) << out;
      const std::complex<double> gamma = std::polar(p.GammaMagnitude, p.GammaDegrees * kPi / 180.0);
      // Frequencies must match exactly; the derived values are allowed 1e-9.
      EXPECT_EQ(f, p.Frequency);
      EXPECT_NEAR(nf, p.NFminDb, 1e-9);
      EXPECT_NEAR(re, gamma.real(), 1e-9);
      EXPECT_NEAR(im, gamma.imag(), 1e-9);
      EXPECT_NEAR(rn, p.Rn, 1e-9);
    }
  }
}

TEST(NoiseParameters, MalformedBlocksAreRefusedWithTheirLine) {
  const std::string v1 = "# GHz S MA R 50\n2 .95 -26 3.57 157 .04 76 .66 -14\n4 .9 -50 3.2 140 .05 60 .62 -25\n";
  const std::string v2 = "[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                         "[Number of Frequencies] 2\n";
  const std::string net = "[Network Data]\n2 .95 -26 3.57 157 .04 76 .66 -14\n4 .9 -50 3.2 140 .05 60 .62 -25\n";
  struct {
    std::string text;
    const char* name;
    int line;
    const char* reason;
  } cases[] = {
      {v1 + "2 .5 .7 40 .4\n3 .5 .7 40\n", "a.s2p", 5, "в строке шумовых параметров 4 числа, а нужно 5"},
      {v1 + "2 .5 .7 40 .4\n3 .5 .7 40 .4 1 2 3 4\n", "a.s2p", 5, "9 чисел"},
      {v1 + "2 .5 .7 40 x\n", "a.s2p", 4, "число \"x\" в шумовых параметрах"},
      {v1 + "2 .5 .7 40 .4\n2 .6 .7 40 .4\n", "a.s2p", 5, "частота шумовых параметров \"2\" не выше предыдущей"},
      {v1 + "3 .5 .7 40 .4\n2 .6 .7 40 .4\n", "a.s2p", 5, "не выше предыдущей"},
      {v1 + "2 .5 1.01 40 .4\n", "a.s2p", 4, "модуль Γопт \"1.01\" вне пределов 0..1"},
      {v1 + "2 .5 -0.1 40 .4\n", "a.s2p", 4, "модуль Γопт \"-0.1\""},
      {v1 + "2 .5 .7 40 -.4\n", "a.s2p", 4, "отрицательное шумовое сопротивление Rn \"-.4\""},
      {v1 + "2 .5 .7 40 1e308\n", "a.s2p", 4, "вне допустимого диапазона"},
      {v2 + "[Number of Noise Frequencies] 2\n" + net + "[Noise Data]\n2 .5 .7 40 20\n[End]\n", "a.ts", 10,
       "[Number of Noise Frequencies] указано 2, а шумовых параметров в файле 1 частота"},
      {v2 + net + "[Noise Data]\n2 .5 .7 40 20\n1 .5 .7 40 20\n[End]\n", "a.ts", 11, "не выше предыдущей"},
      {"[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n"
       "2 .5 10\n[Noise Data]\n2 .5 .7 40 20\n[End]\n",
       "a.ts", 7, "шумовые параметры бывают только у четырехполюсника"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case must be refused, and its message must name both the line, as "строка N: ", and the
    // reason.
    const TLoadResult r = DecodeTouchstone(c.text, c.name, TouchstonePortsFromName(c.name));
    ASSERT_FALSE(r);
    EXPECT_NE(r.Message.find("строка " + std::to_string(c.line) + ": "), std::string::npos) << r.Message;
    EXPECT_NE(r.Message.find(c.reason), std::string::npos) << r.Message;
  }
  // What real files hold is taken: a small negative NFmin of a measurement,
  // |Γopt| = 1, Rn = 0, an angle beyond 180°, a noise band beyond the S band.
  const auto d = Decode(v1 + "2 -0.02 1 400 0\n9 .5 0 -270 .4\n");
  ASSERT_EQ(d->Noise.size(), 2u);
  EXPECT_EQ(d->Noise[0].NFminDb, -0.02);
  // The angle is stored as written, not folded into −180…180.
  EXPECT_EQ(d->Noise[0].GammaDegrees, 400.0);
  EXPECT_EQ(d->Noise[1].Frequency, 9e9);
  EXPECT_EQ(DataSetFault(*d), "");
}

TEST(NoiseParameters, DataSetFaultJudgesThem) {
  struct {
    void (*change)(TData&);
    const char* fault;  // empty: consistent
  } cases[] = {
      {[](TData&) {}, ""},
      {[](TData& d) { d.Noise[1].Frequency = d.Noise[0].Frequency; }, "строка 2: частота 150000000 Гц не выше"},
      {[](TData& d) { d.Noise[0].Frequency = -1.0; }, "строка 1: отрицательная частота"},
      {[](TData& d) { d.Noise[1].GammaMagnitude = 1.5; }, "строка 2: |Γопт| = 1.5 вне пределов"},
      {[](TData& d) { d.Noise[0].Rn = -2.0; }, "строка 1: отрицательное Rn = -2 Ом"},
      {[](TData& d) { d.Noise[1].NFminDb = NAN; }, "строка 2: не все числа конечны"},
      {[](TData& d) { d.Noise[0].GammaDegrees = INFINITY; }, "строка 1: не все числа конечны"},
      {[](TData& d) {
         // Turns the data into a one-port holding only S11 while the noise points remain.
         d.CountPlots = 1;
         for (int k = 1; k < 4; ++k) d.Matrix[k].clear();
       },
       "только у четырехполюсника"},
      {[](TData& d) { d.Noise[1].GammaMagnitude = 1.0; }, ""},
  };
  for (const auto& c : cases) {
    TData d = NoisyTwoPort();
    c.change(d);
    const std::string fault = DataSetFault(d);
    // An empty fault text marks a case that must pass.
    if (*c.fault == 0) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
  }
}

// Version 1 → 2 → 1 gives every noise value back as written: Rn goes through
// ohms and back to Rn/Rg, the frequency through hertz and back to MHz.
TEST(NoiseParameters, RoundTripThroughBothVersionsKeepsEveryValue) {
  const auto fixture = ReadTouchstoneFile(kFixtures + "v1_noise_on_s_lines.s2p");
  ASSERT_TRUE(fixture);
  // The writer keeps the file's MHz, so 2 GHz appears as 2000. Rn 0.41 at R 50 appears as 20.5
  // ohms.
  const std::string v2 = EncodeTouchstone(*fixture.Data, 2);
  EXPECT_NE(v2.find("[Number of Noise Frequencies] 3\n"), std::string::npos) << v2;
  EXPECT_NE(v2.find("[Noise Data]\n2000 0.45 0.72 40 20.5\n4000 0.7 0.64 69 19\n18000 2.7 0.46 -33 20\n[End]\n"),
            std::string::npos)
      << v2;
  // Back in version 1, Rn is divided by 50 again and shows 0.41, as in the fixture.
  const std::string v1 = EncodeTouchstone(*Decode(v2, "n.ts"), 1);
  EXPECT_EQ(FiveNumberLines(v1),
            (std::vector<std::string>{"2000 0.45 0.72 40 0.41", "4000 0.7 0.64 69 0.38", "18000 2.7 0.46 -33 0.4"}));

  // Frequencies of 1 to 15 digits in GHz, the other values of up to 17
  // digits, at references that do not divide evenly.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // References include 33.3f and 0.7f, where Rn/Rg and Rn·Rg do not come out even, so a lossy
  // conversion would show.
  for (float rg : {50.0f, 75.0f, 33.3f, 0.7f, 1234.5f}) {
    SCOPED_TRACE(rg);
    // One S line at 100 GHz. Noise frequencies rise by at most 0.301 GHz over 300 steps, so they
    // stay below about 90.3 GHz, and the first one is below the S line as version 1 requires.
    std::string text = "# GHz S RI R " + Shortest(rg) + "\n100 0.1 0 2 0 0.01 0 0.2 0\n";
    std::vector<std::string> frequencies;
    double f = 0.0;
    for (int i = 0; i < 300; ++i) {
      char ghz[40];
      // Each step adds between 0.001 and 0.301 GHz, so frequencies strictly rise.
      const double next = f + 0.3 * unit(random) + 1e-3;
      // Starts from 1 + i % 15 significant digits and adds digits until the text reads above the
      // previous frequency. For example, f = 0.5 and next = 0.5004 give "0.5" (not above), and so
      // on up to "0.5004". At 17 digits the text equals next, which is above f, so the loop always
      // ends.
      for (int digits = 1 + i % 15; digits <= 17; ++digits) {
        std::snprintf(ghz, sizeof ghz, "%.*g", digits, next);
        if (std::strtod(ghz, nullptr) > f) break;
      }
      // The frequency kept is the value the chosen text reads as, not next, so later texts are
      // compared with what the file says.
      f = std::strtod(ghz, nullptr);
      frequencies.push_back(ghz);
      // NFmin 0–5 dB, |Γopt| 0–1, angle −180…180°, and Rn 0–3 normalised, each as shortest text.
      text += std::string(ghz) + " " + Shortest(5 * unit(random)) + " " + Shortest(unit(random)) + " " +
              Shortest(360 * unit(random) - 180) + " " + Shortest(3 * unit(random)) + "\n";
    }
    const auto first = Decode(text);
    ASSERT_EQ(first->Noise.size(), 300u);
    const std::string v2 = EncodeTouchstone(*first, 2);
    // Version 1 → 2 → 1, decoded at each step. Points must then equal the first decode exactly.
    const auto back = Decode(EncodeTouchstone(*Decode(v2, "n.ts"), 1));
    ASSERT_EQ(back->Noise.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) EXPECT_EQ(back->Noise[i], first->Noise[i]) << frequencies[i];
    // The frequencies as written, in MHz: the decimal point moved.
    const std::vector<std::string> written = FiveNumberLines(EncodeTouchstone(*back, 1));
    ASSERT_EQ(written.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
      std::istringstream line(written[i]);
      std::string mhz;
      line >> mhz;
      // The GHz text's own exponent raised by 3, rounded once.
      const std::string& ghz = frequencies[i];
      // Multiplies the GHz text by 1000 by adding 3 to its exponent: "1.5" becomes "1.5e3" and
      // "1e-05" becomes "1e-2". strtod then rounds once, which is the value a correct MHz writer
      // must produce.
      const std::size_t e = ghz.find('e');
      const std::string thousand = e == std::string::npos
                                       ? ghz + "e3"
                                       : ghz.substr(0, e) + "e" + std::to_string(std::stoi(ghz.substr(e + 1)) + 3);
      EXPECT_EQ(std::strtod(mhz.c_str(), nullptr), std::strtod(thousand.c_str(), nullptr))
          << frequencies[i] << " GHz written " << mhz << " MHz";
      // The MHz text may be at most four characters longer than the GHz text it came from.
      EXPECT_LE(mhz.size(), frequencies[i].size() + 4) << mhz;
    }
  }
}

// Γopt' = (Zopt − R')/(Zopt + R') with Zopt = R(1 + Γopt)/(1 − Γopt), worked by hand:
// 0.5∠0° at 50 Ω: Zopt = 150 Ω, at 75 Ω Γ' = 75/225 = 1/3.
// 0.6∠90° at 50 Ω: Zopt = 50(1 + 0.6j)/(1 − 0.6j) = (32 + 60j)/1.36 Ω,
// at 25 Ω Γ' = (−2 + 60j)/(66 + 60j) = (17 + 20j)/39.
TEST(NoiseParameters, RenormalisationWorkedByHand) {
  struct {
    double magnitude, degrees;
    float to;
    std::complex<double> want;
  } cases[] = {
      {0.5, 0.0, 75.0f, {1.0 / 3.0, 0.0}},
      {0.6, 90.0, 25.0f, {17.0 / 39.0, 20.0 / 39.0}},
      {0.0, 0.0, 75.0f, {-0.2, 0.0}},  // Zopt = 50 Ω: (50 − 75)/(50 + 75)
      {1.0, 180.0, 75.0f, {-1.0, 0.0}},  // a short stays a short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    TData d = NoisyTwoPort();
    d.Noise[0].GammaMagnitude = c.magnitude;
    d.Noise[0].GammaDegrees = c.degrees;
    // Copy kept so that the values which must not change can be compared afterwards.
    const TData before = d;
    d.Rg = c.to;
    // FullRecalc receives the old reference (50) after Rg already holds the new one.
    FullRecalc(d, 50.0f);
    const TNoisePoint& p = d.Noise[0];
    const std::complex<double> got = std::polar(p.GammaMagnitude, p.GammaDegrees * kPi / 180.0);
    EXPECT_NEAR(got.real(), c.want.real(), 1e-14);
    EXPECT_NEAR(got.imag(), c.want.imag(), 1e-14);
    EXPECT_NEAR(p.GammaMagnitude, std::abs(c.want), 1e-14);
    // NFmin and Rn in ohms do not change; the frequency neither.
    EXPECT_EQ(p.NFminDb, before.Noise[0].NFminDb);
    EXPECT_EQ(p.Rn, before.Noise[0].Rn);
    EXPECT_EQ(p.Frequency, before.Noise[0].Frequency);
    EXPECT_EQ(DataSetFault(d), "");
    // Back to 50 Ω gives the first Γopt.
    d.Rg = 50.0f;
    // The way back passes c.to as the old reference. The result must return to the first Γopt
    // within 1e-14.
    FullRecalc(d, c.to);
    const std::complex<double> again = std::polar(d.Noise[0].GammaMagnitude, d.Noise[0].GammaDegrees * kPi / 180.0);
    EXPECT_NEAR(std::abs(again - std::polar(c.magnitude, c.degrees * kPi / 180.0)), 0.0, 1e-14);
  }
  // Rn normalised follows the reference: 12.5 Ω is 0.5 at 25 Ω.
  TData d = NoisyTwoPort();
  d.Rg = 25.0f;
  FullRecalc(d, 50.0f);
  // The first noise line is the 150 MHz point. Version 1 writes Rn normalised, so 12.5 Ω at 25 Ω
  // gives 0.5.
  std::istringstream line(FiveNumberLines(EncodeTouchstone(d, 1)).front());
  double f, nf, mag, deg, rn;
  line >> f >> nf >> mag >> deg >> rn;
  EXPECT_EQ(rn, 0.5);
  EXPECT_EQ(f, 150.0);
}

// Each file is saved and loaded again. Noise must survive exactly when kept is true, and a note
// must explain a drop.
TEST(NoiseParameters, FilesWithoutPlaceForThemSaySo) {
  TTempDir dir;
  const TData noisy = NoisyTwoPort();
  struct {
    std::string name;
    TData data;
    bool kept;
    const char* note;  // empty: none
  } cases[] = {
      {"a.s2p", noisy, true, ""},
      {"a.ts", noisy, true, ""},
      {"a.dev", noisy, false, "в файле \".dev\" для них нет места"},
      // Version 1 knows the block only by a frequency below the last S line.
      {"b.s2p", [&] { TData d = noisy; d.Noise[0].Frequency = 300e6; d.Noise[1].Frequency = 400e6; return d; }(), false,
       "должны начинаться с частоты ниже последней"},
      {"b.ts", [&] { TData d = noisy; d.Noise[0].Frequency = 300e6; d.Noise[1].Frequency = 400e6; return d; }(), true,
       ""},
      {"c.dev", [&] { TData d = noisy; d.Noise.clear(); return d; }(), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    const TSaveResult saved = SaveDataFile(c.data, path);
    ASSERT_TRUE(saved) << saved.Message;
    if (*c.note == 0) {
      EXPECT_EQ(saved.Note, "");
    } else {
      EXPECT_NE(saved.Note.find(c.note), std::string::npos) << saved.Note;
      // rfind from position 0 returns 0 only when the note begins with that phrase.
      EXPECT_EQ(saved.Note.rfind("Шумовые параметры отброшены", 0), 0u) << saved.Note;
    }
    const TLoadResult read = LoadDataFile(path);
    ASSERT_TRUE(read) << read.Message;
    EXPECT_EQ(read.Data->Noise, c.kept ? c.data.Noise : std::vector<TNoisePoint>{});
  }
}

TEST(NoiseParameters, OperationsThatMakeAnotherCircuitDropThem) {
  const TData noisy = NoisyTwoPort();
  TData plain = noisy;
  plain.Noise.clear();
  struct {
    const char* what;
    // Every operation runs while the array is built; the loop only checks the results.
    TNetworkResult result;
    bool kept;
  } cases[] = {
      {"cascade", CascadeData(noisy, plain, "p"), false},
      {"cascade, the operand noisy", CascadeData(plain, noisy, "n"), false},
      {"de-embedding at the input", DeembedInData(noisy, plain, "p"), false},
      {"de-embedding at the output", DeembedOutData(noisy, plain, "p"), false},
      {"ports swapped", FlipData(noisy), false},
      {"resampled", ResampleData(noisy, {100e6, 150e6, 300e6}, "n"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.result) << c.result.Reason;
    EXPECT_EQ(c.result.Data->Noise, c.kept ? noisy.Noise : std::vector<TNoisePoint>{});
    EXPECT_EQ(c.result.Note, c.kept ? "" : NoiseDroppedNote());
  }
  // Cascading two noiseless networks adds no note.
  EXPECT_EQ(CascadeData(plain, plain, "p").Note, "");
  // Gating replaces S11 with the gated element: another circuit too.
  TData gated = noisy;
  TGate gate;
  gate.Start = -1e-9;
  gate.Stop = 1e-9;
  // A gate from −1 ns to 1 ns on element 0, S11. An empty returned string means it succeeded.
  ASSERT_EQ(GateElement(gated, 0, TTimeOptions{}, gate), "");
  EXPECT_TRUE(gated.Noise.empty());
}

TEST(NoiseParameters, CsvGivesThemAsStored) {
  const auto read = ReadTouchstoneFile(kFixtures + "v1_noise_on_s_lines.s2p");
  ASSERT_TRUE(read);
  // Frequency in MHz, and Rn in ohms: 0.41 normalised at R 50 is 20.5.
  EXPECT_EQ(NoiseCsvText(*read.Data),
            "f [MHz],NFmin [dB],|Gamma opt|,arg Gamma opt [deg],Rn [Ohm]\n"
            "2000,0.45,0.72,40,20.5\n"
            "4000,0.7,0.64,69,19\n"
            "18000,2.7,0.46,-33,20\n");
  TTempDir dir;
  TData plain = NoisyTwoPort();
  plain.Noise.clear();
  // A CSV of noise parameters is refused when the data has none.
  const TSaveResult refused = WriteNoiseCsvFile(plain, dir / "n.csv");
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.Message.find("в данных нет шумовых параметров"), std::string::npos);
}
