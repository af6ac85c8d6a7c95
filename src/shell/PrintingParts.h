// What the report files of the print command share (Printing.cpp, PrintCommand.cpp).
#pragma once

#include "data/Data.h"

// The report kind actually printed: a dialog confirmed before any choice was
// ever made prints the S matrix.
unsigned ReportKind(unsigned mode);
// Lines of the data set that carry a frequency.
unsigned LineCount(const TData& data);
