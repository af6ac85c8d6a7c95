#include "ui/Version.h"

// The build passes the project's version; a build that does not says so.
#ifndef KOLDRAN_VERSION
#define KOLDRAN_VERSION "unknown"
#endif

QString ProgramVersion() { return QStringLiteral(KOLDRAN_VERSION); }
