// Touchstone files (".s1p", ".s2p", ".ts"): network parameters of a one-port
// or a two-port over a list of frequencies, as text.
//
// Reading accepts version 1 and version 2 files: frequency units Hz, kHz, MHz,
// GHz (stored in MHz); parameters S, Y, Z (Y and Z turned into S with the
// reference resistance); value pairs RI, MA, DB. The data set gets Rg = the
// reference resistance of port 1. When a version 2 file gives port 2 another
// real reference, the S matrix is renormalised to port 1's reference by the
// wave relation of real references (power waves and pseudo-waves coincide
// there): S' = P (Γ + S)(I + ΓS)⁻¹ P⁻¹ with Γ = diag((Rᵢ − R)/(Rᵢ + R)),
// P = diag((Rᵢ + R)/(2·sqrt(Rᵢ·R))). Unlike a detour through Z this also holds
// for networks without a Z matrix (a matched through line). Frequencies may
// repeat but not fall; in a version 1 two-port file a lower frequency on a
// line of five numbers begins the noise parameters. They are kept (TNoisePoint):
// lines of frequency, NFmin (dB), |Γopt|, arg Γopt (degrees) and Rn
// (normalised to the reference in version 1, ohms in version 2's [Noise
// Data]), at strictly rising frequencies, with 0 <= |Γopt| <= 1 and Rn >= 0;
// a noise line that breaks this is refused with its number, as is [Noise
// Data] in a one-port file and a [Number of Noise Frequencies] the lines do
// not match.
// Keywords that shape the data lines ([Number of Ports], [Two-Port Data
// Order], [Number of Frequencies], [Reference], [Matrix Format]) are refused
// after [Network Data]. A UTF-8 byte-order mark before the text and DOS
// end-of-file bytes (0x1A) after it are ignored; messages name every other
// invisible character by its code.
//
// Writing gives "# MHz S RI R <Rg>", every float in its shortest form that
// reads back to the same bits; S11 only for a one-port. Version 1 lines carry
// S11 S21 S12 S22 for a two-port. Version 2 adds [Version] 2.0, [Number of
// Ports], [Two-Port Data Order] 12_21 (lines S11 S12 S21 S22), [Number of
// Frequencies], [Number of Noise Frequencies] with noise parameters,
// [Reference] (on a line of its own), [Network Data], [Noise Data] and [End].
// The noise parameters follow the S lines, each number the shortest text
// that reads back to the stored double (a frequency its hertz with the
// decimal point moved to MHz, a version 1 Rn the shortest giving the same
// ohms at Rg). Version 1 marks them only by a
// first frequency below the last S frequency: where that does not hold (or
// there are no S lines, or an Rn / Rg is too large for a double) they are
// left out (NoiseFits).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/DataFile.h"

// Port count implied by a file name: 1 for ".s1p", 2 for ".s2p", n for ".snp"
// with a number n, 0 for a Touchstone name that does not tell (".ts", ".snp"),
// -1 for a name that is not a Touchstone name at all. Case-insensitive.
int TouchstonePortsFromName(std::string_view path);

// True when the text reads like a Touchstone file: its first line that is not
// blank and not a comment starts with '#', '[' or a number.
bool LooksLikeTouchstone(std::string_view bytes);

// How the reader divides its work: the bytes it reads from the file at a
// time (so that no file's whole text is held) and the threads that parse
// them (0: one per core), each given at least PieceBytes of text. The data set
// and the messages are the same however the work is divided.
struct TTouchstoneReading {
  std::size_t ChunkBytes = std::size_t{16} << 20;
  int Threads = 0;
  std::size_t PieceBytes = std::size_t{1} << 20;
};

// Parses a Touchstone text. `ports` is the port count the file name implies
// (TouchstonePortsFromName; 0 or -1 lets a version 1 file's first data line
// decide). `name` is used in the messages, which name the file, the line and
// the reason. Never returns a half-filled data set.
// With `progress`, the share of `text` parsed is published now and then and
// the parse stops with TFileError::Cancelled once its Cancel flag is set.
TLoadResult DecodeTouchstone(std::string_view text, const std::string& name, int ports,
                             TLoadProgress* progress = nullptr, const TTouchstoneReading& how = {});

// Reads a Touchstone file from disk, a chunk at a time. A file that another
// program shortens meanwhile is refused.
TLoadResult ReadTouchstoneFile(const std::string& path, TLoadProgress* progress = nullptr,
                               const TTouchstoneReading& how = {});
// Reads a data file whose name does not tell its format by its first bytes:
// a file that begins as a ".dev" record (0x02 '[') is read as ".dev"; a text
// that LooksLikeTouchstone is read as Touchstone, its first data line giving
// the port count; any other file is refused as no ".dev" record. The bytes
// are looked at a piece at a time and the text read as ReadTouchstoneFile
// does, so that no file is held whole; the results and messages are those of
// DecodeDataFile and DecodeTouchstone on the whole file.
TLoadResult ReadFileByContent(const std::string& path, TLoadProgress* progress = nullptr,
                              const TTouchstoneReading& how = {});

// True when the data set has noise parameters and a Touchstone file of
// `version` can carry them.
bool NoiseFits(const TData& data, int version);
// The version 1 or 2 text of a data set (one-port when CountPlots != 4).
std::string EncodeTouchstone(const TData& data, int version = 1);
// The same text handed to `write` a megabyte at a time; false as soon as
// `write` returns false.
bool EncodeTouchstone(const TData& data, int version, const TByteSink& write);
// Writes the text atomically, a megabyte at a time (the whole text is never
// held): version 2 for a ".ts" name, version 1 for the others. Refuses, writing nothing, a data set whose frequencies fall, are
// negative or not finite (the message names the first such line and points
// to ".dev"), and for version 2 one without frequencies.
TSaveResult WriteTouchstoneFile(const TData& data, const std::string& path, bool replaceReadOnly = false);
