// The limits file: what it accepts, what it refuses (with the line), and
// that what it writes reads back the same segments.
#include <gtest/gtest.h>

#include <fstream>

#include "files/LimitFile.h"
#include "support/TempDir.h"

namespace {

TEST(LimitFile, ReadsSegmentsCommentsAndAnyCase) {
  // The same leniency as the kit file: a leading comment, a blank line, CRLF, a comment after the
  // version, tabs, mixed case, "+900" and "-4e1".
  const TLimitParse p = ParseLimits(
      "\xEF\xBB\xBF# mask of the 1 GHz filter\r\n"
      "\n"
      "koldran-limits 1   # version\r\n"
      "S21 lower db 950 -1 1050 -1.5\n"
      "  s21\tUPPER\tDb  700 -40 +900 -4e1  # stop band\n"
      "S11 upper vswr 950 1.5 1050 1.5\n"
      "S22 lower mag 0 0.25 1e3 0.5\n"
      "S12 upper phase 1 -180 2 180\n"
      "S21 upper uphase 1 0 2 10\n"
      "S21 lower delay 1 0.5 2 0.5");
  ASSERT_TRUE(p) << p.Message;
  ASSERT_EQ(p.Lines.size(), 7u);
  const TLimitSegment& stop = p.Lines[1];
  // Element indexes follow S11, S12, S21, S22 as 0..3, so this S21 line is 2 and the S22 line
  // below is 3.
  EXPECT_EQ(stop.Element, 2u);
  EXPECT_EQ(stop.Kind, TLimitKind::Upper);
  EXPECT_EQ(stop.Quantity, TLimitQuantity::Decibel);
  EXPECT_EQ(stop.F1, 700.0);
  EXPECT_EQ(stop.Y1, -40.0);
  EXPECT_EQ(stop.F2, 900.0);
  // "-4e1" reads as -40 and "+900" as 900, so both ends of this segment are equal.
  EXPECT_EQ(stop.Y2, -40.0);
  EXPECT_EQ(p.Lines[0].Y2, -1.5);
  EXPECT_EQ(p.Lines[2].Quantity, TLimitQuantity::Vswr);
  EXPECT_EQ(p.Lines[3].Element, 3u);
  // "1e3" reads as 1000.
  EXPECT_EQ(p.Lines[3].F2, 1000.0);
  EXPECT_EQ(p.Lines[6].Quantity, TLimitQuantity::GroupDelay);
  // A file with the version line and nothing else is an empty list.
  const TLimitParse empty = ParseLimits("koldran-limits 1\n# none yet\n");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.Lines.empty());
}

TEST(LimitFile, RefusesMalformedTextNamingTheLine) {
  using namespace std::literals;
  struct Case {
    std::string_view text;
    int line;
    const char* message;
  } cases[] = {
      {"", 1, "файл пуст: нет строки «koldran-limits 1»"},
      {"# only a comment\n\n", 2, "файл пуст: нет строки «koldran-limits 1»"},
      {"S21 lower db 1 2 3 4\n", 1, "строка 1: файл линий допуска начинается строкой «koldran-limits 1», а здесь «S21»"},
      {"koldran-limits\n", 1, "строка 1: после «koldran-limits» нужен один номер версии"},
      {"koldran-limits 1 2\n", 1, "строка 1: после «koldran-limits» нужен один номер версии"},
      {"koldran-limits one\n", 1, "строка 1: номер версии «one» не целое число от 1"},
      {"koldran-limits 0\n", 1, "строка 1: номер версии «0» не целое число от 1"},
      {"\nkoldran-limits 2\n", 2, "строка 2: версия 2 новее, чем понимает программа (1)"},
      {"koldran-limits 1\nS21 lower db 1 2 3\n", 2,
       "строка 2: нужно 7 полей (элемент, upper/lower, величина, f1, y1, f2, y2), а их 6"},
      {"koldran-limits 1\nS21 lower db 1 2 3 4 5\n", 2,
       "строка 2: нужно 7 полей (элемент, upper/lower, величина, f1, y1, f2, y2), а их 8"},
      {"koldran-limits 1\n#\nS31 lower db 1 2 3 4\n", 3, "строка 3: элемент «S31» не известен: S11, S12, S21 или S22"},
      {"koldran-limits 1\nS21 above db 1 2 3 4\n", 2, "строка 2: вид линии «above» не известен: upper или lower"},
      {"koldran-limits 1\nS21 lower dbm 1 2 3 4\n", 2,
       "строка 2: величина «dbm» не известна: db, mag, vswr, phase, uphase или delay"},
      {"koldran-limits 1\nS21 lower db 1 2,5 3 4\n", 2, "строка 2: y1 «2,5» не конечное число"},
      {"koldran-limits 1\nS21 lower db 1 2 3 nan\n", 2, "строка 2: y2 «nan» не конечное число"},
      {"koldran-limits 1\nS21 lower db 1 2 inf 4\n", 2, "строка 2: f2 «inf» не конечное число"},
      {"koldran-limits 1\nS21 lower db 1e999 2 3 4\n", 2, "строка 2: f1 «1e999» не конечное число"},
      {"koldran-limits 1\nS21 lower db 0x10 2 30 4\n", 2, "строка 2: f1 «0x10» не конечное число"},
      {"koldran-limits 1\nS21 lower db 1MHz 2 30 4\n", 2, "строка 2: f1 «1MHz» не конечное число"},
      {"koldran-limits 1\nS21 lower db 3 2 3 4\n", 2, "строка 2: начальная частота f1 должна быть меньше конечной f2"},
      {"koldran-limits 1\nS21 lower db -3 2 3 4\n", 2, "строка 2: частота не может быть отрицательной"},
      {"koldran-limits 1\nS21 upper vswr 1 2 3 4\n", 2, "строка 2: КСВ есть только у отражений S11 и S22"},
      {"koldran-limits 1\nS11 upper db 1 2 3 4\n\0\n"sv, 3, "строка 3: в строке есть нулевой байт: это не текст"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TLimitParse p = ParseLimits(c.text);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.Line, c.line);
    EXPECT_EQ(p.Message, c.message);
  }
}

TEST(LimitFile, WhatIsWrittenReadsBackTheSameSegments) {
  // The values probe exact round trip. 1050.0000000001, -1/3 and 1e-300 need many digits, and F1 =
  // 0 checks that zero passes the negative-frequency rule.
  TLimitLines lines;
  TLimitSegment s;
  s.Element = 2;
  s.Kind = TLimitKind::Lower;
  s.Quantity = TLimitQuantity::Decibel;
  s.F1 = 949.9;
  s.Y1 = -0.1;
  s.F2 = 1050.0000000001;
  s.Y2 = -1.0 / 3.0;
  lines.push_back(s);
  s.Element = 0;
  s.Kind = TLimitKind::Upper;
  s.Quantity = TLimitQuantity::GroupDelay;
  s.F1 = 0;
  s.Y1 = 1e-300;
  s.F2 = 1e9;
  s.Y2 = 12345.678;
  lines.push_back(s);
  const std::string text = FormatLimits(lines);
  // The first line of the formatted text is exactly the version line the parser demands.
  EXPECT_EQ(text.substr(0, text.find('\n')), "koldran-limits 1");
  const TLimitParse back = ParseLimits(text);
  ASSERT_TRUE(back) << back.Message;
  EXPECT_EQ(back.Lines, lines);

  TTempDir dir;
  ASSERT_TRUE(WriteLimitFile(lines, dir / "mask.lim"));
  const TLimitParse read = ReadLimitFile(dir / "mask.lim");
  ASSERT_TRUE(read) << read.Message;
  EXPECT_EQ(read.Lines, lines);
}

TEST(LimitFile, FileFaultsNameTheFile) {
  // Read failures on disk: a missing file, a folder given as a file, and a malformed file. The
  // malformed file keeps the parse line in Line and prefixes the file name to the message.
  TTempDir dir;
  const TLimitParse missing = ReadLimitFile(dir / "none.lim");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message.find("Файл \"" + (dir / "none.lim") + "\" не прочитан: "), std::string::npos);
  const TLimitParse folder = ReadLimitFile(dir.path.string());
  EXPECT_FALSE(folder);
  EXPECT_NE(folder.Message.find("не прочитан"), std::string::npos);
  std::ofstream(dir / "bad.lim") << "koldran-limits 1\nS21 lower db 1 2 3\n";
  const TLimitParse bad = ReadLimitFile(dir / "bad.lim");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Line, 2);
  EXPECT_EQ(bad.Message, "Файл \"" + (dir / "bad.lim") +
                             "\" не прочитан: строка 2: нужно 7 полей (элемент, upper/lower, величина, f1, y1, f2, "
                             "y2), а их 6");
  // 2 << 20 is 2,097,152 bytes, all '#', so every line is a comment. The only reason for refusal
  // is the size limit named in the message.
  std::ofstream(dir / "big.lim") << std::string(2 << 20, '#');
  EXPECT_EQ(ReadLimitFile(dir / "big.lim").Message,
            "Файл \"" + (dir / "big.lim") + "\" не прочитан: файл линий допуска больше 1 МБ.");
}

}  // namespace
