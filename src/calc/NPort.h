// Matrices of a network of any port count (1 … 64): S, Z and Y into one
// another, renormalisation, the network between some of its ports, the ports
// in another order, and mixed-mode (differential and common) S of paired
// ports.
//
// Conventions, once for the whole family (those of calc/PortData.h hold too:
// ports 0 … N−1, element (i, j) is list i·N + j, a real reference per port):
// - Everything is double; nothing is rounded to float.
// - With R = diag(R_0 … R_{N−1}) the references of the S (the view's, or the
//   result's for Z → S and Y → S):
//     Z = √R (I − S)⁻¹ (I + S) √R          (ohms)
//     Y = Z⁻¹ = √R⁻¹ (I + S)⁻¹ (I − S) √R⁻¹  (siemens)
//     S = (Z̃ + I)⁻¹ (Z̃ − I),  Z̃ = √R⁻¹ Z √R⁻¹
//     S = (I + Ỹ)⁻¹ (I − Ỹ),  Ỹ = √R Y √R
//   A Z or Y view carries the references the S is to have (Z → S, Y → S) or
//   came from; Z ↔ Y keeps them as they are.
// - One- and two-ports at one reference for every port are worked out by the
//   closed forms of calc/Conversions.h, operation for operation, so they equal
//   SToZ1, SToY1, SToZ2, SToY2, ZToS1, YToS1, ZToS2 and YToS2 to the last bit
//   (where those give a result); with a reference per port the same forms take
//   √(R_i·R_j) for R. Three ports and more are solved by Gaussian elimination
//   with partial pivoting (the row of the largest |re| + |im|) and back
//   substitution, eight lines at a time; for a well-conditioned matrix (‖S‖ ≤ ½)
//   it agrees with those forms to 8 units in the last place of the line's
//   largest element, and the difference grows with the condition number.
// - A line has no result when the matrix it inverts is singular — for one and
//   two ports its determinant is exactly 0, as for the two-port functions
//   (I − S: an open, a thru; I + S: a short, a thru), for more ports a pivot
//   of the elimination is exactly 0 — or when an element of the result is
//   not finite. Its samples are 0, as the two-port functions give, and the
//   line is listed in TPortResult::Singular, so a view shows "inf" there. A
//   matrix that is singular in exact arithmetic but not once rounded (1/3 is
//   not a double) gives large finite numbers, as it does for two ports.
// - Renormalisation to references R′ uses the direct form, valid for an open
//   and a thru alike: with Γ_i = (R′_i − R_i)/(R′_i + R_i) and
//   k_i = (R_i + R′_i)/(2·√(R_i·R′_i)),
//     S′ = K (S − Γ) (I − Γ S)⁻¹ K⁻¹.
//   I − ΓS is singular only for an active S (its line is listed as above).
//   For a one-port it is RenormGamma of calc/Renorm.h; references that do not
//   change leave S as it is.
// - A sub-network keeps the chosen ports in the order given, the others
//   terminated in their own references: its S is the sub-matrix, its
//   references those of the chosen ports. A reordering is a sub-network of
//   every port.
// - Mixed mode pairs the 2k ports into k pairs (P, N), pair 1 first. With
//   a_d = (a_P − a_N)/√2 and a_c = (a_P + a_N)/√2 (b likewise), i.e. the
//   differential voltage V_P − V_N and current (I_P − I_N)/2, the common
//   voltage (V_P + V_N)/2 and current I_P + I_N, the mixed-mode network has
//   the ports d1 … dk, c1 … ck, so its S is [Sdd Sdc; Scd Scc] (k×k blocks),
//   and for pairs p (row) and q (column)
//     Sdd_pq = ½ (S_PpPq − S_PpNq − S_NpPq + S_NpNq)
//     Sdc_pq = ½ (S_PpPq + S_PpNq − S_NpPq − S_NpNq)
//     Scd_pq = ½ (S_PpPq − S_PpNq + S_NpPq − S_NpNq)
//     Scc_pq = ½ (S_PpPq + S_PpNq + S_NpPq + S_NpNq)
//   (for P1 = 1, N1 = 3, P2 = 2, N2 = 4: Sdd21 = ½ (S21 − S23 − S41 + S43)).
//   Both ports of a pair must have the same reference R; the differential
//   port then has 2·R and the common one R/2. Pairs whose ports differ are
//   refused (renormalise first). Back to single-ended is the transposed
//   transform and needs a differential reference 4 times the common one.
// - Failures are values: a refused input gives a result without a network
//   and the reason in Russian (ports numbered from 1, as the user sees them).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calc/PortData.h"

// What a calculation on a whole network gives.
struct TPortResult {
  TPortNetwork Network;              // no ports when refused
  std::vector<std::size_t> Singular;  // rising lines without a result (samples 0 there)
  std::string Reason;                 // why it was refused
  explicit operator bool() const { return Reason.empty(); }
};

// The most ports a network here may have.
inline constexpr int kMostPorts = 64;

// ------------------------------------------------------ S, Z and Y

TPortResult SToZ(const TPortView& s);
TPortResult SToY(const TPortView& s);
TPortResult ZToS(const TPortView& z);
TPortResult YToS(const TPortView& y);
TPortResult ZToY(const TPortView& z);
TPortResult YToZ(const TPortView& y);

// ------------------------------------------------- renormalisation

// S at `reference` ohms at every port.
TPortResult Renormalize(const TPortView& s, double reference);
// S at references[i] ohms at port i (one per port).
TPortResult Renormalize(const TPortView& s, const std::vector<double>& references);

// ----------------------------------------- sub-networks and order

// The network between `ports` (0-based, in this order, each at most once),
// the others terminated in their references.
TPortResult SubNetwork(const TPortView& s, const std::vector<int>& ports);
// The same network with its ports in the order `order` (every port once):
// new port m is old port order[m].
TPortResult Reorder(const TPortView& s, const std::vector<int>& order);

// ------------------------------------------------------ mixed mode

// A pair of single-ended ports (0-based) making one mixed-mode port.
struct TPortPair {
  int P = 0;
  int N = 0;
  bool operator==(const TPortPair&) const = default;
};

// (1,2)(3,4)…: pair p is P = 2p, N = 2p + 1 (0-based), for `ports` ports.
std::vector<TPortPair> NeighbourPairs(int ports);
// (1,3)(2,4)…: pair p is P = p, N = p + ports/2.
std::vector<TPortPair> HalvesPairs(int ports);

// The mixed-mode S (ports d1 … dk, c1 … ck) of single-ended S whose 2k ports
// make the k pairs `pairs` (each port once).
TPortResult SingleToMixed(const TPortView& s, const std::vector<TPortPair>& pairs);
// The single-ended S of mixed-mode S (ports d1 … dk, c1 … ck) for `pairs`.
TPortResult MixedToSingle(const TPortView& mixed, const std::vector<TPortPair>& pairs);

// ------------------------------------------------------------ names

// "S31" for element (i, j) (0-based) of a single-ended network; "S12,3" once
// a port number has two digits.
std::string SingleEndedName(int i, int j);
// "Sdd21", "Sdc11", "Scd21", "Scc22" … for element (i, j) (0-based) of a
// mixed-mode network of `pairs` pairs (ports d1 … dk, c1 … ck); "Sdd12,3"
// once a pair number has two digits.
std::string MixedModeName(int pairs, int i, int j);
