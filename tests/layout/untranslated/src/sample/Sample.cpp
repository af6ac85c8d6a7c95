// A file with every kind of gap the translation check must find.
// "Комментарий" in a comment is not a text.
#include "text/Translate.h"

const char* translated = Tr("Переведено");
const char* joined = N_("Таб"
                        "лица");
const char* kept = RU_("Остаётся по-русски");
const char* unmarked = "Без пометки";
const char* untranslated = Tr("Без перевода");
const char* placeholders = Tr("Файл %s");
const char letter = 'ж';
