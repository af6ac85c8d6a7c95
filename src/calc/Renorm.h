// Renormalisation of the whole data set to a new reference resistance.
#pragma once

#include <complex>

class TData;

// Re-expresses every line of `data` for the reference resistance data.Rg,
// which already holds the new value, from the old value OldRg. Each line goes
// S → Z (old reference) → S (new reference). Lines whose Z does not exist
// (one-port S = 1, two-port lines with a singular I − S such as an open or a
// matched thru) go through the direct form S' = (S − g·I)(I − g·S)⁻¹ with
// g = (Rg − OldRg)/(Rg + OldRg), so an open stays an open and a thru a thru.
// Any other zero denominator gives zero, so no non-finite value is stored.
// The noise parameters follow: Γopt goes to the new reference (RenormGamma),
// NFmin and Rn (ohms) stay as they are.
void FullRecalc(TData& data, float OldRg);

// A reflection coefficient `gamma` at reference `oldRg` re-expressed at `rg`
// (ohms, both > 0): Γ' = (Γ − g)/(1 − g·Γ) with g = (rg − oldRg)/(rg + oldRg),
// the same as Γ' = (Z − rg)/(Z + rg) for Z = oldRg·(1 + Γ)/(1 − Γ), and
// defined for Γ = 1 too (|g| < 1, so 1 − g·Γ ≠ 0 for |Γ| ≤ 1).
std::complex<double> RenormGamma(std::complex<double> gamma, double oldRg, double rg);
