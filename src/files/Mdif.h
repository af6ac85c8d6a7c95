// MDIF files (".mdf", ".mdif") as circuit simulators write them: blocks of
// data, each after the values of the outer variables it belongs to.
//
//   ! comment                       "!" starts a comment anywhere on a line
//   VAR name = value                an outer variable ("VAR C(real) = 1e-12");
//                                   it keeps its value until set again
//   BEGIN ACDATA                    a block of network data:
//   # Hz S RI R 50                  its option line: frequency unit (Hz, kHz, MHz,
//                                   GHz), parameters, MA, DB or RI, reference
//   % F n11x n11y n21x n21y …       column names: the frequency, then two columns
//                                   for each nIJ (S[i,j]); may take several "%" lines
//   1e9 0.1 0.2 …                   the values: a line of as many numbers as columns
//   END
//
// Each ACDATA block of S data is a data set, named by the variables in effect
// ("C=1e-12 L=2e-9"). Blocks of Y or Z data, other blocks (NDATA, …) and
// columns that are no S are passed over with a note. n11 alone makes a
// one-port, n11 n12 n21 n22 a two-port. The data set's reference is the
// block's R. Bounded: at most kMaxDataSets sets, kMaxLines lines a set, 64
// columns and 64 variables.
#pragma once

#include <string>
#include <string_view>

#include "files/DataFile.h"

// True for the names ".mdf" and ".mdif" (any case).
bool IsMdifName(std::string_view path);
// True when the first line that is neither blank nor a comment begins with
// VAR or BEGIN.
bool LooksLikeMdif(std::string_view bytes);
// Parses an MDIF text; `dataset` as for DecodeCiti.
TLoadResult DecodeMdif(std::string_view text, const std::string& name, int dataset = 0);
// Reads an MDIF file from disk (whole) and parses it.
TLoadResult ReadMdifFile(const std::string& path, int dataset = 0);
