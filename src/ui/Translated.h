// Texts of the windows in the interface's language (see text/Translate.h).
#pragma once

#include <QString>

#include "text/Translate.h"

// TrQ("Загрузка данных"): the text in the current language as a QString.
inline QString TrQ(const char* russian) { return QString::fromUtf8(Tr(russian)); }
