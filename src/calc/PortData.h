// The samples of a network of any number of ports, in double, as the
// N-port calculations take and give them.
//
// Conventions, once for every calculation on N ports:
// - Ports are numbered 0 .. N-1 here (port 1 of a file is port 0).
// - Samples are held element by element, as the data set holds them: the
//   list of element (i, j), S_{i+1, j+1}, is list i·N + j, and every list is
//   index-aligned with the frequencies. For a two-port that is the order
//   S11, S12, S21, S22.
// - Frequencies are in hertz, strictly rising unless a function says less.
// - Each port has its own reference resistance, real and positive, in ohms;
//   S are power waves at those references (for real references pseudo- and
//   power waves agree).
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// A read-only view of samples held elsewhere.
struct TPortView {
  int Ports = 0;
  std::size_t Lines = 0;
  const double* Hz = nullptr;                           // Lines frequencies
  const double* References = nullptr;                   // Ports resistances
  std::vector<const std::complex<double>*> Elements;   // Ports² lists of Lines samples

  std::complex<double> At(std::size_t line, int i, int j) const {
    return Elements[static_cast<std::size_t>(i * Ports + j)][line];
  }
};

// Samples that a calculation makes, owned.
struct TPortNetwork {
  int Ports = 0;
  std::vector<double> Hz;
  std::vector<double> References;                          // one per port
  std::vector<std::vector<std::complex<double>>> Elements;  // Ports² lists

  TPortNetwork() = default;
  // `ports` ports at `lines` lines, every sample 0, every reference `r`.
  TPortNetwork(int ports, std::size_t lines, double r)
      : Ports(ports), Hz(lines, 0.0), References(static_cast<std::size_t>(ports), r),
        Elements(static_cast<std::size_t>(ports * ports),
                 std::vector<std::complex<double>>(lines)) {}

  std::size_t Lines() const { return Hz.size(); }
  std::complex<double>& At(std::size_t line, int i, int j) {
    return Elements[static_cast<std::size_t>(i * Ports + j)][line];
  }
  std::complex<double> At(std::size_t line, int i, int j) const {
    return Elements[static_cast<std::size_t>(i * Ports + j)][line];
  }
  TPortView View() const {
    TPortView v{Ports, Hz.size(), Hz.data(), References.data(), {}};
    v.Elements.reserve(Elements.size());
    for (const auto& e : Elements) v.Elements.push_back(e.data());
    return v;
  }
};
