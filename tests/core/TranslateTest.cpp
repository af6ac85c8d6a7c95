// The interface language and the English catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "text/Catalogue.h"
#include "text/Plural.h"
#include "text/Translate.h"

namespace {

// Sets the language for one test and puts Russian back after it.
class English : public ::testing::Test {
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
};

TEST(Language, ComesFromTheFirstSetVariableInGettextOrder) {
  const char* none = nullptr;
  struct {
    const char *language, *lcAll, *lcMessages, *lang;
    TLanguage expected;
  } cases[] = {
      {none, none, none, none, TLanguage::English},
      {none, none, none, "ru_RU.UTF-8", TLanguage::Russian},
      {none, none, none, "en_GB.UTF-8", TLanguage::English},
      {none, none, none, "C.UTF-8", TLanguage::English},
      {none, "C", none, "ru_RU.UTF-8", TLanguage::English},     // LC_ALL outranks LANG
      {none, none, "ru_RU", "en_US.UTF-8", TLanguage::Russian},  // LC_MESSAGES outranks LANG
      {"ru", "en_US.UTF-8", none, none, TLanguage::Russian},     // LANGUAGE outranks all
      {"de:ru", none, none, "ru_RU.UTF-8", TLanguage::English},  // its first entry counts
      {"::ru:en", none, none, none, TLanguage::Russian},         // empty entries are skipped
      {"", none, none, "ru_RU.UTF-8", TLanguage::Russian},       // an empty value is unset
      {none, none, none, "rus", TLanguage::English},              // "ru" must be the whole code
      {none, none, none, "ru@petr1708", TLanguage::Russian},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(Language, RussianGivesBackTheSourcesOwnText) {
  ASSERT_EQ(CurrentLanguage(), TLanguage::Russian);
  const char* text = "&Данные";
  EXPECT_EQ(Tr(text), text);  // the same bytes, not a copy
  EXPECT_EQ(Tr(std::string_view("Данные изменены. Записать их?")), "Данные изменены. Записать их?");
}

TEST(Language, CatalogueIsSortedWithoutRepeats) {
  ASSERT_GT(EnglishCatalogueSize, 0u);
  for (std::size_t i = 1; i < EnglishCatalogueSize; ++i)
    EXPECT_LT(std::string_view(EnglishCatalogue[i - 1].Russian), std::string_view(EnglishCatalogue[i].Russian)) << i;
  for (std::size_t i = 0; i < EnglishCatalogueSize; ++i) {
    EXPECT_NE(EnglishFor(EnglishCatalogue[i].Russian), nullptr) << EnglishCatalogue[i].Russian;
    EXPECT_GT(std::strlen(EnglishCatalogue[i].English), 0u) << EnglishCatalogue[i].Russian;
  }
}

TEST_F(English, TranslatesKnownTextsAndKeepsUnknownOnes) {
  EXPECT_STREQ(Tr("&Данные"), "&Data");
  EXPECT_EQ(Tr(std::string_view("Данные изменены. Записать их?")), "The data have changed. Save them?");
  const char* unknown = "Текст, которого нет в каталоге";
  EXPECT_EQ(Tr(unknown), unknown);
  EXPECT_EQ(Tr(nullptr), nullptr);
}

TEST_F(English, CountsTakeTheSingularOnlyAfterOne) {
  struct {
    long long n;
    const char* expected;
  } cases[] = {{0, "0 frequencies"}, {1, "1 frequency"}, {-1, "-1 frequency"}, {2, "2 frequencies"},
               {5, "5 frequencies"}, {11, "11 frequencies"}, {21, "21 frequencies"}};
  for (const auto& c : cases) EXPECT_EQ(CountOf(c.n, "частота", "частоты", "частот"), c.expected) << c.n;
  // Russian's singular and "many" forms can be one word: the plural comes from "few".
  EXPECT_EQ(CountOf(1, "байт", "байта", "байт"), "1 byte");
  EXPECT_EQ(CountOf(5, "байт", "байта", "байт"), "5 bytes");
}

}  // namespace
