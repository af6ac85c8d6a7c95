// Work shared among the processor's cores: a few parts side by side, the
// first on the calling thread, the others each on a thread of its own. The
// parts must not write to shared places; a call returns when all are done.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// The processor's cores as the threaded loops count them: at least 1, at
// most `most`.
inline std::size_t CoresUpTo(std::size_t most) {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(most, 1));
}

// How many stretches of at least `grain` items `count` items make: count /
// grain, at least 1 and at most CoresUpTo(most).
inline std::size_t StretchesOf(std::size_t count, std::size_t grain, std::size_t most = 4) {
  return std::clamp<std::size_t>(count / std::max<std::size_t>(grain, 1), 1, CoresUpTo(most));
}

// Calls work(k) for every k in [0, parts): part 0 on the calling thread, the
// others each on a thread of its own.
template <class Work>
void ForParts(std::size_t parts, Work&& work) {
  if (parts <= 1) {
    if (parts == 1) work(std::size_t(0));
    return;
  }
  std::vector<std::jthread> others;
  others.reserve(parts - 1);
  for (std::size_t k = 1; k < parts; ++k) others.emplace_back([&work, k] { work(k); });
  work(std::size_t(0));
}

// Calls work(begin, end) over [0, count) in `parts` consecutive stretches,
// stretch k being [count·k/parts, count·(k+1)/parts).
template <class Work>
void ForEachStretch(std::size_t count, std::size_t parts, Work&& work) {
  parts = std::max<std::size_t>(parts, 1);
  ForParts(parts, [&work, count, parts](std::size_t k) { work(count * k / parts, count * (k + 1) / parts); });
}

// Calls work(begin, end) over [0, count) in StretchesOf(count, grain)
// consecutive stretches (a short run stays on the calling thread).
template <class Work>
void ForStretches(std::size_t count, std::size_t grain, Work&& work) {
  ForEachStretch(count, StretchesOf(count, grain), work);
}
