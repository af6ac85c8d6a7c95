// Quantities derived from the stored S of one frequency line: modulus,
// argument, КБВ, КСВ, the impedance matrix Z (ohms) and the admittance
// matrix Y (siemens). Pure functions; a singular matrix gives zeros.
#pragma once

#include <array>
#include <cmath>
#include <complex>

using Complex = std::complex<double>;
using Matrix2 = std::array<Complex, 4>;  // 0 = 11, 1 = 12, 2 = 21, 3 = 22

// A complex value is zero when both parts are exactly 0.0.
inline bool IsZero(Complex z) { return z.real() == 0.0 && z.imag() == 0.0; }
// 1 / z formed as the real 1.0 divided by z.
inline Complex Reciprocal(Complex z) { return 1.0 / z; }

// |S| = sqrt(re² + im²), in double.
inline double Modulus(Complex s) { return std::sqrt(s.real() * s.real() + s.imag() * s.imag()); }
// Argument in degrees for the table and the line editors: 0 when the real
// part is exactly 0.0, otherwise atan2(im, re)·180/π.
double ArgTable(Complex s);
// Phase in degrees for the plots: 0 when the imaginary part is exactly 0.0.
double PhaseOf(Complex s);
// Argument in degrees, atan2(im, re)·180/π with no exception: what the
// exports and the measuring windows give (±90 for a purely imaginary value).
double ArgDegrees(Complex s);
// Travelling-wave ratio (1 − |S11|) / (1 + |S11|), rounded to float.
float Kbv(Complex s11);
// Standing-wave ratio (1 + |S11|) / (1 − |S11|), rounded to float;
// +infinity at |S11| = 1, negative above 1.
float Ksv(Complex s11);

// One-port: Z = Rg·(1 + S)/(1 − S), 0 for S exactly 1 (open circuit).
Complex SToZ1(Complex s, double rg);
// One-port: Y = G·(1 − S)/(1 + S), 0 for S exactly −1 (short circuit).
Complex SToY1(Complex s, double rg);
// Two-port: Z = Rg·(I + S)(I − S)⁻¹; zero matrix when the determinant is exactly 0.
Matrix2 SToZ2(const Matrix2& s, double rg);
// Two-port: Y = (1/Rg)·(I − S)(I + S)⁻¹; zero matrix when the determinant is exactly 0.
Matrix2 SToY2(const Matrix2& s, double rg);
// Whether the two-port Z (Y) has no finite value: the determinant of I − S
// (I + S) that SToZ2 (SToY2) inverts is exactly 0.
bool ZSingular2(const Matrix2& s);
bool YSingular2(const Matrix2& s);

// True when both parts stay finite once narrowed to float (as they are stored).
bool FiniteAsFloat(Complex s);

// Typed values to S. The typed numbers are single precision (a double
// argument is narrowed first). Each returns false, leaving the result
// untouched, when a denominator is exactly zero or the S it gives would not
// be finite once stored as float; the line editor then refuses the entry.
// Magnitude and angle (degrees) of one element, in double; for a data set of
// ".dev" precision the typed numbers, the angle in radians and the result
// are rounded to float as they always were. Non-finite only when a typed
// number is.
Complex ModulusPhaseToS(double modulTyped, double faseDegrees, bool singlePrecision = false);
bool ZToS1(Complex z, double rg, Complex& s);
bool YToS1(Complex y, double rg, Complex& s);
bool ZToS2(const Matrix2& z, double rg, Matrix2& s);
bool YToS2(const Matrix2& y, double rg, Matrix2& s);

// Text-to-number rule of the edit fields: leading blanks, sign, digits,
// decimal point, exponent; stops at the first character that does not fit;
// 0 when there is no number; ±infinity beyond the double range. Independent of
// the process locale. Narrowed to float by the caller where needed (a result
// that is not finite as a float is a refused entry).
double ReadNumber(const char* text);
