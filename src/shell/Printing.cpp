#include "shell/Printing.h"

void CMFilePrint(QWidget*, const QString&) {}
