// A Touchstone text parsed as it is fed, a piece of whole lines at a time,
// with its progress published; the long stretches of the steady state are
// shared among threads.
#include "files/TouchstoneParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "calc/Parallel.h"

namespace touchstone {

// Publishes the share of the file parsed up to p; true when the reader is to stop.
bool TParser::Publish(const char* p) {
  if (!progress_) return false;
  const std::size_t done = fedBefore_ + static_cast<std::size_t>(p - fedStart_);
  progress_->Done.store(totalBytes_ ? static_cast<float>(done) / static_cast<float>(totalBytes_) : 0.0f,
                        std::memory_order_relaxed);
  if (progress_->Cancel.load(std::memory_order_relaxed)) cancelled_ = true;
  return cancelled_;
}

bool TParser::Feed(std::string_view text) {
  fedStart_ = text.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  const int threads = how_.Threads > 0 ? how_.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool ok = true;
  while (ok && p < end && !ended_) {
    if (threads > 1 && Steady()) {
      const std::size_t pieces =
          std::min<std::size_t>(threads, static_cast<std::size_t>(end - p) / std::max<std::size_t>(how_.PieceBytes, 1));
      if (pieces > 1) {
        ok = Parallel(p, end, static_cast<int>(pieces)) != nullptr;
        break;
      }
    }
    ok = Line(p, end);
  }
  fedBefore_ += text.size();
  return ok;
}

// Parses [p, end) split into `pieces` parts, each on its own thread; returns
// null when the parse failed or was cancelled.
const char* TParser::Parallel(const char* p, const char* end, int pieces) {
  // The parts begin at line starts.
  std::vector<const char*> bounds{p};
  const std::size_t length = static_cast<std::size_t>(end - p);
  for (int k = 1; k < pieces; ++k) {
    const char* q = p + length * static_cast<std::size_t>(k) / static_cast<std::size_t>(pieces);
    if (q < bounds.back()) q = bounds.back();
    const void* nl = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
    if (!nl || static_cast<const char*>(nl) + 1 >= end) break;
    bounds.push_back(static_cast<const char*>(nl) + 1);
  }
  bounds.push_back(end);
  const std::size_t parts = bounds.size() - 1;
  // The first part's sets go straight to the end of this parser's own (and
  // are cut off again if they cannot be taken); the others to the copies'.
  const std::size_t before = out_->Frequencies.size();
  std::vector<std::unique_ptr<TParser>> copies;
  for (std::size_t i = 0; i < parts; ++i) {
    auto copy = std::unique_ptr<TParser>(new TParser(*this));
    copy->line_ = 0;
    copy->haveLast_ = false;
    if (i > 0) {
      copy->out_ = &copy->own_.Sets;
      if (!spare_.Sets.empty()) {
        std::swap(copy->own_.Sets, spare_.Sets.back());
        spare_.Sets.pop_back();
      }
      const std::size_t guess = static_cast<std::size_t>(bounds[i + 1] - bounds[i]) / (needed_ * 6) + 1;
      copy->out_->Frequencies.reserve(guess);
      for (int k = 0; k < (ports_ == 2 ? 4 : 1); ++k) copy->out_->Matrix[k].reserve(guess);
    }
    copies.push_back(std::move(copy));
  }
  ForParts(parts, [&](std::size_t i) { copies[i]->Piece(bounds[i], bounds[i + 1]); });
  // The parts in order: a part's sets are taken when the text before it is
  // parsed and leaves the state the part began with, and its first frequency
  // does not fall below the last one before it (which would end the data or
  // begin the noise parameters); the rest of a part is parsed here.
  const char* q = p;
  for (std::size_t i = 0; i < parts && !ended_; ++i) {
    TParser& copy = *copies[i];
    TSets& got = copy.own_.Sets;
    const bool took = i == 0 ? out_->Frequencies.size() <= static_cast<std::size_t>(kMaxLines)
                             : out_->Frequencies.size() + got.Frequencies.size() <= static_cast<std::size_t>(kMaxLines);
    const bool follows = q == bounds[i] && Steady() &&
                         (!haveLast_ || !copy.haveFirst_ || copy.firstFrequency_ >= lastFrequency_) && took;
    if (i == 0 && !follows) {
      out_->Frequencies.resize(before);
      for (auto& list : out_->Matrix) list.resize(std::min(list.size(), before));
    }
    if (Publish(q)) return nullptr;
    if (follows) {
      if (i > 0) {
        out_->Frequencies.insert(out_->Frequencies.end(), got.Frequencies.begin(), got.Frequencies.end());
        for (int k = 0; k < 4; ++k)
          out_->Matrix[k].insert(out_->Matrix[k].end(), got.Matrix[k].begin(), got.Matrix[k].end());
      }
      if (copy.haveFirst_) {
        lastFrequency_ = copy.lastFrequency_;
        haveLast_ = true;
      }
      line_ += copy.line_;
      q = copy.stop_;
    }
    if (i > 0) {
      got.Frequencies.clear();
      for (auto& list : got.Matrix) list.clear();
      spare_.Sets.push_back(std::move(got));
    }
    copies[i].reset();
    while (q < bounds[i + 1] && !ended_)
      if (!Line(q, bounds[i + 1])) return nullptr;
  }
  return end;
}

// Run by a copy of the parser in the steady state: takes the lines of
// [begin, end) as long as each is a comment, a blank line, an option line
// that version 1 ignores, or one whole frequency set; stops at the first
// other line (a keyword, a set over several lines, an error), which the
// parser in charge then parses itself.
void TParser::Piece(const char* begin, const char* end) {
  const char* p = begin;
  stop_ = begin;
  while (p < end) {
    const std::string_view s = Content(NextLine(p, end));
    if (!s.empty()) {
      if (s.front() == '[' || (s.front() == '#' && version_ == 2)) return;
      if (s.front() != '#') {
        if (!DataLine(s, line_ + 1) || inNoise_ || count_ != 0) return;
        if (!haveFirst_) {
          haveFirst_ = true;
          firstFrequency_ = lastFrequency_;
        }
      }
    }
    ++line_;
    stop_ = p;
  }
}

}  // namespace touchstone

using namespace touchstone;

TLoadResult DecodeTouchstone(std::string_view text, const std::string& name, int ports, TLoadProgress* progress,
                             const TTouchstoneReading& how) {
  text = WithoutWindowsMarks(text);
  TParser parser(name, ports, progress, text.size(), how);
  parser.Feed(text);
  return parser.Finish(name);
}
