// Network arithmetic: chain matrices, cascade, de-embedding, turning a
// two-port around and resampling, on single lines in double and on whole data
// sets as stored (float). Worked values are derived by hand in the comments;
// the scikit-rf values were computed once from the fixture files by
// tests/calc/skrf_network.py (scikit-rf 0.15.4, Debian's python3-scikit-rf),
// which also wrote those files, and are pasted here as it printed them.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "calc/Cascade.h"
#include "calc/Renorm.h"
#include "calc/ViewValues.h"
#include "files/Loader.h"

namespace {

const std::string kFixtures = std::string(KOLDRAN_SOURCE_DIR) + "/tests/calc/fixtures/";
const Complex j(0.0, 1.0);
const Matrix2 kThru = {0.0, 1.0, 1.0, 0.0};

double Distance(const Matrix2& a, const Matrix2& b) {
  double d = 0;
  for (unsigned k = 0; k < 4; ++k) d = std::max(d, std::abs(a[k] - b[k]));
  return d;
}

Matrix2 LineOf(const TData& data, unsigned i) { return {data.S(0, i), data.S(1, i), data.S(2, i), data.S(3, i)}; }

std::unique_ptr<TData> Fixture(const std::string& name) {
  TLoadResult r = LoadDataFile(kFixtures + name);
  EXPECT_TRUE(r) << r.Message;
  return std::move(r.Data);
}

TData TwoPort(const std::vector<std::pair<float, Matrix2>>& lines, float rg = 50.0f) {
  TData d(4, rg);
  for (const auto& [f, s] : lines) d.AddFrequency(f, s[0], s[1], s[2], s[3]);
  d.CountFrequency = static_cast<std::int32_t>(lines.size());
  return d;
}

// A random two-port with |Sij| below 0.9 and S12, S21 away from 0.
Matrix2 RandomS(std::mt19937& rng) {
  std::uniform_real_distribution<double> part(-0.6, 0.6);
  Matrix2 s;
  for (auto& z : s) z = {part(rng), part(rng)};
  s[1] += 0.2;
  s[2] += 0.2;
  return s;
}

// Chain matrix of a line of characteristic impedance zc and electrical
// length theta (radians), lossless.
Chain2 LineAbcd(double zc, double theta) {
  return {std::cos(theta), j * zc * std::sin(theta), j * std::sin(theta) / zc, std::cos(theta)};
}

// ---------------------------------------------------------------- one line

TEST(Cascade, ChainMatrixOfWorkedTwoPorts) {
  // A matched thru is the unit chain matrix; a series resistor R has
  // A = D = 1, B = R, C = 0. At Rg = 50 a series 100 ohms has
  // S11 = S22 = R/(R + 2Rg) = 0.5 and S21 = S12 = 2Rg/(R + 2Rg) = 0.5.
  const Chain2 thru = *SToAbcd(kThru, 50.0);
  EXPECT_LT(Distance(thru, {1.0, 0.0, 0.0, 1.0}), 1e-15);
  const Chain2 series = *SToAbcd({0.5, 0.5, 0.5, 0.5}, 50.0);
  EXPECT_LT(Distance(series, {1.0, 100.0, 0.0, 1.0}), 1e-13);
  // A shunt conductance G = 0.01 S: C = G; S11 = −G·Rg/(2 + G·Rg) = −0.2, S21 = 2/(2 + G·Rg) = 0.8.
  const Chain2 shunt = *SToAbcd({-0.2, 0.8, 0.8, -0.2}, 50.0);
  EXPECT_LT(Distance(shunt, {1.0, 0.0, 0.01, 1.0}), 1e-15);
  // And back to S.
  EXPECT_LT(Distance(*AbcdToS({1.0, 100.0, 0.0, 1.0}, 50.0), {0.5, 0.5, 0.5, 0.5}), 1e-15);
  // No S21, no chain matrix; a chain matrix with A + B/Rg + C·Rg + D = 0, no S.
  EXPECT_FALSE(SToAbcd({0.3, 0.1, 0.0, 0.2}, 50.0));
  EXPECT_FALSE(AbcdToS({1.0, -50.0, 0.0, 0.0}, 50.0));
}

TEST(Cascade, MatchedPadsAddTheirLoss) {
  // Two matched 6 dB pads: S11 = S22 = 0, |S21| = 10^(−6/20). Nothing
  // bounces between them, so the cascade is matched with |S21| = 10^(−12/20),
  // that is 12 dB.
  const double k = std::pow(10.0, -6.0 / 20.0);
  const Matrix2 pad = {0.0, k, k, 0.0};
  const Matrix2 two = *CascadeS(pad, pad);
  EXPECT_LT(Distance(two, {0.0, std::pow(10.0, -12.0 / 20.0), std::pow(10.0, -12.0 / 20.0), 0.0}), 1e-15);
  EXPECT_NEAR(-20.0 * std::log10(std::abs(two[2])), 12.0, 1e-12);
}

TEST(Cascade, LineCascadedWithItselfIsTwiceAsLong) {
  // A lossless 75-ohm line seen at 50 ohms is mismatched, so the two halves
  // reflect into each other; their cascade must still be the line of twice
  // the length: cos 2θ = cos²θ − sin²θ, sin 2θ = 2 sin θ cos θ in the chain
  // matrix product.
  for (const double theta : {0.1, 0.7, 1.3, 2.9}) {
    SCOPED_TRACE(theta);
    const Matrix2 half = *AbcdToS(LineAbcd(75.0, theta), 50.0);
    const Matrix2 whole = *AbcdToS(LineAbcd(75.0, 2.0 * theta), 50.0);
    EXPECT_LT(Distance(*CascadeS(half, half), whole), 1e-14);
    // Matched (75-ohm reference): a pure delay e^(−jθ), doubled.
    const Matrix2 matched = *AbcdToS(LineAbcd(75.0, theta), 75.0);
    EXPECT_LT(Distance(matched, {0.0, std::exp(-j * theta), std::exp(-j * theta), 0.0}), 1e-15);
    EXPECT_LT(Distance(*CascadeS(matched, matched), {0.0, std::exp(-2.0 * j * theta), std::exp(-2.0 * j * theta), 0.0}),
              1e-15);
  }
}

TEST(Cascade, RoundTripsInDouble) {
  std::mt19937 rng(25);
  for (int n = 0; n < 1000; ++n) {
    const Matrix2 f = RandomS(rng), x = RandomS(rng);
    // An ideal thru on either side changes nothing, to the bit.
    EXPECT_EQ(*CascadeS(x, kThru), x);
    EXPECT_EQ(*CascadeS(kThru, x), x);
    // Turning around twice gives the same bits.
    EXPECT_EQ(FlipS(FlipS(x)), x);
    // What was cascaded on either side is removed again.
    EXPECT_LT(Distance(*DeembedInS(f, *CascadeS(f, x)), x), 1e-12);
    EXPECT_LT(Distance(*DeembedOutS(f, *CascadeS(x, f)), x), 1e-12);
    // The cascade is the product of chain matrices, and de-embedding from
    // port 1 is F⁻¹·N, from port 2 N·F⁻¹.
    const Chain2 cf = *SToAbcd(f, 50.0), cx = *SToAbcd(x, 50.0);
    EXPECT_LT(Distance(*CascadeS(f, x), *AbcdToS(AbcdProduct(cf, cx), 50.0)), 1e-12);
    const Complex det = cf[0] * cf[3] - cf[1] * cf[2];
    const Chain2 inverse = {cf[3] / det, -cf[1] / det, -cf[2] / det, cf[0] / det};
    EXPECT_LT(Distance(*DeembedInS(f, x), *AbcdToS(AbcdProduct(inverse, cx), 50.0)), 1e-12);
    EXPECT_LT(Distance(*DeembedOutS(f, x), *AbcdToS(AbcdProduct(cx, inverse), 50.0)), 1e-12);
    // Turning a cascade around turns each part and swaps their order.
    EXPECT_LT(Distance(FlipS(*CascadeS(f, x)), *CascadeS(FlipS(x), FlipS(f))), 1e-15);
  }
}

TEST(Cascade, IsolatingMeasurementStillDeembeds) {
  // A device with S21 = S12 = 0 behind a thru-like fixture: no chain matrix
  // exists for the measurement, but the fixture can still be taken off.
  const Matrix2 fixture = {0.1, 0.9, 0.9, 0.2};
  const Matrix2 device = {0.5, 0.0, 0.0, -0.3};
  const Matrix2 measured = *CascadeS(fixture, device);
  EXPECT_LT(Distance(*DeembedInS(fixture, measured), device), 1e-15);
  EXPECT_LT(Distance(*DeembedOutS(fixture, *CascadeS(device, fixture)), device), 1e-15);
}

TEST(Cascade, NoResultWhereTheDenominatorVanishes) {
  // A fixture without S21 or S12 hides what lies behind it.
  const Matrix2 n = {0.2, 0.3, 0.4, 0.1};
  EXPECT_FALSE(DeembedInS({0.5, 0.3, 0.0, 0.5}, n));
  EXPECT_FALSE(DeembedInS({0.5, 0.0, 0.3, 0.5}, n));
  EXPECT_FALSE(DeembedOutS({0.5, 0.3, 0.0, 0.5}, n));
  // Two total reflections facing each other: 1 − a22·b11 = 1 − 1·1 = 0.
  EXPECT_FALSE(CascadeS({0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0, 0.0}));
}

// --------------------------------------------------------- whole data sets

// A scikit-rf line: index and S11, S12, S21, S22.
struct TSkrfLine {
  unsigned Line;
  Matrix2 S;
};

// Stored results are floats: agreement to a few float steps of the values' size.
void ExpectNear(const TData& data, const std::vector<TSkrfLine>& expected, double tolerance = 3e-6) {
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Line);
    for (unsigned k = 0; k < 4; ++k) {
      const Complex got = data.S(k, e.Line);
      EXPECT_LE(std::abs(got - e.S[k]), tolerance * std::max(1.0, std::abs(e.S[k]))) << "element " << k;
    }
  }
}

TEST(CascadeData, AgreesWithScikitRf) {
  const auto dut = Fixture("dut.s2p");
  const auto fixture = Fixture("fixture.s2p");
  // dut ** fixture
  ExpectNear(*CascadeData(*dut, *fixture, "fixture.s2p").Data, {
      {0, {Complex(0.19023475720849448, -0.20798590618456994), Complex(-0.050025741176801794, -0.0093668461056044521), Complex(1.8337024565560007, 2.4418559185937796), Complex(0.21089244698518331, 0.20923650199252031)}},
      {5, {Complex(0.085472703408358219, -0.25293669811702835), Complex(-0.017339928737306713, 0.048840543157734971), Complex(-0.36379273750710928, -3.0882864838400397), Complex(0.098099173245198429, -0.21655578809903409)}},
      {10, {Complex(0.015698656976069536, -0.2671446241099682), Complex(0.045726569717376278, 0.024060104375328854), Complex(-1.1980078216202057, 2.8593854767919438), Complex(-0.22315859424749318, 0.098042859060388066)}},
  });
  // fixture ** dut
  ExpectNear(*CascadeData(*fixture, *dut, "dut.s2p").Data, {
      {0, {Complex(0.13368427496278762, -0.35994193017386567), Complex(-0.046477501116911873, -0.0087477147843735299), Complex(1.7018074855353027, 2.2706609793807044), Complex(0.12776336581748363, 0.37794876603628841)}},
      {5, {Complex(0.033574449891602472, 0.080500803698233703), Complex(-0.0144413642056613, 0.048916798767391183), Complex(-0.52177614627569968, -3.0154290097652319), Complex(-0.094925007814741974, 0.35603709575775705)}},
      {10, {Complex(-0.15217079218315627, -0.47755467964822551), Complex(0.040209181546022044, 0.018552758493494279), Complex(-0.89780038291715059, 2.5006986438410497), Complex(-0.27759936645663291, 0.29893725938491594)}},
  });
  // fixture.inv ** dut: the fixture taken off port 1 of the device.
  ExpectNear(*DeembedInData(*dut, *fixture, "fixture.s2p").Data, {
      {0, {Complex(0.25241258169847802, -0.041894800809932631), Complex(-0.047273921927464387, -0.021141880693466793), Complex(1.2347358794229837, 2.8513009562378038), Complex(0.16454595473424738, 0.37171981279654726)}},
      {5, {Complex(-0.085095677057377916, 0.05196009779924346), Complex(0.030518597896703869, -0.0436352561699462), Complex(-0.48349897128947084, 3.1581232282949272), Complex(-0.083773857326081086, 0.35503304859017309)}},
      {10, {Complex(0.07716368341699438, -0.038937287023969591), Complex(0.03737595297308053, 0.037968066639009208), Complex(-2.0731252271452778, 2.4332860816610995), Complex(-0.30227870934028517, 0.2304466065154594)}},
  });
  // dut ** fixture.inv: the fixture taken off port 2 of the device.
  ExpectNear(*DeembedOutData(*dut, *fixture, "fixture.s2p").Data, {
      {0, {Complex(0.22783432129129272, -0.21800444888035395), Complex(-0.044252562370896753, -0.018953629260705204), Complex(1.1897449803869076, 2.6320357608050875), Complex(0.050359577359276222, 0.5102402068127978)}},
      {5, {Complex(0.07735728085162355, -0.26138042132761785), Complex(0.032937462276373113, -0.041691008642148981), Complex(-0.66526934905435897, 3.1177358258938059), Complex(0.29242734704946099, -0.13647311026923453)}},
      {10, {Complex(-0.024051203116620179, -0.3332070996219017), Complex(0.03559100070430047, 0.029740373330630628), Complex(-1.5907279023960945, 2.2834048269990608), Complex(-0.39043884097207571, 0.40771330733645905)}},
  });
  // dut.flipped()
  ExpectNear(*FlipData(*dut).Data, {
      {0, {Complex(0.14494310319423676, 0.37281563878059387), Complex(-1.5145382881164551, -2.5896279811859131), Complex(0.047766823321580887, 0.014776010066270828), Complex(0.20901201665401459, -0.21520683169364929)}},
      {5, {Complex(-0.090880841016769409, 0.38953906297683716), Complex(-2.9998939037322998, 0.025221742689609528), Complex(0.045022353529930115, 0.021748276427388191), Complex(0.10870732367038727, -0.279611736536026)}},
      {10, {Complex(-0.2949574887752533, 0.27018526196479797), Complex(-1.4707825183868408, 2.614727258682251), Complex(0.041266780346632004, 0.028232123702764511), Complex(-0.0087598571553826332, -0.29987207055091858)}},
  });
}

TEST(CascadeData, OperandOnAnotherGridIsResampledFirst) {
  const auto dut = Fixture("dut.s2p");
  const auto wide = Fixture("fixture_wide.s2p");
  // fixture_wide.interpolate(dut.frequency): linear in real and imaginary
  // parts (lines 0 and 10 lie between grid lines of the wide file).
  const TNetworkResult resampled = ResampleData(*wide, FrequencyGrid(*dut), "fixture_wide.s2p");
  ASSERT_TRUE(resampled) << resampled.Reason;
  ExpectNear(*resampled.Data, {
      {0, {Complex(-0.0098111619077184617, -0.127657292269859), Complex(-0.94208665455088891, 0.086995809268550717), Complex(-0.94208665455088891, 0.086995809268550717), Complex(-0.0044321468522568741, -0.11020733096769877)}},
      {5, {Complex(0.050235804170370102, -0.21177232265472412), Complex(0.1438254714012146, 0.9457431435585022), Complex(0.1438254714012146, 0.9457431435585022), Complex(0.11022091656923294, 0.17989012598991394)}},
      {10, {Complex(-0.056315893385590628, -0.24460642991446646), Complex(0.90882584627936869, -0.16198849289075418), Complex(0.90882584627936869, -0.16198849289075418), Complex(-0.01730900902708038, -0.21424440751556589)}},
  });
  // The cascade resamples its operand the same way.
  const TNetworkResult direct = CascadeData(*dut, *resampled.Data, "x");
  const TNetworkResult viaGrid = CascadeData(*dut, *wide, "fixture_wide.s2p");
  ASSERT_TRUE(viaGrid) << viaGrid.Reason;
  EXPECT_EQ(direct.Data->Matrix[2], viaGrid.Data->Matrix[2]);
  EXPECT_EQ(viaGrid.Data->Frequencies, dut->Frequencies);
  // The other way round the device's grid (1000…2000 MHz) is too short for
  // the wide file's frequencies: refused, both ranges named.
  const TNetworkResult refused = CascadeData(*wide, *dut, "dut.s2p");
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.Reason.find("905…2095 МГц"), std::string::npos) << refused.Reason;
  EXPECT_NE(refused.Reason.find("«dut.s2p» (1000…2000 МГц)"), std::string::npos) << refused.Reason;
}

TEST(CascadeData, OperandAtAnotherReferenceIsRenormalisedFirst) {
  const auto dut = Fixture("dut.s2p");
  const auto fixture = Fixture("fixture.s2p");
  TData fixture75 = *fixture;
  fixture75.Rg = 75.0f;
  FullRecalc(fixture75, 50.0f);
  const TNetworkResult at50 = CascadeData(*dut, *fixture, "a");
  const TNetworkResult at75 = CascadeData(*dut, fixture75, "b");
  ASSERT_TRUE(at75) << at75.Reason;
  EXPECT_EQ(at75.Data->Rg, 50.0f);
  for (unsigned i = 0; i < 11; ++i) EXPECT_LT(Distance(LineOf(*at50.Data, i), LineOf(*at75.Data, i)), 1e-5);
}

TEST(CascadeData, ChainMatrixViewAgreesWithScikitRf) {
  const auto dut = Fixture("dut.s2p");
  // dut.a
  const std::vector<TSkrfLine> expected = {
      {0, {Complex(0.034972192212104271, 0.19798108699932618), Complex(-8.8252176938559046, 9.3055600973367181), Complex(-0.0014318052311146925, 0.0022157627905880824), Complex(-0.12344166671638637, 0.080592500536786071)}},
      {5, {Complex(-0.16193955365372309, 0.13214568712753971), Complex(-10.420004516407991, -2.1026062910711216), Complex(-0.0040553240280779531, -0.00010722041158228381), Complex(-0.093537276186604179, -0.090337372703619925)}},
      {10, {Complex(-0.17294326950840266, -0.1069624361173665), Complex(-3.8082942304336851, -6.6006340676983424), Complex(-0.0023434938283785471, -0.0045020333516451764), Complex(0.039443280581084941, -0.11697372632184891)}},
  };
  for (const auto& e : expected) {
    const std::vector<float> v = ViewValues(*dut, e.Line, ViewA, 4);
    ASSERT_EQ(v.size(), 8u);
    for (unsigned k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[2 * k], e.S[k].real(), 1e-6 * std::max(1.0, std::abs(e.S[k])));
      EXPECT_NEAR(v[2 * k + 1], e.S[k].imag(), 1e-6 * std::max(1.0, std::abs(e.S[k])));
    }
  }
  // A line without S21 has no chain matrix: the table's zero rule, and
  // infinity for export.
  TData open = TwoPort({{100.0f, {1.0, 0.0, 0.0, 1.0}}});
  EXPECT_EQ(ViewValues(open, 0, ViewA, 4), std::vector<float>(8, 0.0f));
  EXPECT_EQ(ViewValues(open, 0, ViewA, 4, TViewRule::Export), std::vector<float>(8, INFINITY));
}

TEST(CascadeData, RoundTripsOnStoredData) {
  const auto dut = Fixture("dut.s2p");
  // An ideal thru and turning around twice change no bit.
  TData thru = TwoPort({{1000.0f, kThru}, {2000.0f, kThru}});
  const TNetworkResult same = CascadeData(*dut, thru, "thru");
  ASSERT_TRUE(same) << same.Reason;
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(same.Data->Matrix[k], dut->Matrix[k]);
  const TNetworkResult twice = FlipData(*FlipData(*dut).Data);
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(twice.Data->Matrix[k], dut->Matrix[k]);
  // Resampling onto its own grid changes nothing.
  const TNetworkResult own = ResampleData(*dut, FrequencyGrid(*dut), "dut");
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(own.Data->Matrix[k], dut->Matrix[k]);
  EXPECT_EQ(own.Data->Frequencies, dut->Frequencies);
  EXPECT_EQ(own.Data->CountFrequency, dut->CountFrequency);
  // De-embedding what was cascaded gives the device back to float rounding.
  const auto fixture = Fixture("fixture.s2p");
  const TNetworkResult in = DeembedInData(*CascadeData(*fixture, *dut, "dut").Data, *fixture, "f");
  const TNetworkResult out = DeembedOutData(*CascadeData(*dut, *fixture, "f").Data, *fixture, "f");
  for (unsigned i = 0; i < 11; ++i) {
    EXPECT_LT(Distance(LineOf(*in.Data, i), LineOf(*dut, i)), 1e-5);
    EXPECT_LT(Distance(LineOf(*out.Data, i), LineOf(*dut, i)), 1e-5);
  }
}

TEST(CascadeData, RefusalsNameTheFrequencyOrTheRange) {
  const Matrix2 good = {0.1, 0.8, 0.8, 0.1};
  TData measured = TwoPort({{1000.0f, good}, {1500.0f, good}, {2000.0f, good}});
  TData fixture = TwoPort({{1000.0f, good}, {1500.0f, {0.9, 0.0, 0.0, 0.9}}, {2000.0f, good}});
  const TNetworkResult in = DeembedInData(measured, fixture, "fix.s2p");
  EXPECT_FALSE(in);
  EXPECT_NE(in.Reason.find("«fix.s2p» S21 = 0 на частоте 1500 МГц"), std::string::npos) << in.Reason;
  EXPECT_FALSE(DeembedOutData(measured, fixture, "fix.s2p"));

  // A one-port operand or a one-port data set.
  TData one(1, 50.0f);
  one.Frequencies = {double(1000.0f) * 1e6};
  one.Matrix[0] = {{0.5f, 0.0f}};
  one.CountFrequency = 1;
  EXPECT_NE(CascadeData(measured, one, "one.s1p").Reason.find("«one.s1p» — двухполюсник"), std::string::npos);
  EXPECT_FALSE(CascadeData(one, measured, "m"));
  EXPECT_FALSE(FlipData(one));

  // A data set without lines.
  const TData empty(4, 50.0f);
  EXPECT_NE(CascadeData(empty, measured, "m").Reason.find("нет ни одной частоты"), std::string::npos);

  // A grid reaching outside the data.
  const TNetworkResult outside = ResampleData(measured, {900.0e6, 1200.0e6}, "m.s2p");
  EXPECT_FALSE(outside);
  EXPECT_NE(outside.Reason.find("сетка 900…1200 МГц"), std::string::npos) << outside.Reason;
  EXPECT_NE(outside.Reason.find("(1000…2000 МГц)"), std::string::npos) << outside.Reason;
  // Falling frequencies on either side.
  EXPECT_NE(ResampleData(measured, {1200.0e6, 1100.0e6}, "m").Reason.find("строке 2"), std::string::npos);
  TData falling = TwoPort({{1000.0f, good}, {900.0f, good}});
  EXPECT_NE(ResampleData(falling, {950.0e6}, "f.dev").Reason.find("«f.dev» убывают в строке 2"), std::string::npos);

  // A result too large for a float is not stored.
  TData tiny = TwoPort({{1000.0f, {0.0, 1e-30, 1e-30, 0.0}}});
  TData plain = TwoPort({{1000.0f, {0.5, 1.0, 1.0, 0.0}}});
  const TNetworkResult huge = DeembedInData(plain, tiny, "t");
  EXPECT_FALSE(huge);
  EXPECT_NE(huge.Reason.find("1000 МГц"), std::string::npos) << huge.Reason;
}

TEST(CascadeData, ResamplingInterpolatesAndKeepsEqualFrequencies) {
  // Halfway between 0.2 and 0.6 + j0.4 is 0.4 + j0.2; a grid frequency equal
  // to a repeated data frequency takes the first of those lines.
  TData d = TwoPort({{100.0f, {0.2, 0.1, 0.1, 0.0}},
                     {200.0f, {Complex(0.6, 0.4), 0.3, 0.3, 0.0}},
                     {200.0f, {0.9, 0.9, 0.9, 0.9}},
                     {300.0f, {0.0, 0.0, 0.0, 0.0}}});
  const TNetworkResult r = ResampleData(d, {100.0e6, 150.0e6, 200.0e6, 250.0e6, 300.0e6}, "d");
  ASSERT_TRUE(r) << r.Reason;
  EXPECT_EQ(r.Data->CountFrequency, 5);
  EXPECT_EQ(r.Data->Matrix[0][1], (TComplexPoint{0.4f, 0.2f}));
  EXPECT_EQ(r.Data->Matrix[1][1], (TComplexPoint{0.2f, 0.0f}));
  EXPECT_EQ(r.Data->Matrix[0][2], (TComplexPoint{0.6f, 0.4f}));
  // After the repeated frequency the segment starts at its last line.
  EXPECT_EQ(r.Data->Matrix[0][3], (TComplexPoint{0.45f, 0.0f}));
  // A one-port is resampled too.
  TData one(1, 75.0f);
  one.Frequencies = {double(10.0f) * 1e6, double(20.0f) * 1e6};
  one.Matrix[0] = {{0.0f, 0.0f}, {1.0f, -1.0f}};
  one.CountFrequency = 2;
  const TNetworkResult r1 = ResampleData(one, {12.5e6}, "one");
  ASSERT_TRUE(r1);
  EXPECT_EQ(r1.Data->Matrix[0][0], (TComplexPoint{0.25f, -0.25f}));
  EXPECT_TRUE(r1.Data->Matrix[1].empty());
  EXPECT_EQ(r1.Data->Rg, 75.0f);
}

TEST(CascadeData, LinearGrid) {
  std::string reason;
  EXPECT_EQ(LinearGrid(500.0, 1500.0, 5, reason), (std::vector<double>{500e6, 750e6, 1000e6, 1250e6, 1500e6}));
  EXPECT_EQ(LinearGrid(7.0, 7.0, 1, reason), std::vector<double>{7e6});
  // The last frequency is the stop value exactly, whatever the step rounds to.
  const std::vector<double> thirds = LinearGrid(0.1, 0.7, 7, reason);
  EXPECT_EQ(thirds.back(), 700000.0);
  for (const auto& [start, stop, points] : {std::tuple{1500.0, 500.0, 5LL}, std::tuple{100.0, 200.0, 0LL},
                                            std::tuple{-1.0, 200.0, 3LL}, std::tuple{100.0, 200.0, 1LL},
                                            std::tuple{100.0, double(INFINITY), 3LL}, std::tuple{1.0, 2.0, 10000001LL}}) {
    reason.clear();
    EXPECT_TRUE(LinearGrid(start, stop, points, reason).empty()) << start << " " << stop << " " << points;
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
