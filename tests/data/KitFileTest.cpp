// The calibration kit file: what it accepts, what it refuses (with the line),
// and that what it writes reads back the same kit.
#include <gtest/gtest.h>

#include <fstream>

#include "files/KitFile.h"
#include "support/TempDir.h"

namespace {

TEST(KitFile, ReadsStandardsKeysInAnyOrderAndDefaults) {
  // One text exercises the lenient parts of the format together: leading bytes before the first
  // comment, CRLF endings, a blank line, and runs of spaces. It also has keys in any order and any
  // case, a "+" sign, an exponent, and a trailing comment.
  const TKitParse p = ParseKit(
      "\xEF\xBB\xBF# a kit\r\n"
      "koldran-kit 1\r\n"
      "open   delay_ps 29.24  z0 50  loss_gohm_s 2.2  c0_ff 49.43  c1_e27 -310.13  c2_e36 23.17  c3_e45 -0.16\n"
      "SHORT  L3_E42 -0.01 l2_e33 2.1705 l1_e24 -108.54 l0_ph 2.077 loss_gohm_s 2.36 delay_ps +31.79  # reordered\n"
      "\n"
      "load   r 49.5e0\n");
  ASSERT_TRUE(p) << p.Message;
  // TKitOffset holds delay_ps, z0 and loss_gohm_s in that order, e.g. {29.24, 50, 2.2} from the
  // open line.
  EXPECT_EQ(p.Kit.Open.Offset, (TKitOffset{29.24, 50.0, 2.2}));
  EXPECT_EQ(p.Kit.Open.C, (std::array<double, 4>{49.43, -310.13, 23.17, -0.16}));
  EXPECT_EQ(p.Kit.Short.Offset, (TKitOffset{31.79, 50.0, 2.36}));  // z0 missing: 50
  // The file lists l3 first, but the array is indexed l0..l3: {l0_ph, l1_e24, l2_e33, l3_e42}.
  EXPECT_EQ(p.Kit.Short.L, (std::array<double, 4>{2.077, -108.54, 2.1705, -0.01}));
  EXPECT_EQ(p.Kit.Load.R, 49.5);
  // Load and thru have no offset keys in this text, so their offsets equal a default TKitOffset.
  EXPECT_EQ(p.Kit.Load.Offset, TKitOffset{});
  EXPECT_EQ(p.Kit.Thru, TKitThru{});  // no line: the flush thru
  // Nothing but the version line: the default kit, 50 Ω load included.
  const TKitParse empty = ParseKit("koldran-kit 1\nload\n");
  ASSERT_TRUE(empty) << empty.Message;
  EXPECT_EQ(empty.Kit, TCalKit{});
  EXPECT_EQ(empty.Kit.Load.R, 50.0);
}

TEST(KitFile, RefusesMalformedTextNamingTheLine) {
  using namespace std::literals;
  const struct {
    std::string_view text;
    int line;
    const char* message;
  } cases[] = {
      {"", 1, "файл пуст: нет строки «koldran-kit 1»"},
      {"koldran-limits 1\n", 1, "строка 1: файл набора мер начинается строкой «koldran-kit 1», а здесь «koldran-limits»"},
      {"koldran-kit 2\n", 1, "строка 1: версия 2 новее, чем понимает программа (1)"},
      {"koldran-kit 1\nopen c0_ff 1\nmatch r 50\n", 3, "строка 3: мера «match» не известна: open, short, load или thru"},
      {"koldran-kit 1\nopen c0_ff 1\n\nopen c1_e27 2\n", 4, "строка 4: мера «open» описана второй раз"},
      {"koldran-kit 1\nshort c0_ff 1\n", 2,
       "строка 2: у меры «short» нет ключа «c0_ff»; её ключи: delay_ps, z0, loss_gohm_s, l0_ph, l1_e24, l2_e33, l3_e42"},
      {"koldran-kit 1\nthru r 50\n", 2, "строка 2: у меры «thru» нет ключа «r»; её ключи: delay_ps, z0, loss_gohm_s"},
      {"koldran-kit 1\nload r 50 R 51\n", 2, "строка 2: ключ «r» задан второй раз"},
      {"koldran-kit 1\nload delay_ps\n", 2, "строка 2: у ключа «delay_ps» нет значения"},
      {"koldran-kit 1\nopen c0_ff 4,5\n", 2, "строка 2: c0_ff «4,5» не конечное число"},
      {"koldran-kit 1\nopen c0_ff 1fF\n", 2, "строка 2: c0_ff «1fF» не конечное число"},
      {"koldran-kit 1\nopen c0_ff nan\n", 2, "строка 2: c0_ff «nan» не конечное число"},
      {"koldran-kit 1\nshort z0 0\n", 2, "строка 2: z0 должно быть больше 0"},
      {"koldran-kit 1\nshort delay_ps -1\n", 2, "строка 2: delay_ps не может быть отрицательным"},
      {"koldran-kit 1\nload r -50\n", 2, "строка 2: r не может быть отрицательным"},
      {"koldran-kit 1\nload r 50\n\0\n"sv, 3, "строка 3: в строке есть нулевой байт: это не текст"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TKitParse p = ParseKit(c.text);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.Line, c.line);
    EXPECT_EQ(p.Message, c.message);
  }
}

TEST(KitFile, WhatIsWrittenReadsBackTheSameKit) {
  TCalKit kit;
  kit.Open = {{29.24, 50.0, 2.2}, {49.43, -310.13, 23.17, -0.16}};
  kit.Short = {{31.79, 49.9999999, 2.36}, {2.077, -108.54, 2.1705, -0.01}};
  // 49.9999999, 1/3 and 1e-300 are chosen so the text must carry enough digits for the exact
  // double equality below.
  kit.Load = {{1.0 / 3.0, 50.0, 0.0}, 1e-300};
  kit.Thru = {{45.5, 50.5, 1.8}};
  const std::string text = FormatKit(kit);
  EXPECT_EQ(text.substr(0, text.find('\n')), "koldran-kit 1");
  const TKitParse back = ParseKit(text);
  ASSERT_TRUE(back) << back.Message;
  EXPECT_EQ(back.Kit, kit);

  TTempDir dir;
  ASSERT_TRUE(WriteKitFile(kit, dir / "kit.kit"));
  const TKitParse read = ReadKitFile(dir / "kit.kit");
  ASSERT_TRUE(read) << read.Message;
  EXPECT_EQ(read.Kit, kit);
  // "c9" is not an open key. Read from disk, the same parse error gains the file-name prefix and
  // keeps its line number, 2.
  std::ofstream(dir / "bad.kit") << "koldran-kit 1\nopen c9 1\n";
  const TKitParse bad = ReadKitFile(dir / "bad.kit");
  EXPECT_EQ(bad.Line, 2);
  EXPECT_EQ(bad.Message, "Файл \"" + (dir / "bad.kit") +
                             "\" не прочитан: строка 2: у меры «open» нет ключа «c9»; её ключи: delay_ps, z0, "
                             "loss_gohm_s, c0_ff, c1_e27, c2_e36, c3_e45");
  EXPECT_NE(ReadKitFile(dir / "none.kit").Message.find("не прочитан"), std::string::npos);
}

}  // namespace
