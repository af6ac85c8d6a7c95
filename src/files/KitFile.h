// The calibration kit file (".kit"): how each standard of a kit is built, as
// plain UTF-8 text, one standard per line.
//
//   koldran-kit 1
//   # standard  key value …
//   open   delay_ps 29.24  z0 50  loss_gohm_s 2.2  c0_ff 49.43  c1_e27 -310.13  c2_e36 23.17  c3_e45 -0.16
//   short  delay_ps 31.79  z0 50  loss_gohm_s 2.36  l0_ph 2.077  l1_e24 -108.54  l2_e33 2.1705  l3_e42 -0.01
//   load   r 50
//   thru   delay_ps 0
//
// The first line that is neither blank nor a comment names the format and
// its version. "#" starts a comment that runs to the end of the line. Fields
// are separated by blanks or tabs; names are read in any case; numbers have
// "." as the decimal point and may have an exponent. Every standard (open,
// short, load, thru) may take the offset keys delay_ps, z0 and loss_gohm_s;
// the open also c0_ff … c3_e45, the short l0_ph … l3_e42, the load r (units
// as calc/CalKit.h). Keys come in any order; a missing key is 0, except z0
// and r, which are 50; a standard without a line is such a standard with
// every key missing. Reading is strict: an unknown standard or key, a key
// or standard given twice, a key without a value, a number that does not
// read whole or is not finite and a value the model cannot take (z0 not
// above 0, a negative delay, loss or r) are refused with the line's number.
#pragma once

#include <string>
#include <string_view>

#include "calc/CalKit.h"
#include "files/DataFile.h"

// The version this program writes and the newest it reads.
constexpr int kKitFileVersion = 1;

struct TKitParse {
  bool Ok = false;
  TCalKit Kit;
  int Line = 0;         // the line of the fault (from 1), 0 when none
  std::string Message;  // "строка 5: …" on failure
  explicit operator bool() const { return Ok; }
};

// Reads the text of a kit file.
TKitParse ParseKit(std::string_view text);
// The text of a kit file holding `kit`: the version line, a comment, one line
// per standard with every key, numbers that read back the same doubles.
// ParseKit(FormatKit(x)).Kit == x.
std::string FormatKit(const TCalKit& kit);

// Reads a kit file from disk (a regular file of at most 1 MB); the message
// names the file.
TKitParse ReadKitFile(const std::string& path);
// Writes FormatKit(kit) to `path` through the atomic write.
TSaveResult WriteKitFile(const TCalKit& kit, const std::string& path, bool replaceReadOnly = false);
