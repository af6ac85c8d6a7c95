// Touchstone reading, writing and the format choice of the loader.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "calc/Conversions.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "data/SkrfRead.h"
#include "support/PrivateDevices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Built from the source directory at compile time, so the example files are read where they sit in
// the source tree.
const std::string kFixtures = std::string(KOLDRAN_SOURCE_DIR) + "/tests/data/fixtures/touchstone/";

// Turns a magnitude and an angle in degrees into a Complex, as an MA pair states it; Deg(0.5, 30)
// is about 0.4330127 + 0.25j, the RI pair used for the same value further down.
Complex Deg(double magnitude, double degrees) {
  return std::polar(magnitude, degrees * 3.14159265358979323846 / 180.0);
}

// Real and imaginary parts are checked apart, each against the same absolute tolerance, and `what`
// names the value in any failure.
void ExpectNear(Complex got, Complex want, double tol, const std::string& what) {
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

// Gathers the four element lists at frequency i in storage order 11, 12, 21, 22 (Matrix[1] holds
// S12 and Matrix[2] holds S21 in the checks below), the order in which the conversions here
// receive them.
Matrix2 Stored(const TData& d, unsigned i) { return {d.S(0, i), d.S(1, i), d.S(2, i), d.S(3, i)}; }

// The port count comes from the name, so every call that gives no name parses "test.s2p" as a
// two-port.
TLoadResult Parse(const std::string& text, const std::string& name = "test.s2p") {
  return DecodeTouchstone(text, name, TouchstonePortsFromName(name));
}

// A scratch directory removed at the end of the test.
void WriteText(const std::string& path, const std::string& bytes) {
  // Binary mode keeps "\r\n", lone CRs, byte order marks and 0x1A bytes exactly as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---------------------------------------------------------------------------
// The format's own examples.

TEST(TouchstoneExamples, OnePortSingleFrequency) {
  // One of the format's own examples: a one-port at a single frequency.
  auto r = ReadTouchstoneFile(kFixtures + "v1_oneport_s_single.s1p");
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(r.Data->CountPlots, 1);
  EXPECT_EQ(r.Data->CountFrequency, 1);
  EXPECT_EQ(r.Data->Rg, 50.0f);
  EXPECT_EQ(r.Data->Mhz(0), 2.0f);
  ExpectNear(r.Data->S(0, 0), Deg(0.894, -12.136), 1e-6, "S11");
  // A one-port fills only list 0; lists 1 to 3 stay empty rather than holding zeros.
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(r.Data->Matrix[k].empty());
}

// Version 1 keeps Z normalised to R 75; version 2 writes ohms with [Reference]
// 20. Both files describe the same impedances.
TEST(TouchstoneExamples, OnePortZNormalisedAndNot) {
  // Normalised impedances of the five lines; times 75 they are the ohms that both files describe.
  const double mag[5] = {0.99, 0.80, 0.707, 0.40, 0.01};
  const double ang[5] = {-4, -22, -45, -62, -89};
  struct {
    const char* file;
    float rg;
  } cases[] = {{"v1_oneport_z.s1p", 75.0f}, {"v2_oneport_z.ts", 20.0f}};
  for (const auto& c : cases) {
    auto r = ReadTouchstoneFile(kFixtures + c.file);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(r.Data->CountPlots, 1) << c.file;
    // The version 1 file keeps its R of 75 and the version 2 file its [Reference] of 20, so the
    // same ohms sit on different S values.
    EXPECT_EQ(r.Data->Rg, c.rg) << c.file;
    ASSERT_EQ(r.Data->CountFrequency, 5) << c.file;
    for (unsigned i = 0; i < 5; ++i) {
      // Line i is at 100·(i + 1) MHz: 100, 200 and so on up to 500.
      EXPECT_EQ(r.Data->Mhz(i), 100.0f * (i + 1)) << c.file;
      // S is turned back into ohms at the set's own Rg, so the check does not depend on which
      // reference the file used; the tolerance is 1e-4·75 = 0.0075 ohm.
      const Complex z = SToZ1(r.Data->S(0, i), r.Data->Rg);
      ExpectNear(z, Deg(mag[i] * 75.0, ang[i]), 1e-4 * 75.0, std::string(c.file) + " Z line " + std::to_string(i));
    }
  }
}

TEST(TouchstoneExamples, TwoPortRealImaginary) {
  auto r = ReadTouchstoneFile(kFixtures + "v1_twoport_s_ri.s2p");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  EXPECT_EQ(d.CountPlots, 4);
  ASSERT_EQ(d.CountFrequency, 3);
  EXPECT_EQ(d.Mhz(0), 1000.0f);
  EXPECT_EQ(d.Mhz(2), 10000.0f);
  // RI values are taken as written, to the bit.
  EXPECT_EQ(d.Matrix[0][1], (TComplexPoint{0.3517, -0.3054}));
  // The file's second pair lands in list 2 because version 1 writes S21 before S12.
  EXPECT_EQ(d.Matrix[2][1], (TComplexPoint{-0.0096, -0.0298}));  // S21
  EXPECT_EQ(d.Matrix[1][2], (TComplexPoint{-0.0134, 0.0379}));   // S12
  EXPECT_EQ(d.Matrix[3][2], (TComplexPoint{0.3419, 0.3336}));
}

// The noise parameters after the network data leave S alone; the order is
// S11 S21 S12 S22, told apart here by the gain 3.57 of S21.
TEST(TouchstoneExamples, TwoPortWithNoiseData) {
  // S parameters at two frequencies followed by noise lines; only the two network lines may become
  // data.
  auto r = ReadTouchstoneFile(kFixtures + "v1_twoport_noise.s2p");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  EXPECT_EQ(d.Rg, 50.0f);
  ASSERT_EQ(d.CountFrequency, 2);
  EXPECT_EQ(d.Mhz(0), 2000.0f);
  EXPECT_EQ(d.Mhz(1), 22000.0f);
  ExpectNear(d.S(0, 0), Deg(0.95, -26), 1e-6, "S11");
  // S21 has magnitude 3.57 against 0.04 for S12, so swapping lists 1 and 2 would miss by far more
  // than the tolerance.
  ExpectNear(d.S(2, 0), Deg(3.57, 157), 1e-6, "S21");
  ExpectNear(d.S(1, 0), Deg(0.04, 76), 1e-6, "S12");
  ExpectNear(d.S(3, 1), Deg(0.56, -85), 1e-6, "S22");
}

// Independent route for per-port real references: Z = F (I + S)(I − S)⁻¹ F
// with F = diag(√R1, √R2), then S at R1 for both ports.
Matrix2 RenormaliseThroughZ(const Matrix2& s, double r1, double r2) {
  // A = I − S, written out element by element in storage order (s[1] is S12, s[2] is S21).
  const Complex a11 = 1.0 - s[0], a12 = -s[1], a21 = -s[2], a22 = 1.0 - s[3];
  // For a matched through line (S11 = S22 = 0, S12 = S21 = 1) this determinant is 1 − 1 = 0, which
  // is why TouchstoneText checks that case by hand rather than through this route.
  const Complex det = a11 * a22 - a12 * a21;
  // The inverse of a 2×2 matrix by its adjugate: swap the diagonal, negate the off-diagonal and
  // divide by det.
  const Complex i11 = a22 / det, i12 = -a12 / det, i21 = -a21 / det, i22 = a11 / det;
  const Complex p11 = 1.0 + s[0], p12 = s[1], p21 = s[2], p22 = 1.0 + s[3];
  // Q = (I + S)·A⁻¹, the normalised impedance matrix, each entry a row-by-column sum.
  const Complex q11 = p11 * i11 + p12 * i21, q12 = p11 * i12 + p12 * i22;
  const Complex q21 = p21 * i11 + p22 * i21, q22 = p21 * i12 + p22 * i22;
  const double f1 = std::sqrt(r1), f2 = std::sqrt(r2);
  // Each entry is scaled by √Ri·√Rj: with 50 and 25 ohms, Z11 gets 50, Z12 and Z21 get √1250 ≈
  // 35.36, and Z22 gets 25.
  const Matrix2 z{q11 * f1 * f1, q12 * f1 * f2, q21 * f2 * f1, q22 * f2 * f2};
  Matrix2 out{};
  // Back to S with r1 as the reference of both ports; if ZToS2 reports failure the test fails and
  // the zero matrix is returned.
  EXPECT_TRUE(ZToS2(z, r1, out));
  return out;
}

TEST(TouchstoneExamples, TwoPortPerPortReferencesAndNoise) {
  auto r = ReadTouchstoneFile(kFixtures + "v2_twoport_noise_refs.ts");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  EXPECT_EQ(d.Rg, 50.0f);
  ASSERT_EQ(d.CountFrequency, 2);
  // File values at the first frequency in storage order: (.04, 76) is S12 and (3.57, 157) is S21.
  const Matrix2 file0{Deg(.95, -26), Deg(.04, 76), Deg(3.57, 157), Deg(.66, -14)};
  // The expected values come from the independent Z route, not from the reader's own
  // renormalisation, and are checked to 2e-6.
  const Matrix2 want = RenormaliseThroughZ(file0, 50.0, 25.0);
  for (int k = 0; k < 4; ++k) ExpectNear(d.S(k, 0), want[k], 2e-6, "element " + std::to_string(k));
  // Port 2's reflection moved: the file's S22 is measured against 25 ohms.
  EXPECT_GT(std::abs(d.S(3, 0) - file0[3]), 0.1);
}

// Files the data set cannot hold, from the same examples.
TEST(TouchstoneExamples, Refused) {
  // Each refusal must carry the quoted path, the line of the file at fault and the reason.
  struct {
    const char* file;
    int line;
    const char* reason;
  } cases[] = {
      {"v1_twoport_h.s2p", 2, "параметры H не поддерживаются"},
      {"v2_twoport_h.ts", 3, "параметры H не поддерживаются"},
      {"v2_fourport_reference_lines.ts", 7, "портов 4"},
      {"v1_fourport.s4p", 3, "о 4 портах"},
  };
  for (const auto& c : cases) {
    const std::string path = kFixtures + c.file;
    auto r = LoadDataFile(path);
    EXPECT_FALSE(r) << c.file;
    // A refusal hands back no data set at all, not an empty one.
    EXPECT_EQ(r.Data, nullptr);
    EXPECT_THAT(r.Message, HasSubstr("\"" + path + "\"")) << c.file;
    EXPECT_THAT(r.Message, HasSubstr("строка " + std::to_string(c.line) + ":")) << c.file;
    EXPECT_THAT(r.Message, HasSubstr(c.reason)) << c.file;
  }
}

// ---------------------------------------------------------------------------
// Option line: units, formats, parameters, defaults.

TEST(TouchstoneOptions, FrequencyUnits) {
  // Each case gives a unit word, a frequency and the MHz it must become: 2500 kHz is 2.5 MHz, 1e-3
  // "GHZ" is 1 MHz, and with no unit 1.5 reads as 1500 MHz.
  struct {
    const char* unit;
    const char* value;
    float mhz;
  } cases[] = {
      {"Hz", "1500000", 1.5f}, {"kHz", "2500", 2.5f}, {"MHz", "0.1", 0.1f}, {"GHz", "2.4", 2400.0f},
      {"hz", "123456789", 123.456789f}, {"GHZ", "1e-3", 1.0f}, {"", "1.5", 1500.0f},  // GHz by default
  };
  for (const auto& c : cases) {
    auto r = Parse(std::string("# ") + c.unit + " S RI R 50\n" + c.value + " 0.5 0\n", "u.s1p");
    ASSERT_TRUE(r) << c.unit << ": " << r.Message;
    // EXPECT_FLOAT_EQ allows a few units in the last place, since 123456789 Hz has no exact float
    // in MHz.
    EXPECT_FLOAT_EQ(r.Data->Mhz(0), c.mhz) << c.unit;
  }
}

// RI, MA and DB must give the same complex value; in DB, −6.0206 is 10^(−6.0206/20) = 0.5 in
// magnitude.
TEST(TouchstoneOptions, ValueFormats) {
  // Each line is S = 0.5·e^{j·30°} (or the exact values for RI).
  struct {
    const char* option;
    const char* values;
    Complex want;
  } cases[] = {
      {"RI", "0.4330127 0.25", {0.4330127, 0.25}},
      {"MA", "0.5 30", Deg(0.5, 30)},
      {"DB", "-6.0205999132796239 30", Deg(0.5, 30)},
      {"MA", "0.5 90", {0.0, 0.5}},    // quadrant angles come out exact
      {"MA", "2 -180", {-2.0, 0.0}},
      {"DB", "0 270", {0.0, -1.0}},
      {"ma", "0.5 30", Deg(0.5, 30)},  // case does not matter
      {"", "0.5 30", Deg(0.5, 30)},    // MA by default
  };
  for (const auto& c : cases) {
    auto r = Parse(std::string("# MHz S ") + c.option + " R 50\n10 " + c.values + "\n", "f.s1p");
    ASSERT_TRUE(r) << c.option << ": " << r.Message;
    ExpectNear(r.Data->S(0, 0), c.want, 1e-7, std::string(c.option) + " " + c.values);
  }
  // Checked to the bit: a plain cosine of π/2 is about 6e-17 rather than zero, so 90 degrees must
  // still give a real part of exactly 0.
  auto exact = Parse("# MHz S MA R 50\n10 0.5 90\n", "f.s1p");
  EXPECT_EQ(exact.Data->Matrix[0][0], (TComplexPoint{0.0, 0.5}));
}

TEST(TouchstoneOptions, DefaultsAndReference) {
  // A bare "#" takes every default, R 50 and GHz, so a frequency of 1 is 1000 MHz.
  auto r = Parse("#\n1 0.5 0\n", "d.s1p");
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(r.Data->Rg, 50.0f);
  EXPECT_EQ(r.Data->Mhz(0), 1000.0f);
  // Order of the option words is free; R takes any positive value.
  auto s = Parse("# R 75.5 ri mhz s\n1 0.5 0\n", "d.s1p");
  ASSERT_TRUE(s) << s.Message;
  EXPECT_EQ(s.Data->Rg, 75.5f);
  // The lower-case "ri" is honoured: "0.5 0" is stored as exactly 0.5 + 0j.
  EXPECT_EQ(s.Data->Matrix[0][0], (TComplexPoint{0.5, 0.0}));
  // Only the first option line of a version 1 file counts.
  auto t = Parse("# MHz S RI R 60\n# GHz S MA R 10\n1 0.5 0\n", "d.s1p");
  ASSERT_TRUE(t) << t.Message;
  EXPECT_EQ(t.Data->Rg, 60.0f);
  EXPECT_EQ(t.Data->Mhz(0), 1.0f);
}

// Z and Y in both versions, one-port and two-port: the S read back gives the
// file's Z (or Y) again through the program's own S-to-Z and S-to-Y.
TEST(TouchstoneOptions, ImpedanceAndAdmittance) {
  // Z in ohms in storage order 11, 12, 21, 22, with unequal off-diagonal terms so that a swap of
  // S12 and S21 would show.
  const Matrix2 z{Complex(30.0, 10.0), Complex(5.0, -2.0), Complex(7.0, 1.0), Complex(60.0, -20.0)};  // ohms
  // R 25 is stated on every option line, and each result must also carry Rg 25.
  const double r = 25.0;
  struct {
    const char* param;
    int version;
    int ports;
  } cases[] = {{"Z", 1, 1}, {"Y", 1, 1}, {"Z", 2, 1}, {"Y", 2, 1}, {"Z", 1, 2}, {"Y", 1, 2}, {"Z", 2, 2}, {"Y", 2, 2}};
  for (const auto& c : cases) {
    const bool isZ = c.param[0] == 'Z';
    // The values the file holds, in the file order 11 21 12 22.
    Matrix2 m = z;
    if (!isZ) {
      if (c.ports == 1) {
        m[0] = 1.0 / z[0];
      } else {
        // Y = Z⁻¹ by the adjugate over the determinant.
        const Complex det = z[0] * z[3] - z[1] * z[2];
        m = {z[3] / det, -z[1] / det, -z[2] / det, z[0] / det};
      }
    }
    Matrix2 written = m;
    if (c.version == 1)  // normalised to R
      for (auto& e : written) e = isZ ? e / r : e * r;
    // Version 2 is told 21_12, so its file order 11 21 12 22 is the same as version 1's.
    std::string text = c.version == 2 ? "[Version] 2.0\n# MHz " + std::string(c.param) + " RI R 25\n[Number of Ports] " +
                                            std::to_string(c.ports) + "\n" +
                                            (c.ports == 2 ? "[Two-Port Data Order] 21_12\n" : "") +
                                            "[Number of Frequencies] 1\n[Network Data]\n"
                                      : "# MHz " + std::string(c.param) + " RI R 25\n";
    text += "100";
    // Storage index for each file position: the file order 11, 21, 12, 22 is storage 0, 2, 1, 3.
    const int order[4] = {0, 2, 1, 3};
    for (int e = 0; e < (c.ports == 2 ? 4 : 1); ++e) {
      char buf[80];
      // %.17g prints a double with enough digits to read back as the same value.
      std::snprintf(buf, sizeof buf, " %.17g %.17g", written[order[e]].real(), written[order[e]].imag());
      text += buf;
    }
    text += c.version == 2 ? "\n[End]\n" : "\n";
    const std::string what = std::string(c.param) + " v" + std::to_string(c.version) + " ports " + std::to_string(c.ports);
    auto res = Parse(text, c.ports == 2 ? "p.s2p" : "p.s1p");
    ASSERT_TRUE(res) << what << ": " << res.Message;
    EXPECT_EQ(res.Data->Rg, 25.0f);
    if (c.ports == 1) {
      const Complex back = isZ ? SToZ1(res.Data->S(0, 0), r) : SToY1(res.Data->S(0, 0), r);
      // The tolerance is 1e-5 of the expected magnitude, since Y values here are near 1/30 and Z
      // values near 30.
      ExpectNear(back, m[0], std::abs(m[0]) * 1e-5, what);
    } else {
      const Matrix2 back = isZ ? SToZ2(Stored(*res.Data, 0), r) : SToY2(Stored(*res.Data, 0), r);
      // All four elements share the scale of the first, so each is checked against a bound set by
      // the diagonal term.
      for (int k = 0; k < 4; ++k) ExpectNear(back[k], m[k], std::abs(m[0]) * 1e-5, what + " element " + std::to_string(k));
    }
  }
}

// ---------------------------------------------------------------------------
// Layout of the text.

TEST(TouchstoneText, CommentsBlankLinesWrappingAndLineEnds) {
  // Reference text: one set per line and plain LF line ends.
  const std::string plain = "# MHz S RI R 50\n1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n2 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8\n";
  // The same two sets with CRLF, comments, blank lines, tabs, a lower-case option line, a set
  // split over three lines and no final line end.
  const std::string messy =
      "! header comment\r\n"
      "\r\n"
      "   # mhz s ri r 50   ! comment after the options\r\n"
      "! comment between lines\r\n"
      "\t1 0.1 0.2 0.3 0.4   ! a set wrapped over three lines\r\n"
      "   0.5 0.6\r\n"
      "\r\n"
      "   0.7 0.8\r\n"
      "2\t1.1 1.2 1.3 1.4 1.5 1.6 1.7 +1.8";  // no final line end
  std::string crOnly = plain;
  // A third form with lone CR line ends throughout.
  for (char& c : crOnly)
    if (c == '\n') c = '\r';
  auto a = Parse(plain), b = Parse(messy), c = Parse(crOnly);
  ASSERT_TRUE(a) << a.Message;
  ASSERT_TRUE(b) << b.Message;
  ASSERT_TRUE(c) << c.Message;
  // Comparing the encoded .dev records checks every value and frequency to the bit, not only the
  // counts.
  EXPECT_EQ(EncodeDataFile(*a.Data), EncodeDataFile(*b.Data));
  EXPECT_EQ(EncodeDataFile(*a.Data), EncodeDataFile(*c.Data));
  // Line numbers count lone CRs as line ends too.
  auto bad = Parse("# MHz S RI R 50\r1 0 0 0 0 0 0 0 0\r2 0 0 0 0 0 x 0 0\r");
  EXPECT_THAT(bad.Message, HasSubstr("строка 3: число \"x\""));
}

TEST(TouchstoneText, TwoPortDataOrders) {
  const std::string head = "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n";
  // The four pairs carry 11, 22, 33 and 44 as real parts, so each list's source can be read from
  // its value.
  const std::string tail = "[Number of Frequencies] 1\n[Network Data]\n1 11 0 22 0 33 0 44 0\n[End]\n";
  struct {
    std::string order;
    float s12, s21;
  } cases[] = {{"[Two-Port Data Order] 12_21\n", 22, 33}, {"[Two-Port Data Order] 21_12\n", 33, 22}};
  for (const auto& c : cases) {
    auto r = Parse(head + c.order + tail);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(r.Data->Matrix[0][0].real(), 11.0f);
    // With 12_21 the second pair (22) is S12 and goes to list 1; with 21_12 it is S21, so lists 1
    // and 2 swap.
    EXPECT_EQ(r.Data->Matrix[1][0].real(), c.s12) << c.order;
    EXPECT_EQ(r.Data->Matrix[2][0].real(), c.s21) << c.order;
    EXPECT_EQ(r.Data->Matrix[3][0].real(), 44.0f);
  }
  // Version 1 is always S11 S21 S12 S22.
  auto v1 = Parse("# MHz S RI R 50\n1 11 0 22 0 33 0 44 0\n");
  ASSERT_TRUE(v1) << v1.Message;
  // Version 1 puts the second pair (22) in list 2 as S21.
  EXPECT_EQ(v1.Data->Matrix[1][0].real(), 33.0f);
  EXPECT_EQ(v1.Data->Matrix[2][0].real(), 22.0f);
  // Lower and upper halves of a symmetric matrix.
  for (const char* format : {"Lower", "Upper"}) {
    // Lower and Upper carry three pairs, 11, the off-diagonal term and 22; the off-diagonal 22
    // must fill both S12 and S21, and the last pair, 44, becomes S22.
    auto h = Parse(head + "[Two-Port Data Order] 12_21\n[Matrix Format] " + format +
                   "\n[Number of Frequencies] 1\n[Network Data]\n1 11 0 22 0 44 0\n[End]\n");
    ASSERT_TRUE(h) << format << ": " << h.Message;
    EXPECT_EQ(h.Data->Matrix[1][0].real(), 22.0f) << format;
    EXPECT_EQ(h.Data->Matrix[2][0].real(), 22.0f) << format;
    EXPECT_EQ(h.Data->Matrix[3][0].real(), 44.0f) << format;
  }
}

TEST(TouchstoneText, VersionTwoReferences) {
  // [Reference] continued on the next line; a matched through line between
  // 50 and 25 ohm ports has no Z matrix but still renormalises.
  auto r = Parse(
      "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Reference]\n 50\n 25\n"
      "[Number of Frequencies] 1\n[Network Data]\n1 0 0 1 0 1 0 0 0\n[End]\n");
  ASSERT_TRUE(r) << r.Message;
  // With unequal references the set keeps port 1's 50 ohms as Rg.
  EXPECT_EQ(r.Data->Rg, 50.0f);
  // The file describes a matched 50:25 step (an ideal transformer). Seen from
  // 50 ohms on both sides, port 2 looks into 25 ohms: S22 = (25 − 50)/(25 + 50);
  // port 1 looks into 2·50 = 100 ohms: S11 = (100 − 50)/(100 + 50).
  ExpectNear(r.Data->S(3, 0), {-1.0 / 3.0, 0.0}, 1e-7, "S22");
  ExpectNear(r.Data->S(0, 0), {1.0 / 3.0, 0.0}, 1e-7, "S11");
  // Equal references: values pass through untouched, to the bit.
  auto same = Parse(
      "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Reference] 75 75\n"
      "[Number of Frequencies] 1\n[Network Data]\n1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n[End]\n");
  ASSERT_TRUE(same) << same.Message;
  EXPECT_EQ(same.Data->Rg, 75.0f);
  // Equal references leave the values as written, to the bit: the last pair, 0.7 0.8, is S22 in
  // list 3.
  EXPECT_EQ(same.Data->Matrix[3][0], (TComplexPoint{0.7, 0.8}));
  // One port: [Reference] overrides the option line's R.
  auto one = Parse("[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Reference] 42\n"
                   "[Number of Frequencies] 1\n[Network Data]\n1 0.5 0\n[End]\n");
  ASSERT_TRUE(one) << one.Message;
  // [Reference] 42 takes the place of the option line's R 50.
  EXPECT_EQ(one.Data->Rg, 42.0f);
  EXPECT_EQ(one.Data->Matrix[0][0], (TComplexPoint{0.5, 0.0}));
}

// ---------------------------------------------------------------------------
// Refusals: each names the file, the line and the reason, and gives no data.

TEST(TouchstoneRefusals, Messages) {
  const std::string v2 = "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n";
  // Each case gives the file name (which sets the port count), the text, the line to be named or
  // 0, and a fragment of the reason; 1e39 lies past the largest float, about 3.4e38, and gets its
  // own reason apart from 1e999, which no double holds.
  struct {
    const char* name;
    std::string text;
    int line;  // 0: no line named
    const char* reason;
  } cases[] = {
      {"g.s2p", "# MHz G RI R 50\n1 0 0 0 0 0 0 0 0\n", 1, "параметры G не поддерживаются"},
      {"p.s2p", "# MHz S XX R 50\n", 1, "непонятное слово \"XX\""},
      {"r.s1p", "# MHz S RI R\n", 1, "после \"R\" нет опорного"},
      {"r.s1p", "# MHz S RI R 0\n1 0 0\n", 1, "должно быть положительным"},
      {"r.s1p", "# MHz S RI R -50\n1 0 0\n", 1, "должно быть положительным"},
      {"r.s1p", "# MHz S RI R 50+j10\n1 0 0\n", 1, "комплексное опорное сопротивление"},
      {"r.s1p", "# MHz S RI R 50 j10\n1 0 0\n", 1, "комплексное опорное сопротивление"},
      {"r.ts", v2 + "[Reference] 50+5j\n", 4, "комплексное опорное сопротивление"},
      {"n.s1p", "# MHz S RI R 50\n1 0.5 0\n2 0.5 O.1\n", 3, "число \"O.1\" записано неверно"},
      {"n.s1p", "# MHz S RI R 50\n1 0.5 +-1\n", 2, "число \"+-1\" записано неверно"},
      {"n.s1p", "# MHz S MA R 50\n1 0.5 1..5\n", 2, "число \"1..5\" записано неверно"},
      {"n.s1p", "# MHz S RI R 50\n1 0.5 nan\n", 2, "число \"nan\" записано неверно"},
      {"n.s1p", "# MHz S RI R 50\n1 0.5 1e999\n", 2, "число \"1e999\" записано неверно"},
      {"n.s1p", "# MHz S RI R 50\n1 0.5 1e39\n", 2, "вне диапазона чисел одинарной точности"},
      {"f.s1p", "# MHz S RI R 50\n1x 0.5 0\n", 2, "частота \"1x\" записана неверно"},
      {"c.s1p", "# MHz S RI R 50\n1 0.5 0 0.1\n", 2,
       "в строке 4 числа, а данные одной частоты — это 3 числа (частота и 1 пара значений)"},
      {"c.s2p", "# MHz S RI R 50\n1 0 0 0 0 0 0 0 0 0 0\n", 2,
       "в строке 11 чисел, а данные одной частоты — это 9 чисел (частота и 4 пары значений)"},
      {"c.s1p", "# MHz S RI R 50\n1 0.5\n", 2, "данные обрываются: у частоты 1 число из 2"},
      {"c.txt", "# MHz S RI R 50\n1 0 0 0\n", 2, "(4 числа)"},
      {"q.s21p", "# MHz S RI R 50\n1 0 0\n", 2, "имя файла говорит о 21 порте:"},
      {"q.s3p", "# MHz S RI R 50\n", 0, "имя файла говорит о 3 портах:"},
      {"c.s1p", "# MHz S RI R 50\n1 0.5 0 2 0.5 0\n", 2, "в строке 6 чисел"},
      {"c.s2p", "# MHz S RI R 50\n1 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n", 3, "в строке 9 чисел"},
      {"c.s2p", "# MHz S RI R 50\n1 0 0 0 0 0 0\n", 2, "данные обрываются: у частоты 6 чисел из 8"},
      {"w.s2p", "# MHz S RI R 50\n1 0.5 0\n2 0.4 0\n3 0.3 0\n", 2, "в строке данных 3 числа, как у однополюсника"},
      {"c.txt", "# MHz S RI R 50\n1 0 0 0 0\n", 2, "нельзя определить число портов"},
      {"d.s1p", "# MHz S RI R 50\n2 0.5 0\n1 0.5 0\n", 3, "частота \"1\" ниже предыдущей"},
      {"d.s2p", "# MHz S RI R 50\n2 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0\n", 3, "частота \"1\" ниже предыдущей"},
      {"d.s1p", "# MHz S RI R 50\n-1 0.5 0\n", 2, "отрицательная частота"},
      {"m.s1p", "1 0.5 0\n# MHz S RI R 50\n", 1, "данные до строки параметров"},
      {"m.txt", "! only a comment\n", 0, "это не файл Touchstone"},
      {"z.s1p", "# MHz Z RI R 50\n1 -1 0\n", 2, "не переводятся в S-матрицу"},
      {"k.ts", "# MHz S RI R 50\n[Number of Ports] 1\n", 2, "без [Version] 2.0"},
      {"k.ts", "[Version] 3.0\n", 1, "версия \"3.0\" не поддерживается"},
      {"k.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 3\n", 3, "портов 3"},
      {"k.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Number of Frequencies] 1\n[Network Data]\n",
       5, "нужно [Two-Port Data Order]"},
      {"k.ts", v2 + "[Two-Port Data Order] 12-21\n", 4, "12_21 или 21_12"},
      {"k.ts", v2 + "[Number of Frequencies] 10000001\n", 4, "больше 10000000"},
      {"k.ts", v2 + "[Number of Frequencies] two\n", 4, "нужно целое число"},
      {"k.ts", v2 + "[Network Data]\n", 4, "нет [Number of Frequencies]"},
      {"k.ts", v2 + "[Number of Frequencies] 2\n[Network Data]\n1 0 0\n[End]\n", 7, "[Number of Frequencies] указано 2, а в файле 1 частота"},
      {"k.ts", v2 + "[Number of Frequencies] 5\n[Network Data]\n1 0 0\n2 0 0\n[End]\n", 8,
       "[Number of Frequencies] указано 5, а в файле 2 частоты"},
      {"k.ts", v2 + "[Number of Frequencies] 1\n", 4, "нет раздела [Network Data]"},
      {"k.ts", v2 + "[Number of Frequencies] 1\n1 0 0\n", 5, "числа вне раздела [Network Data]"},
      {"k.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Reference] 50\n[Network Data]\n", 4,
       "в [Reference] 1 значение, а портов 2"},
      {"k.ts", v2 + "[Reference] 50 50\n", 4, "больше значений, чем портов"},
      {"k.ts", v2 + "[Reference] 0\n", 4, "должно быть положительным"},
      {"k.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Mixed-Mode Order] D1,2\n", 4,
       "[Mixed-Mode Order] не поддерживаются"},
      {"k.ts", v2 + "[Matrix Format] Diagonal\n", 4, "Full, Lower или Upper"},
  };
  // Every refusal gives no data and a message that opens with the quoted name.
  for (const auto& c : cases) {
    auto r = Parse(c.text, c.name);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.Data, nullptr);
    EXPECT_THAT(r.Message, HasSubstr("Файл \"" + std::string(c.name) + "\" не прочитан: ")) << c.text;
    // Faults of the whole file, such as a name asking for 3 ports with no data, must not name a
    // line at all.
    if (c.line > 0)
      EXPECT_THAT(r.Message, HasSubstr("строка " + std::to_string(c.line) + ": ")) << c.text;
    else
      EXPECT_THAT(r.Message, ::testing::Not(HasSubstr("строка"))) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(c.reason)) << c.text;
  }
}

TEST(TouchstoneText, SweepsLongerThanADevFileReadUpToTheLimit) {
  // Past the 16-bit count of ".dev": read, and consistent.
  std::string text = "# MHz S RI R 50\n";
  // 40000 one-port lines, line i at i MHz.
  for (int i = 0; i < 40000; ++i) text += std::to_string(i) + " 0.5 -0.25\n";
  auto ok = Parse(text, "long.s1p");
  ASSERT_TRUE(ok) << ok.Message;
  EXPECT_EQ(ok.Data->CountFrequency, 40000);
  // An empty fault text means the set passes DataSetFault's consistency check.
  EXPECT_EQ(DataSetFault(*ok.Data), "");
  // Frequencies are held in hertz; the last line's 39999 MHz comes back exactly.
  EXPECT_EQ(ok.Data->Frequencies.back() / 1e6, 39999.0f);
  EXPECT_EQ(ok.Data->S(0, 39999), Complex(0.5, -0.25));
  // One line more than a data set holds is refused at that line.
  std::string huge = "# MHz S RI R 50\n";
  // Each "1 0 0\n" is 6 bytes; reserving room for kMaxLines + 1 lines at once saves repeated
  // growth of this large text.
  huge.reserve(huge.size() + 6 * (static_cast<std::size_t>(kMaxLines) + 1));
  // kMaxLines + 1 data lines, one more than a set holds; equal frequencies are allowed, so only
  // the count can trip.
  for (std::int32_t i = 0; i <= kMaxLines; ++i) huge += "1 0 0\n";
  auto refused = Parse(huge, "huge.s1p");
  EXPECT_FALSE(refused);
  EXPECT_THAT(refused.Message, HasSubstr("строка " + std::to_string(kMaxLines + 2) + ": частот больше 10000000"));
}

TEST(TouchstoneText, ALongReadReportsProgressAndStopsWhenCancelled) {
  std::string text = "# MHz S RI R 50\n";
  // 200000 lines, so the decode has enough work to report progress while it runs.
  for (int i = 0; i < 200000; ++i) text += std::to_string(i) + " 0.5 0\n";
  TLoadProgress progress;
  auto r = DecodeTouchstone(text, "p.s1p", 1, &progress);
  ASSERT_TRUE(r) << r.Message;
  // Done is the fraction of the work done: after a full read it must be above one half and not
  // past 1.
  EXPECT_GT(progress.Done.load(), 0.5f);
  EXPECT_LE(progress.Done.load(), 1.0f);
  TLoadProgress cancelled;
  // Cancel is set before the call, so the decode must see it and return Cancelled instead of data.
  cancelled.Cancel = true;
  auto stopped = DecodeTouchstone(text, "p.s1p", 1, &cancelled);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(stopped.Error, TFileError::Cancelled);
  EXPECT_THAT(stopped.Message, HasSubstr("Чтение файла \"p.s1p\" прервано"));
}

// ---------------------------------------------------------------------------
// Writing and round trips.

// Floats chosen to be hard to print: random bit patterns, extremes, −0.
TData SampleData(std::uint16_t plots, int lines, unsigned seed) {
  TData d(plots, 50.0f);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  // The upper bound is the bit pattern of FLT_MAX, so the random patterns give no infinity, NaN or
  // negative value.
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFFu);
  auto odd = [&](int i) {
    // The kind of value cycles with i % 5: a random bit pattern, −0, the smallest normal float,
    // FLT_MAX/7, and a uniform value in [−2, 2).
    switch (i % 5) {
      case 0: {
        const std::uint32_t b = bits(gen);
        float f;
        std::memcpy(&f, &b, 4);
        return f;
      }
      case 1: return -0.0f;
      case 2: return 1.17549435e-38f;
      case 3: return 3.40282347e38f / 7.0f;
      default: return value(gen);
    }
  };
  // Frequencies start at 0.1 MHz and each line adds one float step and then 1%, so they strictly
  // rise; 300 lines reach about 0.1·1.01^300 ≈ 2 MHz.
  float f = 0.1f;
  for (int i = 0; i < lines; ++i) {
    // Stored in hertz, as the double of the float MHz times 1e6.
    d.Frequencies.push_back(double(f) * 1e6);
    f = std::nextafter(f, 1e9f) * 1.01f;
    // Real parts take odd(i + k), so at one line the lists hold different kinds of value;
    // imaginary parts are always uniform.
    for (unsigned k = 0; k < d.ElementLists(); ++k) d.Matrix[k].push_back({odd(i + k), value(gen)});
  }
  d.CountFrequency = static_cast<std::int32_t>(lines);
  // A float whose shortest text needs eight digits; the Loader test expects it written as "R
  // 49.999996".
  d.Rg = 49.999996f;
  return d;
}

TEST(TouchstoneWriting, TextLayout) {
  TData d(4, 75.0f);
  d.SinglePrecision = true;  // float MHz and float S, written as their shortest float texts
  d.Frequencies = {double(1.5f) * 1e6};
  d.Matrix[0] = {{0.1f, 0.2f}};
  d.Matrix[1] = {{0.3f, 0.4f}};  // S12
  d.Matrix[2] = {{0.5f, 0.6f}};  // S21
  d.Matrix[3] = {{0.7f, -0.0f}};
  d.CountFrequency = 1;
  const std::string text = EncodeTouchstone(d);
  // Version 1 writes 11, 21, 12, 22: list 2's 0.5 0.6 comes before list 1's 0.3 0.4, and −0 keeps
  // its sign as "-0".
  EXPECT_THAT(text, HasSubstr("\n# MHz S RI R 75\n1.5 0.1 0.2 0.5 0.6 0.3 0.4 0.7 -0\n"));
  d.CountPlots = 1;
  // With one plot only the first pair is written.
  EXPECT_THAT(EncodeTouchstone(d), HasSubstr("\n# MHz S RI R 75\n1.5 0.1 0.2\n"));
}

TEST(TouchstoneWriting, RoundTripsBitExact) {
  struct {
    std::uint16_t plots;
    const char* ext;
    std::uint16_t readBack;
  } cases[] = {{4, ".s2p", 4}, {1, ".s1p", 1}, {2, ".s1p", 1}};
  TTempDir dir;
  for (const auto& c : cases) {
    // 0, 1 and 300 lines; with 0 the file has no data lines and must still read back.
    for (int lines : {0, 1, 300}) {
      const TData d = SampleData(c.plots, lines, 7u + lines);
      // .dev → .s?p → .dev
      const std::string dev = dir / "a.dev", ts = dir / (std::string("b") + c.ext), dev2 = dir / "c.dev";
      // The chain is save .dev, load, save Touchstone, load, then save .dev again and load.
      ASSERT_TRUE(SaveDataFile(d, dev));
      auto loaded = LoadDataFile(dev);
      ASSERT_TRUE(loaded) << loaded.Message;
      ASSERT_TRUE(SaveDataFile(*loaded.Data, ts));
      auto back = LoadDataFile(ts);
      ASSERT_TRUE(back) << back.Message;
      EXPECT_EQ(back.Data->CountPlots, c.readBack);
      EXPECT_EQ(back.Data->CountFrequency, lines);
      // Rg survives the Touchstone text to the bit.
      EXPECT_EQ(back.Data->Rg, d.Rg);
      // A one-port written with element count 2 keeps S11 only, so compare the
      // ".dev" records of one-ports made as new data.
      TData expect = *loaded.Data;
      if (c.plots != 4) {
        expect.CountPlots = 1;
        for (int k = 1; k < 4; ++k) expect.Matrix[k].clear();
      }
      ASSERT_TRUE(SaveDataFile(*back.Data, dev2));
      auto again = LoadDataFile(dev2);
      ASSERT_TRUE(again) << again.Message;
      EXPECT_EQ(EncodeDataFile(*back.Data), EncodeDataFile(expect)) << c.ext << " lines " << lines;
      // The raw .dev files are compared as well, except for 2 plots, where the first file holds
      // two plots and the last holds one.
      if (c.plots != 2) {
        std::ifstream a(dev, std::ios::binary), b(dev2, std::ios::binary);
        const std::string ba((std::istreambuf_iterator<char>(a)), {}), bb((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(ba, bb) << c.ext << " lines " << lines;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The loader's choice of format.

TEST(Loader, ChoosesFormatByExtensionThenContent) {
  TTempDir dir;
  const TData d = SampleData(4, 5, 3);
  // The same set in both encodings; any successful read must give back devBytes.
  const std::string devBytes = EncodeDataFile(d), tsBytes = EncodeTouchstone(d);
  // Where the extension names a format (.dev, .s2p, .ts, in any case), bytes of the other format
  // are refused, as for i.dev and j.s2p.
  struct {
    std::string name, bytes;
    bool ok;
  } cases[] = {
      {"a.dev", devBytes, true},   {"A.DEV", devBytes, true},   {"b.s2p", tsBytes, true},
      {"c.S2P", tsBytes, true},    {"d.ts", tsBytes, true},     {"e.txt", tsBytes, true},
      {"f", devBytes, true},       {"g.dat", devBytes, true},   {"h.snp", tsBytes, true},
      {"i.dev", tsBytes, false},   {"j.s2p", devBytes, false},  {"k.txt", "garbage\n", false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    WriteText(path, c.bytes);
    auto r = LoadDataFile(path);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.name << ": " << r.Message;
    // A success must yield exactly the original .dev record, whichever format was read.
    if (r) EXPECT_EQ(EncodeDataFile(*r.Data), devBytes) << c.name;
    else EXPECT_THAT(r.Message, HasSubstr(path)) << c.name;
  }
  auto missing = LoadDataFile(dir / "missing.s2p");
  EXPECT_FALSE(missing);
  // A missing file is CannotOpen, kept apart from malformed content.
  EXPECT_EQ(missing.Error, TFileError::CannotOpen);
}

// What a name without a known extension reads as, by its definition on the
// whole bytes: a ".dev" record when they begin 0x02 '[', Touchstone when the
// text looks like it, and otherwise the ".dev" reader's refusal.
TLoadResult ReadWholeByContent(const std::string& bytes, const std::string& path) {
  // The .dev record is known by its first two bytes alone, 0x02 then '['; a byte order mark in
  // front, or one byte only, does not count.
  const bool dev = bytes.size() >= 2 && bytes[0] == 0x02 && bytes[1] == '[';
  // Port count 0, as for a name that does not state it.
  if (!dev && LooksLikeTouchstone(bytes)) return CheckLoadedDataSet(DecodeTouchstone(bytes, path, 0), path);
  // Anything else goes to the .dev reader, whose refusal becomes the message.
  return CheckLoadedDataSet(DecodeDataFile(bytes, path), path);
}

TEST(Loader, ANameThatDoesNotTellIsReadByItsFirstBytesAsTheWholeFileWouldBe) {
  TTempDir dir;
  const TData two = SampleData(4, 300, 11), one = SampleData(1, 5, 12);
  // A two-port of 300 lines as Touchstone text, a one-port .dev record, and a UTF-8 byte order
  // mark.
  const std::string ts = EncodeTouchstone(two), dev = EncodeDataFile(one), bom = "\xEF\xBB\xBF";
  // Comments and blank lines longer than the first bytes looked at.
  std::string comments, blanks(70000, '\n');
  while (comments.size() < 200000) comments += "! a comment line of a measurement file\r\n  \t\n";
  std::string late = "# MHz S RI R 50\n";
  for (int i = 0; i < 30000; ++i) late += std::to_string(i) + " 0.5 -0.25\n";
  late += "30000 0.5 x\n";
  // Cases are numbered from 0 in this order; the names case0.dat and onwards follow it, and the
  // checks after the loop refer to them.
  const std::string cases[] = {
      ts, bom + ts, comments + ts, bom + comments + ts, blanks + ts, comments + "garbage\n" + ts,
      blanks + "[Version] 2.0\n", comments, blanks, "", "\x02", "\x02[", bom + dev, "\x1A\x1A",
      "   ! # only a comment\n\n", dev, dev + std::string(100000, 'x'), dev.substr(0, dev.size() / 2),
      dev.substr(0, 10), late, comments + late, "# MHz S RI R 50\n1 0.5 0\n\x1A",
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    const std::string path = dir / ("case" + std::to_string(n++) + ".dat");
    WriteText(path, bytes);
    const TLoadResult want = ReadWholeByContent(bytes, path);
    // 16 MB reads these files in one chunk and 4096 bytes splits them, so the result must not
    // depend on where a chunk ends.
    for (const std::size_t chunk : {std::size_t{16} << 20, std::size_t{4096}}) {
      TTouchstoneReading how;
      how.ChunkBytes = chunk;
      const TLoadResult got = CheckLoadedDataSet(ReadFileByContent(path, nullptr, how), path);
      EXPECT_EQ(got.Error, want.Error) << path << " " << got.Message;
      EXPECT_EQ(got.Message, want.Message) << path;
      ASSERT_EQ(static_cast<bool>(got), static_cast<bool>(want)) << path;
      if (got) {
        EXPECT_EQ(EncodeDataFile(*got.Data), EncodeDataFile(*want.Data)) << path;
      }
    }
    // LoadDataFile, choosing by the .dat name, must give the same message.
    EXPECT_EQ(LoadDataFile(path).Message, want.Message) << path;
  }
  // The cases read both ways, and fail both ways.
  EXPECT_TRUE(LoadDataFile(dir / "case3.dat"));
  EXPECT_TRUE(LoadDataFile(dir / "case15.dat"));
  // case5: the "garbage" line after the comments sends the file to the .dev reader, whose refusal
  // is the message.
  EXPECT_THAT(LoadDataFile(dir / "case5.dat").Message, HasSubstr("нет заголовка объекта"));
  // case20: comments and then `late`, read as Touchstone and refused at the bad number.
  EXPECT_THAT(LoadDataFile(dir / "case20.dat").Message, HasSubstr("число \"x\" записано неверно"));
}

TEST(Loader, SavingPicksFormatAndRefusesWrongPortCount) {
  TTempDir dir;
  const TData two = SampleData(4, 3, 1), one = SampleData(1, 3, 2);
  // The save format comes from the extension in any case; .txt is saved as .dev.
  EXPECT_EQ(SaveFormatFor("x.s2p"), TFileFormat::Touchstone);
  EXPECT_EQ(SaveFormatFor("x.TS"), TFileFormat::Touchstone);
  EXPECT_EQ(SaveFormatFor("x.dev"), TFileFormat::Dev);
  EXPECT_EQ(SaveFormatFor("x.txt"), TFileFormat::Dev);
  ASSERT_TRUE(SaveDataFile(two, dir / "t.s2p"));
  std::ifstream in(dir / "t.s2p");
  std::string first;
  // The first line is skipped; the option line is the second.
  std::getline(in, first);
  std::getline(in, first);
  // Rg 49.999996f is printed with the digits needed to read back as the same float.
  EXPECT_EQ(first, "# MHz S RI R 49.999996");
  struct {
    const TData* data;
    const char* name;
  } refused[] = {{&two, "x.s1p"}, {&one, "x.s2p"}, {&one, "x.s4p"}};
  for (const auto& c : refused) {
    const auto r = SaveDataFile(*c.data, dir / c.name);
    EXPECT_FALSE(r) << c.name;
    EXPECT_THAT(r.Message, HasSubstr(c.name));
    // The refusal comes before any file is created.
    EXPECT_FALSE(fs::exists(dir / c.name)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Header keywords, frequency order, text from other systems.

TEST(TouchstoneRefusals, HeaderKeywordsAfterTheDataBegan) {
  // Accepting these after data lines would change the shape of lines already read.
  const std::string example =
      "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 3\n[Network Data]\n"
      "1 0.1 0.2\n2 0.1 0.2\n[Number of Ports] 2\n3 0.3 0.4\n[End]\n";
  auto r = Parse(example, "crafted.ts");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Data, nullptr);
  EXPECT_THAT(r.Message, HasSubstr("Файл \"crafted.ts\" не прочитан: строка 8: [Number of Ports] должно стоять "
                                   "перед [Network Data]"));
  const std::string head = "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                           "[Number of Frequencies] 1\n[Network Data]\n";
  const std::string line = "1 0 0 0 0 0 0 0 0\n";
  // Each of these header keywords is refused wherever it follows [Network Data].
  for (const char* keyword : {"[Number of Ports] 1", "[Two-Port Data Order] 12_21", "[Matrix Format] Upper",
                              "[Reference] 75 75", "[Number of Frequencies] 1"}) {
    // Straight after [Network Data], after a data line, and inside the noise part.
    for (const std::string& text : {head + keyword + "\n" + line, head + line + keyword + "\n[End]\n",
                                    head + line + "[Noise Data]\n" + keyword + "\n[End]\n"}) {
      auto k = Parse(text, "k.ts");
      EXPECT_FALSE(k) << text;
      EXPECT_THAT(k.Message, HasSubstr("перед [Network Data]")) << text;
      // The keyword's name up to and including "]", e.g. "[Reference]" from "[Reference] 75 75".
      const std::string name = std::string(keyword).substr(0, std::string(keyword).find(']') + 1);
      EXPECT_THAT(k.Message, HasSubstr(": " + name + " должно стоять")) << text;
    }
  }
}

TEST(TouchstoneText, EqualFrequenciesAreDataAndOnlyALowerOneStartsTheNoise) {
  // Eight numbers after the frequency: a full two-port set.
  const std::string row = " 0.5 0 0.1 0 0.2 0 0.3 0\n";
  // Sets expected per case, 0 for a refusal: in d.s2p the line at 1 MHz after 2 MHz has five
  // numbers and starts the noise part, leaving 2 sets, while in e.s2p the falling line has nine
  // numbers and is refused.
  struct {
    const char* name;
    std::string text;
    int lines;  // 0: refused
  } cases[] = {
      {"a.s1p", "# MHz S RI R 50\n1 0.1 0\n1 0.2 0\n2 0.3 0\n", 3},
      {"b.s2p", "# MHz S RI R 50\n1" + row + "1" + row + "2" + row, 3},
      // A wrapped line at an equal frequency is data, not the five numbers of noise.
      {"c.s2p", "# MHz S RI R 50\n1" + row + "1 0.5 0 0.1 0\n0.2 0 0.3 0\n", 2},
      {"d.s2p", "# MHz S RI R 50\n1" + row + "2" + row + "1 0.5 0.2 0.3 0.4\n", 2},
      {"e.s2p", "# MHz S RI R 50\n1" + row + "2" + row + "1" + row, 0},
      {"f.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
               "[Number of Frequencies] 2\n[Network Data]\n5" + row + "5" + row + "[End]\n", 2},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.text, c.name);
    if (c.lines == 0) {
      EXPECT_FALSE(r) << c.name;
      EXPECT_THAT(r.Message, HasSubstr("ниже предыдущей")) << c.name;
      continue;
    }
    ASSERT_TRUE(r) << c.name << ": " << r.Message;
    EXPECT_EQ(r.Data->CountFrequency, c.lines) << c.name;
  }
}

TEST(TouchstoneText, WindowsByteOrderMarkAndEndOfFileByte) {
  // The UTF-8 byte order mark.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string v2 = "[Version] 2.0\r\n# MHz S RI R 50\r\n[Number of Ports] 1\r\n[Number of Frequencies] 1\r\n"
                         "[Network Data]\r\n1 0.5 0\r\n[End]\r\n";
  TTempDir dir;
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a.s1p", bom + "# MHz S RI R 50\r\n1 0.5 0\r\n\x1A"},
      {"b.s1p", "# MHz S RI R 50\n1 0.5 0\x1A"},
      {"c.ts", bom + v2 + "\x1A"},
      {"d.txt", bom + "! from a Windows tool\r\n# MHz S RI R 50\r\n1 0.5 0\r\n\x1A"},
  };
  // Each file starts with a byte order mark or ends with a 0x1A byte, with CRLF or LF line ends;
  // all must read as one line with S11 = 0.5.
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    WriteText(path, c.bytes);
    auto r = LoadDataFile(path);
    ASSERT_TRUE(r) << c.name << ": " << r.Message;
    EXPECT_EQ(r.Data->CountFrequency, 1) << c.name;
    EXPECT_EQ(r.Data->Matrix[0][0], (TComplexPoint{0.5, 0.0})) << c.name;
  }
}

// A message never carries an invisible character: each is named by its code.
TEST(TouchstoneRefusals, InvisibleCharactersAreNamedByTheirCode) {
  // Two valid lines come before the fault in all but the last case.
  const std::string head = "# MHz S RI R 50\n1 0.5 0\n";
  struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {head + "2 0.5 0\x07\n", "\"0[символ U+0007]\""},
      {head + "2 0.5\xC2\xA0" "0\n", "\"0.5[символ U+00A0]0\""},
      {head + "2 0.5 0\x1A\n3 0.5 0\n", "[символ U+001A]"},
      {head + "\xEF\xBB\xBF" "2 0.5 0\n", "[символ U+FEFF]"},
      {head + "2 0.5 \xE2\x80\x8B" "0\n", "[символ U+200B]"},
      {head + "2 0.5 0\xE9\n", "[байт 0xE9]"},
      {head + "\x01\n", "[символ U+0001]"},
      {"# MHz S RI\x1BR 50\n", "[символ U+001B]"},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.text, "x.s1p");
    EXPECT_FALSE(r) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(c.shown)) << c.text;
    // Compared as unsigned, the message's UTF-8 letters are 0x80 and above and pass, while any
    // control byte below 0x20 fails.
    for (unsigned char ch : r.Message) EXPECT_GE(ch, 0x20) << r.Message;
    // The raw bytes of the no-break space, zero-width space, byte order mark and the lone 0xE9
    // must not be copied into the message.
    EXPECT_EQ(r.Message.find("\xC2\xA0"), std::string::npos);
    EXPECT_EQ(r.Message.find("\xE2\x80\x8B"), std::string::npos);
    EXPECT_EQ(r.Message.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_EQ(r.Message.find('\xE9'), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// What the writer refuses, and version 2 output.

TEST(TouchstoneWriting, RefusesFallingOrNegativeFrequenciesBeforeWritingAnything) {
  TTempDir dir;
  struct {
    std::vector<float> frequencies;
    int line;  // first offending line (1-based); 0: written
    const char* reason;
  } cases[] = {
      {{1.0f, 2.0f, 2.0f, 3.0f}, 0, ""},
      {{-0.0f, 0.0f}, 0, ""},
      {{1.0f, 3.0f, 2.0f, 1.0f}, 3, "ниже частоты строки 2"},
      {{-1.0f, 2.0f}, 1, "отрицательна"},
      {{0.0f, 1.0f, -0.5f}, 3, "отрицательна"},
  };
  // Plots 1 and 4, each tried with .s1p, .s2p and .ts.
  for (std::uint16_t plots : {1, 4}) {
    for (const char* ext : {".s1p", ".s2p", ".ts"}) {
      // Skips pairs whose extension disagrees with the port count: a one-port goes to .s1p, a
      // two-port to .s2p, and .ts takes both.
      if ((plots == 4) != (std::string(ext) == ".s2p") && std::string(ext) != ".ts") continue;
      for (const auto& c : cases) {
        TData d(plots, 50.0f);
        // AddFrequency fills four lists; a one-port then drops lists 1 to 3.
        for (float f : c.frequencies) d.AddFrequency(f, {0.5, 0.25}, {0.1, 0}, {0.9, 0}, {0.2, 0});
        if (plots == 1)
          for (int k = 1; k < 4; ++k) d.Matrix[k].clear();
        d.CountFrequency = static_cast<std::int32_t>(c.frequencies.size());
        const std::string path = dir / (std::string("w") + ext);
        // Old contents that a refusal must leave unchanged.
        WriteText(path, "previous contents");
        const TSaveResult saved = SaveDataFile(d, path);
        std::ifstream in(path, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (c.line == 0) {
          ASSERT_TRUE(saved) << saved.Message;
          auto back = LoadDataFile(path);
          ASSERT_TRUE(back) << back.Message;
          EXPECT_EQ(back.Data->Frequencies, d.Frequencies);
          // −0 followed by 0 counts as neither falling nor negative, and the first frequency keeps
          // its sign bit through the write.
          EXPECT_EQ(std::signbit(back.Data->Mhz(0)), std::signbit(d.Mhz(0)));
          continue;
        }
        EXPECT_FALSE(saved) << ext;
        EXPECT_EQ(now, "previous contents") << ext;
        EXPECT_THAT(saved.Message, HasSubstr("Файл \"" + path + "\" не записан: ")) << saved.Message;
        EXPECT_THAT(saved.Message, HasSubstr("частота строки " + std::to_string(c.line) + " ")) << saved.Message;
        EXPECT_THAT(saved.Message, HasSubstr(c.reason)) << saved.Message;
        EXPECT_THAT(saved.Message, HasSubstr("\".dev\"")) << saved.Message;
        for (const auto& entry : fs::directory_iterator(dir.path))  // no temporary file left behind
          EXPECT_THAT(entry.path().filename().string(), ::testing::AnyOf("w.s1p", "w.s2p", "w.ts"));
      }
    }
  }
}

TEST(TouchstoneWriting, VersionTwoLayout) {
  TData d(4, 75.0f);
  d.SinglePrecision = true;
  d.Frequencies = {double(1.5f) * 1e6, double(2.0f) * 1e6};
  d.Matrix[0] = {{0.1f, 0.2f}, {1.0f, 0.0f}};
  d.Matrix[1] = {{0.3f, 0.4f}, {1.0f, 0.0f}};  // S12
  d.Matrix[2] = {{0.5f, 0.6f}, {1.0f, 0.0f}};  // S21
  d.Matrix[3] = {{0.7f, -0.0f}, {1.0f, 0.0f}};
  d.CountFrequency = 2;
  // Version 2 is written in 12_21 order, so the storage order goes out as it is, with 0.3 0.4
  // (S12) before 0.5 0.6; [Reference] gives Rg once per port.
  EXPECT_EQ(EncodeTouchstone(d, 2),
            "! KOLDRAN data set: two-port, S parameters\n"
            "[Version] 2.0\n# MHz S RI R 75\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
            "[Number of Frequencies] 2\n[Reference]\n75 75\n[Network Data]\n"
            "1.5 0.1 0.2 0.3 0.4 0.5 0.6 0.7 -0\n2 1 0 1 0 1 0 1 0\n[End]\n");
  // One plot gives the one-port layout, with list 0 only and a single reference.
  d.CountPlots = 1;
  EXPECT_EQ(EncodeTouchstone(d, 2),
            "! KOLDRAN data set: one-port, S parameters\n"
            "[Version] 2.0\n# MHz S RI R 75\n[Number of Ports] 1\n"
            "[Number of Frequencies] 2\n[Reference]\n75\n[Network Data]\n1.5 0.1 0.2\n2 1 0\n[End]\n");
  // A ".ts" name asks for version 2; the other Touchstone names for version 1.
  TTempDir dir;
  d.CountPlots = 4;
  ASSERT_TRUE(SaveDataFile(d, dir / "v.ts"));
  ASSERT_TRUE(SaveDataFile(d, dir / "v.TS"));
  ASSERT_TRUE(SaveDataFile(d, dir / "v.s2p"));
  for (const char* name : {"v.ts", "v.TS", "v.s2p"}) {
    std::ifstream in(dir / name);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // .ts and .TS must both hold version 2 text and .s2p version 1.
    EXPECT_EQ(text, EncodeTouchstone(d, std::string(name) == "v.s2p" ? 1 : 2)) << name;
  }
  // Version 2 has no way to say "no frequencies".
  const TData empty(4, 50.0f);
  // The empty set is refused and no file is created.
  const TSaveResult refused = SaveDataFile(empty, dir / "e.ts");
  EXPECT_FALSE(refused);
  EXPECT_THAT(refused.Message, HasSubstr("нет ни одной частоты"));
  EXPECT_FALSE(fs::exists(dir / "e.ts"));
}

TEST(TouchstoneWriting, VersionTwoRoundTripsBitExact) {
  TTempDir dir;
  for (std::uint16_t plots : {1, 2, 4}) {
    for (int lines : {1, 2, 300}) {
      TData d = SampleData(plots, lines, 11u + lines + plots);
      // Two equal frequencies must survive a version 2 write and read.
      if (lines == 2) d.Frequencies[1] = d.Frequencies[0];  // equal frequencies stay
      const std::string path = dir / "r.ts";
      ASSERT_TRUE(SaveDataFile(d, path));
      auto back = LoadDataFile(path);
      ASSERT_TRUE(back) << back.Message;
      // 2 plots come back as a one-port.
      EXPECT_EQ(back.Data->CountPlots, plots == 4 ? 4 : 1);
      EXPECT_EQ(back.Data->CountFrequency, lines);
      EXPECT_EQ(back.Data->Rg, d.Rg);
      EXPECT_EQ(back.Data->Frequencies, d.Frequencies);
      // Only the lists that the read-back set holds are compared.
      for (unsigned k = 0; k < back.Data->ElementLists(); ++k)
        EXPECT_EQ(back.Data->Matrix[k], d.Matrix[k]) << "plots " << plots << " lines " << lines << " list " << k;
      EXPECT_EQ(EncodeTouchstone(*back.Data, 2), EncodeTouchstone(d, 2));
    }
  }
}

// scikit-rf, a Touchstone reader of another origin, reads the same numbers.
TEST(TouchstoneWriting, ScikitRfReadsTheWrittenFiles) {
  // Skipped rather than failed where Python lacks scikit-rf.
  if (SkrfMissing())
    GTEST_SKIP() << "python3-scikit-rf is not installed (tools/install-deps.sh installs it)";
  TTempDir dir;
  struct {
    std::uint16_t plots;
    const char* name;
  } cases[] = {{1, "one.ts"}, {1, "one.s1p"}, {4, "two.s2p"}};
  for (const auto& c : cases) {
    // 40 lines of hard-to-print floats per case.
    const TData d = SampleData(c.plots, 40, 5u + c.plots);
    const std::string path = dir / c.name;
    ASSERT_TRUE(SaveDataFile(d, path));
    const TSkrfRun run = RunSkrfRead(path);
    ASSERT_TRUE(run.Started);
    ASSERT_EQ(run.Status, 0) << run.Out;
    // Frequencies are written in MHz, the samples as the data set holds them.
    EXPECT_EQ(run.Values(), SkrfExpected(d, c.plots == 4 ? 4u : 1u, 1.0f)) << c.name;
  }
}

TEST(Loader, FoldersPipesAndDevicesAreNamedAsSuch) {
  TTempDir dir;
  fs::create_directory(dir.path / "folder.dev");
  fs::create_directory(dir.path / "folder.s2p");
  fs::create_directory(dir.path / "folder");
  // Named pipes with and without extensions, created with mode 0600.
  ASSERT_EQ(::mkfifo((dir / "pipe.s1p").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe.dev").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A character device of the test's own (where device nodes can be made).
  fs::create_directory(dir.path / "devices");
  // Device nodes of the test's own; where they cannot be made, Made() is false and that case is
  // left out.
  const TPrivateDevices devices(dir / "devices");
  struct TCase {
    std::string path;
    const char* reason;
  };
  std::vector<TCase> cases = {
      {dir / "folder.dev", "это каталог"}, {dir / "folder.s2p", "это каталог"}, {dir / "folder", "это каталог"},
      {dir / "pipe.s1p", "это не обычный файл"}, {dir / "pipe.dev", "это не обычный файл"},
      {dir / "pipe", "это не обычный файл"},
  };
  if (devices.Made()) cases.push_back({devices.Null, "это не обычный файл"});
  for (const auto& c : cases) {
    auto r = LoadDataFile(c.path);
    EXPECT_FALSE(r) << c.path;
    EXPECT_EQ(r.Error, TFileError::NotAFile) << c.path;
    // The whole message is checked: quoted path, reason and final full stop.
    EXPECT_EQ(r.Message, "Файл \"" + c.path + "\" не прочитан: " + c.reason + ".");
  }
  auto missing = LoadDataFile(dir / "missing.dev");
  // A missing path is CannotOpen, not NotAFile.
  EXPECT_EQ(missing.Error, TFileError::CannotOpen);
}

}  // namespace
