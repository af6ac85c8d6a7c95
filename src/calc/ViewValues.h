// The numbers one frequency line shows in the S, Z or Y view of the table:
// |S| and arg S (degrees) of each element, or Re and Im of each element of
// Z (ohms) or Y (siemens), or of the chain matrix A, B (ohms), C (siemens), D
// of a two-port, each rounded to float as it is shown.
#pragma once

#include <vector>

#include "data/Data.h"

// Views of the table (ModeView): 1 S matrix, 2 Z matrix, 3 Y matrix.
// 4 chain (ABCD) matrix of a two-port.
enum TTableView : unsigned { ViewS = 1, ViewZ = 2, ViewY = 3, ViewA = 4 };

// Whose numbers: the table window's, or those written for other programs
// (CSV, clipboard), which must give the value back: there arg S is
// atan2(im, re) (±90 for a purely imaginary S, where the table shows 0), and
// a Z or Y that has no finite value (the open one-port for Z, the short for
// Y, a singular two-port matrix) is +infinity in both parts of every element
// it concerns, where the table shows 0.
enum class TViewRule { Table, Export };

// Two numbers per element in element order. The S view gives `elements`
// elements (0 where the element list holds no sample); the Z and Y views use
// the two-port formulas when CountPlots is 4 (eight numbers) and the one-port
// formulas on element 0 otherwise (two numbers). The A view gives Re and Im
// of A, B, C and D (eight numbers); on a line without a chain matrix (S21 = 0)
// and for a one-port they are 0 for the table and +infinity for export. A
// zero result is +0.0.
std::vector<float> ViewValues(const TData& data, unsigned i, unsigned modeView, unsigned elements,
                              TViewRule rule = TViewRule::Table);
