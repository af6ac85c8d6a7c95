// The Touchstone reader's parser: the state of a parse, the grammar of
// versions 1 and 2 (TouchstoneGrammar.cpp) and the text fed in pieces and
// parsed on several threads (TouchstoneParse.cpp). Not for use outside the
// reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/Data.h"
#include "files/Touchstone.h"
#include "files/TouchstoneLexing.h"

namespace touchstone {

enum class TUnit { Hz, kHz, MHz, GHz };
enum class TParam { S, Y, Z };
enum class TForm { MA, DB, RI };
enum class TLayout { Full, Lower, Upper };

// The frequency sets read so far, in the data set's element order.
struct TSets {
  std::vector<double> Frequencies;  // Hz
  std::vector<TComplexPoint> Matrix[4];
};

// Parses the text in order, line by line, fed in pieces of whole lines. Once
// the header is behind it and its frequency sets each fill one line (the
// steady state), Feed hands long stretches to copies of the parser on other
// threads, each parsing a part of the stretch on its own (see Piece), and
// then takes their sets over in order after the checks that join one part to
// the previous one; whatever a copy did not parse, this parser parses itself.
// Every set is computed by the same code from the same state either way, so
// the result does not depend on the number of threads or on the pieces.
class TParser {
 public:
  TParser(const std::string& name, int ports, TLoadProgress* progress, std::size_t totalBytes,
          const TTouchstoneReading& how)
      : name_(name), ports_(ports > 0 ? ports : 0), progress_(progress), totalBytes_(totalBytes), how_(how),
        out_(&own_.Sets) {}

  // Parses `text`, whole lines (the last one may lack its end only in the
  // last text of the file). False once the parse has failed or was cancelled.
  bool Feed(std::string_view text);
  bool Ended() const { return ended_; }
  TLoadResult Finish(const std::string& name);

 private:
  // The parser copied onto another thread for one piece of text.
  TParser(const TParser& other) = default;
  bool Steady() const {
    return prepared_ && count_ == 0 && !refPending_ && !inInformation_ && !inNoise_ && !ended_ &&
           (version_ == 1 || inNetwork_) && message_.empty();
  }
  bool Line(const char*& p, const char* end);
  bool Publish(const char* p);
  const char* Parallel(const char* p, const char* end, int threads);
  void Piece(const char* begin, const char* end);
  TLoadResult Run();
  bool Fail(int line, const std::string& reason);
  bool OptionLine(std::string_view body, int line);
  bool ReferenceValue(std::string_view token, int line, float& value);
  bool Keyword(std::string_view text, int line);
  bool References(const std::string_view* tok, int n, int line);
  bool ReferencesShort();
  bool PortReferences(float& r1, float& r2);
  bool Prepare(int tokens, int line);
  bool DataLine(std::string_view s, int line);
  bool NoiseLine(std::string_view s, int line);
  bool FinishSet();
  bool Value(const char*& p, const char* end, int line, double& v);

  const std::string& name_;
  int ports_;
  TLoadProgress* progress_;
  std::size_t totalBytes_;
  TTouchstoneReading how_;
  bool cancelled_ = false;
  // Where the text being fed starts: its offset in the file and its first byte.
  std::size_t fedBefore_ = 0;
  const char* fedStart_ = nullptr;
  int line_ = 0;  // lines read so far
  int version_ = 1;
  bool sawOption_ = false;
  bool sawData_ = false;
  TUnit unit_ = TUnit::GHz;
  TParam param_ = TParam::S;
  TForm form_ = TForm::MA;
  float optionR_ = 50.0f;
  // The option line's references: one for all ports, or one per port.
  float optionRs_[kMaxTokens] = {};
  int optionRCount_ = 1;
  int optionLine_ = 0;
  std::string note_;  // what the reader changed on the way, for the user
  // Version 2 keywords.
  float refs_[2] = {0.0f, 0.0f};
  int refCount_ = 0;
  bool refGiven_ = false;
  bool refPending_ = false;
  int refLine_ = 0;
  long declaredFrequencies_ = -1;
  bool order21_12_ = true;  // version 1 order: N11 N21 N12 N22
  bool orderGiven_ = false;
  TLayout layout_ = TLayout::Full;
  bool inNetwork_ = false;
  bool sawNetwork_ = false;
  bool inNoise_ = false;
  // The noise parameters read so far, and [Number of Noise Frequencies] (-1: not given).
  std::vector<TNoisePoint> noise_;
  long declaredNoise_ = -1;
  int noiseLine_ = 0;  // the line of [Noise Data] or of a version 1 file's first noise line
  bool inInformation_ = false;
  bool ended_ = false;
  // The frequency set being gathered.
  bool prepared_ = false;
  int needed_ = 0;  // numbers per frequency: 1 + 2 · pairs
  bool directValues_ = false;
  double rc_ = 50.0;  // common reference, ohms (port 1's)
  bool renormalise_ = false;
  double gamma_[2] = {0.0, 0.0};
  double p_[2] = {1.0, 1.0};
  double values_[9] = {};
  int count_ = 0;
  int setLine_ = 0;
  double lastFrequency_ = 0.0;
  bool haveLast_ = false;
  // Result: the sets of this parser, or those of a copy's own piece.
  struct TOwnSets {  // a copy of the parser starts with none
    TSets Sets;
    TOwnSets() = default;
    TOwnSets(const TOwnSets&) {}
  } own_;
  TSets* out_;
  // The sets of the copies of a former stretch, emptied and kept for the
  // copies of the next one: their memory is taken from the system once.
  struct TSpareSets {  // a copy of the parser starts with none
    std::vector<TSets> Sets;
    TSpareSets() = default;
    TSpareSets(const TSpareSets&) {}
  } spare_;
  std::string message_;
  // What a copy found in its piece: where it stopped (the start of the first
  // line it did not take), the lines it took and its first frequency.
  const char* stop_ = nullptr;
  bool haveFirst_ = false;
  double firstFrequency_ = 0.0;
};

}  // namespace touchstone
