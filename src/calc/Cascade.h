// Network arithmetic on two-ports: the chain (ABCD) matrix, cascading two
// two-ports, removing a fixture from either port (de-embedding), turning a
// two-port around, and resampling a data set onto another frequency grid.
//
// Conventions, once for the whole family:
// - S is a Matrix2 (0 = S11, 1 = S12, 2 = S21, 3 = S22) at one real reference
//   resistance Rg (ohms) at both ports; port 1 is the input, port 2 the output.
// - The chain matrix is [A B; C D] with V1 = A·V2 + B·I2, I1 = C·V2 + D·I2,
//   I2 leaving port 2: A and D are plain numbers, B ohms, C siemens. It
//   exists only where S21 ≠ 0 (S21 = 0 exactly: no chain matrix).
// - "A followed by B" is the cascade A ⋆ B (port 2 of A to port 1 of B); its
//   chain matrix is A·B whenever both exist. It is computed in S (the
//   Redheffer star product), which also holds where a chain matrix does not
//   exist: only 1 − A22·B11 = 0 exactly has no result.
// - De-embedding solves N = F ⋆ X for X (fixture F at port 1: X = F⁻¹·N in
//   chain matrices) or N = X ⋆ F (fixture at port 2: X = N·F⁻¹), again in S,
//   so a measurement N with S21 = 0 (an isolating device) is still solved.
//   A fixture whose S21 or S12 is exactly 0 has lost what lies behind it and
//   is refused; so is a line where the solution has a zero denominator.
// - Every computation is in double; the results are stored in double, or
//   rounded to float for a data set of ".dev" precision (TData::Stored). A
//   result beyond the range of float is refused. Equal tests are exact:
//   there are no tolerances.
// - Resampling interpolates S linearly in its real and imaginary parts
//   between the two neighbouring lines of the data, frequencies in MHz. It
//   never extrapolates: a grid reaching below the first or above the last
//   frequency of the data is refused, naming both ranges. The data's
//   frequencies must not fall (equal neighbours are allowed; a grid frequency
//   equal to a data frequency takes the first such line as it stands).
// - An operand at another reference resistance is renormalised to the
//   current Rg first (FullRecalc), then resampled onto the current grid when
//   its frequencies differ.
// - Noise parameters describe the two-port they were measured on: a cascade,
//   a de-embedding and a swap of the ports leave the result none (the Note
//   says so, NoiseDroppedNote); resampling keeps them, on frequencies of
//   their own.
// - Failures are values: a result without data carries the reason in
//   Russian, naming the frequency (MHz) or the range, and the operand by the
//   name the caller gave it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/Conversions.h"
#include "data/Data.h"

// Chain matrix [A, B, C, D] (A, B in ohms, C in siemens, D) in Matrix2 order.
using Chain2 = Matrix2;

// ------------------------------------------------------------- one line

// Chain matrix of S at `rg` ohms; none when S21 is exactly 0.
std::optional<Chain2> SToAbcd(const Matrix2& s, double rg);
// S at `rg` ohms of a chain matrix; none when A + B/Rg + C·Rg + D is exactly 0.
std::optional<Matrix2> AbcdToS(const Chain2& abcd, double rg);
// Chain-matrix product a·b.
Chain2 AbcdProduct(const Chain2& a, const Chain2& b);
// a followed by b (a ⋆ b); none when 1 − a22·b11 is exactly 0.
std::optional<Matrix2> CascadeS(const Matrix2& a, const Matrix2& b);
// X with n = fixture ⋆ X; none when the fixture's S21 or S12 is 0 or the
// solution's denominator S12f·S21f + S22f·(S11n − S11f) is exactly 0.
std::optional<Matrix2> DeembedInS(const Matrix2& fixture, const Matrix2& n);
// X with n = X ⋆ fixture; none under the mirrored conditions.
std::optional<Matrix2> DeembedOutS(const Matrix2& fixture, const Matrix2& n);
// The two-port turned around: S11 ↔ S22, S12 ↔ S21.
Matrix2 FlipS(const Matrix2& s);

// --------------------------------------------------------- whole data sets

struct TNetworkResult {
  std::unique_ptr<TData> Data;  // null when refused
  std::string Reason;           // why it was refused
  std::string Note;             // what the result lost (noise parameters), for the user
  explicit operator bool() const { return Data != nullptr; }
};

// The current data set `data` followed by `other` (named `otherName` in the
// reasons). The result keeps the frequencies and Rg of `data`.
TNetworkResult CascadeData(const TData& data, const TData& other, const std::string& otherName);
// `data` with the fixture `fixture` removed from port 1 (DeembedIn) or port 2
// (DeembedOut). The result keeps the frequencies and Rg of `data`.
TNetworkResult DeembedInData(const TData& data, const TData& fixture, const std::string& fixtureName);
TNetworkResult DeembedOutData(const TData& data, const TData& fixture, const std::string& fixtureName);
// `data` turned around.
TNetworkResult FlipData(const TData& data);
// `data` (one-port or two-port, named `name` in the reasons) on the
// frequencies `grid` (hertz, not falling), at its own Rg.
TNetworkResult ResampleData(const TData& data, const std::vector<double>& grid, const std::string& name);
// The frequencies of a data set, hertz.
std::vector<double> FrequencyGrid(const TData& data);
// `points` frequencies from `start` to `stop` MHz evenly spaced (points ≥ 2,
// start < stop; 1 point: start alone, start = stop), in hertz; empty with
// `reason` set when the numbers give no grid.
std::vector<double> LinearGrid(double start, double stop, long long points, std::string& reason);
