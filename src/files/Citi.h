// CITI files (".cti", ".citi"), as network analysers and circuit simulators
// write them: a header of keyword lines, then one BEGIN … END block of values
// per DATA line, in the order of the DATA lines.
//
//   CITIFILE A.01.00               first line that is not blank
//   NAME, COMMENT, CONSTANT, #…    passed over ("!" starts a comment line)
//   VAR name MAG count             an independent variable; FREQ (any case)
//                                  is the frequency, in hertz
//   DATA S[i,j] RI                 a dependent variable and its format: RI (real,
//                                  imaginary), MAGANGLE or MA (|S|, degrees),
//                                  DBANGLE or DB (dB, degrees), two numbers a line
//                                  separated by a comma or blanks
//   SEG_LIST_BEGIN / SEG a b n / SEG_LIST_END    the values of the next VAR
//                                  without values: n evenly spaced from a to b
//                                  (segments follow one another)
//   VAR_LIST_BEGIN / values / VAR_LIST_END       the same, one value a line
//   BEGIN / values / END           the next DATA's values
//
// Each DATA block holds one value per combination of the VARs' values.
// Frequency is the inner variable: it varies fastest and is the first or the
// last VAR; the other VARs are outer ones, each combination of their values a
// data set, the one nearest to FREQ varying fastest. Data S[1,1] alone make a
// one-port, S[1,1] S[1,2] S[2,1] S[2,2] a two-port; other data (Y, Z, port
// impedances, …) are passed over with a note. The reference is 50 Ω (the
// format names none). A second package (another CITIFILE line) is passed
// over with a note. Counts are bounded: at most kMaxLines frequencies,
// kMaxDataSets sets, 8 variables and 64 DATA lines, and the values the VARs
// promise must fit in the text.
#pragma once

#include <string>
#include <string_view>

#include "files/DataFile.h"

// True for the names ".cti" and ".citi" (any case).
bool IsCitiName(std::string_view path);
// True when the first line that is not blank or a "!" comment begins with CITIFILE.
bool LooksLikeCiti(std::string_view bytes);
// Parses a CITI text; `name` names the file in the messages. `dataset` chooses
// a data set (1-based) of a file that holds several; 0 reads a file of one
// set and refuses one of several with TFileError::SeveralSets and their list.
// A file of one set is read whatever `dataset` is.
TLoadResult DecodeCiti(std::string_view text, const std::string& name, int dataset = 0);
// Reads a CITI file from disk (whole) and parses it.
TLoadResult ReadCitiFile(const std::string& path, int dataset = 0);
