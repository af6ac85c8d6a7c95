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
// for networks without a Z matrix (a matched through line).
//
// Writing gives version 1: "# MHz S RI R <Rg>", every float in its shortest
// form that reads back to the same bits; S11 only for a one-port, and
// S11 S21 S12 S22 per line for a two-port.
#pragma once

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

// Parses a Touchstone text. `ports` is the port count the file name implies
// (TouchstonePortsFromName; 0 or -1 lets a version 1 file's first data line
// decide). `name` is used in the messages, which name the file, the line and
// the reason. Never returns a half-filled data set.
TLoadResult DecodeTouchstone(std::string_view text, const std::string& name, int ports);
// Reads a whole regular file into `bytes`; on failure the result carries the
// error and a message naming the file (Error stays None on success).
TLoadResult ReadFileBytes(const std::string& path, std::string& bytes);
// Reads a Touchstone file from disk.
TLoadResult ReadTouchstoneFile(const std::string& path);

// The version 1 text of a data set (one-port when CountPlots != 4).
std::string EncodeTouchstone(const TData& data, int version = 1);
// Writes the version 1 text atomically.
TSaveResult WriteTouchstoneFile(const TData& data, const std::string& path);
