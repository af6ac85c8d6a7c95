// Renormalisation of the whole data set to a new reference resistance.
#pragma once

class TData;

// Re-expresses every line of `data` for the reference resistance data.Rg,
// which already holds the new value, from the old value OldRg. Each line goes
// S → Z (old reference) → S (new reference). Lines whose Z does not exist
// (one-port S = 1, two-port lines with a singular I − S such as an open or a
// matched thru) go through the direct form S' = (S − g·I)(I − g·S)⁻¹ with
// g = (Rg − OldRg)/(Rg + OldRg), so an open stays an open and a thru a thru.
// Any other zero denominator gives zero, so no non-finite value is stored.
void FullRecalc(TData& data, float OldRg);
