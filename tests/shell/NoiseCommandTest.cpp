// Noise parameters on the command line (conversion, the CSV view, notes of
// what was dropped) and in the window (undo brings back what a step dropped
// or renormalised; the status line names a drop).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include "calc/Renorm.h"
#include "data/Data.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/FrameFixture.h"
#include "shell/RunProgram.h"
#include "shell/StatusLine.h"
#include "table/DataSteps.h"

namespace {

const QString NoisyFile = QStringLiteral(KOLDRAN_SOURCE_DIR "/tests/data/fixtures/touchstone/v1_noise_on_s_lines.s2p");

std::vector<TNoisePoint> NoiseOf(const QString& path) {
  TLoadResult r = LoadDataFile(path.toStdString());
  EXPECT_TRUE(r) << r.Message;
  return r ? r.Data->Noise : std::vector<TNoisePoint>{};
}

QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(NoiseCommandLine, ConversionsKeepThemOrSayTheyWereDropped) {
  QTemporaryDir dir;
  const std::vector<TNoisePoint> noise = NoiseOf(NoisyFile);
  ASSERT_EQ(noise.size(), 3u);
  // v1 → v2 → v1 keeps every value.
  for (const QStringList& args : {QStringList{"--convert", NoisyFile, "a.ts"}, QStringList{"--convert", "a.ts", "b.s2p"}}) {
    const TRun run = RunKoldran(args, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(NoiseOf(dir.filePath(args.last())), noise);
  }
  EXPECT_EQ(FileText(dir.filePath("b.s2p")).section('\n', -4),
            "2000 0.45 0.72 40 0.41\n4000 0.7 0.64 69 0.38\n18000 2.7 0.46 -33 0.4\n");
  // Renormalised: Rn in ohms stays, Γopt follows (RenormTest works it by hand).
  const TRun renormalised = RunKoldran({"--convert", NoisyFile, "r.ts", "--renormalize", "75"}, dir.path());
  ASSERT_EQ(renormalised.Status, 0) << renormalised.Err.toStdString();
  const std::vector<TNoisePoint> r = NoiseOf(dir.filePath("r.ts"));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Rn, 20.5);
  EXPECT_NE(r[0].GammaMagnitude, noise[0].GammaMagnitude);

  // Where the result cannot hold them, standard error says so and the run succeeds.
  struct {
    QStringList Args;
    const char* Note;
  } dropped[] = {
      {{"--convert", NoisyFile, "d.dev"}, "в файле \".dev\" для них нет места"},
      {{"--flip", NoisyFile, "f.s2p"}, "Шумовые параметры отброшены: у результата они были бы неверны."},
      {{"--cascade", NoisyFile, NoisyFile, "c.ts"}, "Шумовые параметры отброшены"},
  };
  for (const auto& c : dropped) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = RunKoldran(c.Args, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.startsWith("koldran: ") && run.Err.contains(QString::fromUtf8(c.Note))) << run.Err.toStdString();
    EXPECT_TRUE(NoiseOf(dir.filePath(c.Args.last())).empty());
  }
  const TRun resampled = RunKoldran({"--resample", NoisyFile, NoisyFile, "g.ts"}, dir.path());
  ASSERT_EQ(resampled.Status, 0);
  EXPECT_EQ(resampled.Err, "");
  EXPECT_EQ(NoiseOf(dir.filePath("g.ts")), noise);
}

TEST(NoiseCommandLine, CsvViewNoise) {
  QTemporaryDir dir;
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv", "n.csv", "--view", "noise", "a.s2p"}).View, kCsvViewNoise);
  EXPECT_TRUE(HelpText().contains("--view s|z|y|a|gain|noise"));
  const TRun run = RunKoldran({"--csv", "n.csv", "--view", "noise", NoisyFile}, dir.path());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(FileText(dir.filePath("n.csv")),
            "f [MHz],NFmin [dB],|Gamma opt|,arg Gamma opt [deg],Rn [Ohm]\n"
            "2000,0.45,0.72,40,20.5\n4000,0.7,0.64,69,19\n18000,2.7,0.46,-33,20\n");
  const TRun none = RunKoldran({"--csv", "x.csv", "--view", "noise",
                                QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/fet.s2p")},
                               dir.path());
  EXPECT_EQ(none.Status, 1);
  EXPECT_TRUE(none.Err.contains("в данных нет шумовых параметров")) << none.Err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("x.csv")));
}

using FrameNoiseTest = TFrameFixture;

TEST_F(FrameNoiseTest, UndoGivesBackWhatAStepDroppedOrRenormalised) {
  ASSERT_TRUE(Frame->OpenFile(NoisyFile));
  TData& data = *Frame->Doc->Data();
  const std::vector<TNoisePoint> noise = data.Noise;
  ASSERT_EQ(noise.size(), 3u);
  const QString note = QString::fromStdString(NoiseDroppedNote());

  // Renormalisation as "Перенормировка" makes it: undone, the noise is as read.
  TSamples before = ReadSamples(data);
  data.Rg = 75.0f;
  FullRecalc(data, 50.0f);
  Frame->Doc->Undo()->push(new TRenormStep(*Frame->Doc, std::move(before), 75.0f));
  const std::vector<TNoisePoint> at75 = data.Noise;
  EXPECT_NE(at75, noise);
  Frame->CMUndo();
  EXPECT_EQ(Frame->Doc->Data()->Noise, noise);
  Frame->CMRedo();
  EXPECT_EQ(Frame->Doc->Data()->Noise, at75);
  Frame->CMUndo();

  // Ports swapped: the noise goes and the status line says so; undo brings it back.
  ASSERT_TRUE(Frame->FlipPorts());
  EXPECT_TRUE(Frame->Doc->Data()->Noise.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->PlotLine->GetText().contains(note); }))
      << Frame->PlotLine->GetText().toStdString();
  Frame->CMUndo();
  EXPECT_EQ(Frame->Doc->Data()->Noise, noise);

  // A line edited: the same.
  const TLineValues old = ReadLine(*Frame->Doc->Data(), 1);
  TLineValues edited = old;
  edited.S[0].real(0.5f);
  WriteLine(*Frame->Doc->Data(), 1, edited);
  Frame->Doc->Undo()->push(new TEditStep(*Frame->Doc, 1, old, edited));
  EXPECT_TRUE(Frame->Doc->Data()->Noise.empty());
  Frame->CMUndo();
  EXPECT_EQ(Frame->Doc->Data()->Noise, noise);
  Frame->CMRedo();
  EXPECT_TRUE(Frame->Doc->Data()->Noise.empty());
  Frame->CMUndo();

  // Saved as ".dev": the file has none, the data set keeps them, the status line says so.
  Frame->PlotLine->SetText({});
  ASSERT_TRUE(Frame->SaveFile(Dir.filePath("saved.dev")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->PlotLine->GetText().contains("в файле \".dev\" для них нет места"); }))
      << Frame->PlotLine->GetText().toStdString();
  EXPECT_EQ(Frame->Doc->Data()->Noise, noise);
  EXPECT_TRUE(NoiseOf(Dir.filePath("saved.dev")).empty());
}
