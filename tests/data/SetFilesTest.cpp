// CITI and MDIF files: a file written by hand, a simulator's swept files
// (checked against the circuit they describe, worked out here), the choice of
// a data set, what is passed over, and the faults with their messages.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>

#include "files/Citi.h"
#include "files/Loader.h"
#include "files/Mdif.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using Complex = std::complex<double>;

// Fixture folder for CITI and MDIF files, with a trailing slash for bare names.
const std::string kSets = std::string(KOLDRAN_SOURCE_DIR) + "/tests/data/fixtures/sets/";

// Reads the whole file in binary. If the open fails, the iterator range is empty and so is the
// result.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectNear(Complex got, Complex want, double tol, const std::string& what) {
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

// Builds a complex value from a magnitude and an angle in degrees.
Complex Deg(double magnitude, double degrees) { return std::polar(magnitude, degrees * std::numbers::pi / 180.0); }

// The swept fixtures describe a series capacitor C between two 50-ohm ports
// at 1, 2, 3 and 4 GHz: S11 = S22 = Z/(Z + 2R), S21 = S12 = 2R/(Z + 2R) with
// Z = 1/(jωC).
void ExpectSeriesCapacitor(const TData& d, double c, const std::string& what) {
  ASSERT_EQ(d.CountPlots, 4) << what;
  ASSERT_EQ(d.CountFrequency, 4) << what;
  EXPECT_EQ(d.Rg, 50.0f) << what;
  // Element order 0 S11, 1 S12, 2 S21, 3 S22. 2R = 100 Ω. For example, C = 1 pF at 1 GHz gives Z ≈
  // −j159.15 Ω and |S21| = 100/√(100² + 159.15²) ≈ 0.532.
  for (unsigned i = 0; i < 4; ++i) {
    const double f = 1e9 * (i + 1);
    // The expected frequency is converted to float so it can be compared exactly with Mhz.
    EXPECT_EQ(d.Mhz(i), static_cast<float>(f / 1e6)) << what;
    const Complex z = 1.0 / Complex(0.0, 2 * std::numbers::pi * f * c);
    const Complex s11 = z / (z + 100.0), s21 = 100.0 / (z + 100.0);
    ExpectNear(d.S(0, i), s11, 2e-7, what + " S11");
    ExpectNear(d.S(1, i), s21, 2e-7, what + " S12");
    ExpectNear(d.S(2, i), s21, 2e-7, what + " S21");
    ExpectNear(d.S(3, i), s11, 2e-7, what + " S22");
  }
}

TEST(CitiFile, WrittenByHand) {
  const TLoadResult r = ReadCitiFile(kSets + "hand.cti");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  ASSERT_EQ(d.CountPlots, 4);
  ASSERT_EQ(d.CountFrequency, 3);
  EXPECT_EQ(d.Rg, 50.0f);
  EXPECT_EQ(d.Mhz(0), 1000.0f);
  EXPECT_EQ(d.Mhz(1), 2000.0f);
  EXPECT_EQ(d.Mhz(2), 3000.0f);
  // S11 and S22 as written (RI).
  EXPECT_EQ(d.Matrix[0][1], (TComplexPoint{0.15, -0.25}));
  EXPECT_EQ(d.Matrix[3][2], (TComplexPoint{-0.15, 0.03}));
  // S21 in MAGANGLE: 0.9∠90°, 0.8∠180°, 0.5∠−45°.
  ExpectNear(d.S(2, 0), {0.0, 0.9}, 1e-7, "S21 1 GHz");
  ExpectNear(d.S(2, 1), {-0.8, 0.0}, 1e-7, "S21 2 GHz");
  // 0.5∠−45° is 0.5(√0.5 − j√0.5).
  ExpectNear(d.S(2, 2), {0.5 * std::sqrt(0.5), -0.5 * std::sqrt(0.5)}, 1e-7, "S21 3 GHz");
  // S12 in DBANGLE: −20 dB∠0°, −6 dB∠270°, 0 dB∠30°.
  ExpectNear(d.S(1, 0), {0.1, 0.0}, 1e-7, "S12 1 GHz");
  // −6 dB∠270° is −j·10^(−0.3), about −0.501j.
  ExpectNear(d.S(1, 1), {0.0, -std::pow(10.0, -6.0 / 20.0)}, 1e-7, "S12 2 GHz");
  ExpectNear(d.S(1, 2), Deg(1.0, 30.0), 1e-7, "S12 3 GHz");
  // The port impedances are not shown: the note says they were passed over.
  EXPECT_THAT(r.Note, HasSubstr("\"PORTZ[1]\""));
  EXPECT_THAT(r.Note, HasSubstr("hand.cti"));
}

TEST(CitiFile, SweptFilesListTheirSetsAndReadTheChosenOne) {
  const double caps[3] = {1e-12, 2e-12, 4.7e-12};
  for (const char* file : {"swept.cti", "swept_freq_first.citi"}) {
    const std::string path = kSets + file;
    // Without a choice, a file of several sets is refused with SeveralSets and the set names, so
    // the caller can ask again with LoadDataSet.
    const TLoadResult listed = LoadDataFile(path);
    ASSERT_FALSE(listed) << file;
    EXPECT_EQ(listed.Error, TFileError::SeveralSets) << file;
    EXPECT_EQ(listed.Sets, (std::vector<std::string>{"Cs=1e-12", "Cs=2e-12", "Cs=4.7e-12"})) << file;
    EXPECT_THAT(listed.Message, HasSubstr("3 набора данных"));
    EXPECT_THAT(listed.Message, HasSubstr("1) Cs=1e-12; 2) Cs=2e-12; 3) Cs=4.7e-12"));
    // Sets are numbered from 1 in the order listed.
    for (int set = 1; set <= 3; ++set) {
      const TLoadResult r = LoadDataSet(path, set);
      ASSERT_TRUE(r) << file << " set " << set << ": " << r.Message;
      ExpectSeriesCapacitor(*r.Data, caps[set - 1], std::string(file) + " set " + std::to_string(set));
      EXPECT_THAT(r.Note, HasSubstr("\"Y[1,1]\""));
    }
    // A number past the last set is Malformed, not SeveralSets.
    const TLoadResult past = LoadDataSet(path, 4);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.Error, TFileError::Malformed);
    EXPECT_THAT(past.Message, HasSubstr("в файле 3 набора данных, а выбран 4-й"));
  }
}

TEST(CitiFile, SeveralOuterVariablesNameEverySet) {
  // Two outer variables before FREQ: the one nearest to FREQ varies fastest.
  std::string text = "CITIFILE A.01.00\nVAR A MAG 2\nVAR B MAG 3\nVAR FREQ MAG 2\nDATA S[1,1] RI\n"
                     "VAR_LIST_BEGIN\n1\n2\nVAR_LIST_END\nVAR_LIST_BEGIN\n10\n20\n30\nVAR_LIST_END\n"
                     "VAR_LIST_BEGIN\n1e6\n2e6\nVAR_LIST_END\nBEGIN\n";
  // A has 2 values, B 3 and FREQ 2, so 2 · 3 · 2 = 12 values, numbered 0 to 11 in file order.
  for (int k = 0; k < 12; ++k) text += std::to_string(k) + ",0\n";
  text += "END\n";
  const TLoadResult listed = DecodeCiti(text, "ab.cti");
  EXPECT_EQ(listed.Sets, (std::vector<std::string>{"A=1 B=10", "A=1 B=20", "A=1 B=30", "A=2 B=10", "A=2 B=20",
                                                   "A=2 B=30"}));
  // B varies faster than A, so set s holds values 2(s − 1) and 2(s − 1) + 1. Set 5, "A=2 B=20",
  // gets 8 and 9.
  const TLoadResult fifth = DecodeCiti(text, "ab.cti", 5);
  ASSERT_TRUE(fifth) << fifth.Message;
  EXPECT_EQ(fifth.Data->CountPlots, 1);
  EXPECT_EQ(fifth.Data->Matrix[0], (std::vector<TComplexPoint>{{8.0, 0.0}, {9.0, 0.0}}));
  // Only S[1,1] is declared, so nothing is passed over and there is no note.
  EXPECT_TRUE(fifth.Note.empty());
}

TEST(MdifFile, SimulatorSweep) {
  const std::string path = kSets + "swept.mdf";
  const TLoadResult listed = LoadDataFile(path);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.Error, TFileError::SeveralSets);
  EXPECT_EQ(listed.Sets, (std::vector<std::string>{"C=1e-12", "C=2e-12", "C=4.7e-12"}));
  const double caps[3] = {1e-12, 2e-12, 4.7e-12};
  for (int set = 1; set <= 3; ++set) {
    const TLoadResult r = LoadDataSet(path, set);
    ASSERT_TRUE(r) << set << ": " << r.Message;
    ExpectSeriesCapacitor(*r.Data, caps[set - 1], "set " + std::to_string(set));
    // The noise block is passed over with a note.
    EXPECT_THAT(r.Note, HasSubstr("BEGIN NDATA"));
  }
  // The message gives both the number of sets and the number asked for.
  EXPECT_THAT(LoadDataSet(path, 7).Message, HasSubstr("в файле 3 набора данных, а выбран 7-й"));
}

TEST(MdifFile, FormsUnitsAndReference) {
  // One set: read whatever set is asked for; dB and RI forms, kHz, R 75;
  // a column that is no S and a Y block are passed over with a note.
  const std::string text =
      "! one set\nVAR x = 1\nBEGIN ACDATA\n# kHz S DB R 75\n% F n11x n11y\n1000 -20 90\n2000 0 180\nEND\n"
      "BEGIN ACDATA\n# kHz Y RI R 75\n% F n11x n11y\n1000 1 2\nEND\n";
  // Choices 0, 1 and 3 all read the one S set. The Y block is not counted as a set, only passed
  // over with a note.
  for (int set : {0, 1, 3}) {
    const TLoadResult r = DecodeMdif(text, "one.mdf", set);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(r.Data->CountPlots, 1);
    EXPECT_EQ(r.Data->Rg, 75.0f);
    EXPECT_EQ(r.Data->Frequencies, (std::vector<double>{1e6, 2e6}));
    // kHz times 1000 gives 1e6 Hz. −20 dB∠90° is 0.1j and 0 dB∠180° is −1.
    EXPECT_EQ(r.Data->Matrix[0], (std::vector<TComplexPoint>{{0.0, 0.1}, {-1.0, 0.0}}));
    EXPECT_THAT(r.Note, HasSubstr("параметрами Y"));
  }
  const TLoadResult ri = DecodeMdif(
      "BEGIN ACDATA\n# MHz S RI R 50\n% F n11x n11y n21x n21y n12x n12y n22x n22y gmax\n"
      "100 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 12\nEND\n",
      "ri.mdif");
  ASSERT_TRUE(ri) << ri.Message;
  EXPECT_EQ(ri.Data->Mhz(0), 100.0f);
  // Columns by name: n21 is S21 (element 2), n12 S12 (element 1).
  EXPECT_EQ(ri.Data->Matrix[1][0], (TComplexPoint{0.5, 0.6}));
  EXPECT_EQ(ri.Data->Matrix[2][0], (TComplexPoint{0.3, 0.4}));
  EXPECT_THAT(ri.Note, HasSubstr("столбец gmax"));
}

// Bad files: each refused with what is wrong and, where it makes sense, its line.
TEST(SetFiles, FaultsAreNamed) {
  const std::string citiHead = "CITIFILE A.01.00\nVAR FREQ MAG 2\nDATA S[1,1] RI\n";
  // Two frequencies, 1 and 2 GHz, so each data block needs exactly two values.
  const std::string citiFreq = "SEG_LIST_BEGIN\nSEG 1e9 2e9 2\nSEG_LIST_END\n";
  const std::string mdifHead = "BEGIN ACDATA\n# GHz S RI R 50\n% F n11x n11y\n";
  // Every case must fail as Malformed. One case's value 1e39 lies beyond the single-precision
  // range, which is why its message names that range.
  struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a.cti", "NAME X\n", "строка 1: это не файл CITI"},
      {"a.cti", "", "нет строки CITIFILE"},
      {"a.cti", citiHead + "BEGIN\n0,0\n1,0\nEND\n", "строка 2: нет списка значений VAR \"FREQ\""},
      {"a.cti", "CITIFILE A\nVAR X MAG 2\nDATA S[1,1] RI\nVAR_LIST_BEGIN\n1\n2\nVAR_LIST_END\nBEGIN\n", "строка 8: нет переменной частоты"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[1,1] RI\n", "строка 3: нет блока BEGIN … END с данными \"S[1,1]\""},
      {"a.cti", "CITIFILE A\nVAR A MAG 1\nVAR FREQ MAG 1\nVAR B MAG 1\nDATA S[1,1] RI\n"
                "VAR_LIST_BEGIN\n1\nVAR_LIST_END\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\nBEGIN\n",
       "строка 3: частота должна быть внутренней переменной"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\nEND\n", "строка 9: в блоке данных \"S[1,1]\" значений: 1, а переменные дают 2"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n1,1\n2,2\nEND\n", "строка 10: в блоке данных \"S[1,1]\" больше значений"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n1\nEND\n", "строка 9: значение \"S[1,1]\" должно быть парой чисел"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n1,x\n", "строка 9: значение \"S[1,1]\" должно быть парой чисел"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n1,1\n", "строка 7: блок данных не закрыт"},
      {"a.cti", citiHead + "SEG_LIST_BEGIN\nSEG 1e9 2e9 3\nSEG_LIST_END\n", "строка 5: у VAR \"FREQ\" больше значений"},
      {"a.cti", citiHead + "VAR_LIST_BEGIN\n1e9\nVAR_LIST_END\n", "строка 4: у VAR \"FREQ\" объявлено значений: 2, а в списке: 1"},
      {"a.cti", citiHead + "SEG_LIST_BEGIN\nSEG 2e9 1e9 2\nSEG_LIST_END\nBEGIN\n0,0\n1,1\nEND\n",
       "строка 5: частота \"1000000000\" ниже предыдущей"},
      {"a.cti", citiHead + "SEG_LIST_BEGIN\nSEG -1 1 2\nSEG_LIST_END\nBEGIN\n0,0\n1,1\nEND\n", "строка 5: отрицательная частота \"-1\""},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n1e39,0\nEND\n", "строка 9: значение вне диапазона чисел одинарной точности"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 9999999\nDATA S[1,1] RI\nSEG_LIST_BEGIN\nSEG 1 2 9999999\nSEG_LIST_END\nBEGIN\n",
       "строка 2: переменные VAR обещают больше значений, чем есть в файле"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 100000000\n", "строка 2: число значений VAR \"FREQ\" должно быть целым"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA Z[1,1] RI\nDATA PORTZ[1] RI\n", "нет данных S, есть только \"Z[1,1]\", \"PORTZ[1]\""},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[3,1] RI\n", "строка 3: данные \"S[3,1]\": программа работает только"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[1,1] MAG\n", "строка 3: формат \"MAG\" данных \"S[1,1]\" не читается"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[1,1] RI\nDATA S[2,1] RI\n", "у четырехполюсника нет данных S[1,2], S[2,2]"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[1,1] RI\nDATA S[1,1] DB\n", "строка 4: данные \"S[1,1]\" встречаются дважды"},
      {"a.cti", "CITIFILE A\nVAR FREQ MAG 1\nDATA S[1,1] RI\n1,2\n", "строка 4: числа вне блока"},
      {"a.cti", citiHead + citiFreq + "BEGIN\n0,0\n0,0\nEND\nBEGIN\n", "строка 11: блок BEGIN без строки DATA"},
      {"a.mdf", "VAR x\n", "строка 1: VAR записывается как VAR имя = значение"},
      {"a.mdf", "hello\n", "строка 1: непонятная строка \"hello\""},
      {"a.mdf", mdifHead + "1 2\nEND\n", "строка 4: в строке данных чисел: 2, а столбцов: 3"},
      {"a.mdf", mdifHead + "1 2 3 4\nEND\n", "строка 4: в строке данных больше чисел, чем столбцов (3)"},
      {"a.mdf", mdifHead + "1 2 x\nEND\n", "строка 4: число \"x\" записано неверно"},
      {"a.mdf", mdifHead + "2 0 0\n1 0 0\nEND\n", "строка 5: частота \"1\" ниже предыдущей"},
      {"a.mdf", mdifHead + "1 0 0\n", "строка 1: блок не закрыт"},
      {"a.mdf", "BEGIN ACDATA\n% F n11x n11y\nEND\n", "строка 2: нет строки параметров \"#\" перед именами столбцов"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n1 0 0\nEND\n", "строка 3: данные до имён столбцов"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n% F n11x n11y n31x n31y\n", "строка 3: столбец \"n31x\": программа работает только"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n% F n11x n11y n21x n21y\n1 0 0 0 0\nEND\n",
       "строка 1: у четырехполюсника нужны столбцы n11, n12, n21 и n22"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n% F n11x\n1 0\nEND\n", "строка 4: у элемента n11 один столбец"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R -5\n", "строка 2: после R должно стоять положительное"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI Q 50\n", "строка 2: непонятное слово \"Q\""},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n% x n11x n11y\n", "первый столбец должен быть частотой F"},
      {"a.mdf", "BEGIN ACDATA\nBEGIN ACDATA\n", "строка 2: BEGIN внутри блока"},
      {"a.mdf", "BEGIN ACDATA\n# GHz S RI R 50\n% F n11x n11y\nEND\n", "строка 1: в блоке ACDATA нет данных"},
      {"a.mdf", "BEGIN NDATA\n1 2 3\nEND\n", "в файле нет данных S, есть только: BEGIN NDATA"},
      {"a.mdf", "! nothing\n", "в файле нет блоков данных S"},
      {"a.mdf", "END\n", "строка 1: END без BEGIN"},
  };
  for (const auto& c : cases) {
    // Only names ending in ".cti" go to the CITI decoder; every other name here is decoded as
    // MDIF.
    const bool citi = std::string(c.name).ends_with(".cti");
    const TLoadResult r = citi ? DecodeCiti(c.text, c.name) : DecodeMdif(c.text, c.name);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.Error, TFileError::Malformed) << c.text;
    // Each message starts with the quoted file name, then gives the fault.
    EXPECT_THAT(r.Message, HasSubstr(std::string("Файл \"") + c.name + "\" не прочитан: ")) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(c.message)) << c.text;
  }
}

TEST(SetFiles, LoaderChoosesByNameAndContent) {
  TTempDir dir;
  const std::string citi = Slurp(kSets + "hand.cti");
  const std::string mdif = "BEGIN ACDATA\n# MHz S RI R 50\n% F n11x n11y\n5 0.5 0\nEND\n";
  // The same CITI text is read under ".cti", the upper-case ".CITI", ".txt" and a name with no
  // extension.
  for (const char* name : {"h.cti", "h.CITI", "h.txt", "h"}) {
    std::ofstream(dir / name, std::ios::binary) << citi;
    const TLoadResult r = LoadDataFile(dir / name);
    ASSERT_TRUE(r) << name << ": " << r.Message;
    EXPECT_EQ(r.Data->CountFrequency, 3) << name;
  }
  // MDIF text is read under ".mdf", upper-case ".MDIF" and ".data".
  for (const char* name : {"m.mdf", "m.MDIF", "m.data"}) {
    std::ofstream(dir / name, std::ios::binary) << mdif;
    const TLoadResult r = LoadDataFile(dir / name);
    ASSERT_TRUE(r) << name << ": " << r.Message;
    EXPECT_EQ(r.Data->Mhz(0), 5.0f) << name;
  }
  // A Touchstone or ".dev" file has one data set: any choice reads it.
  std::ofstream(dir / "t.s1p") << "# MHz S RI R 50\n1 0.5 0\n";
  // Choosing set 3 from a one-set Touchstone file still reads its only set.
  EXPECT_TRUE(LoadDataSet(dir / "t.s1p", 3));
  // These formats are only read.
  const TLoadResult read = LoadDataFile(dir / "h.cti");
  // Saving under a CITI or MDIF name fails with a message, whatever the letter case.
  for (const char* name : {"out.cti", "out.citi", "out.mdf", "out.MDIF"}) {
    const TSaveResult saved = SaveDataFile(*read.Data, dir / name);
    EXPECT_FALSE(saved) << name;
    EXPECT_THAT(saved.Message, HasSubstr("файлы CITI и MDIF программа только читает")) << name;
  }
  // A folder and a missing file are named as for every other format.
  EXPECT_THAT(LoadDataFile(dir / "missing.cti").Message, HasSubstr("missing.cti"));
  // A directory named like an MDIF file is refused as NotAFile.
  std::filesystem::create_directory(dir.path / "folder.mdf");
  EXPECT_EQ(LoadDataFile(dir / "folder.mdf").Error, TFileError::NotAFile);
}

}  // namespace
