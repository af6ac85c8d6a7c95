// The document: what it holds at start, and the signal each change sends.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>
#include <memory>

#include "document/Document.h"

namespace {

std::unique_ptr<TData> Lines(int count) {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < count; ++i) data->AddFrequency(100.0f + i, 0.1, 0.2, 0.3, 0.4);
  data->CountFrequency = count;
  return data;
}

}  // namespace

TEST(Document, StartsWithoutDataAsAnUntitledFile) {
  TDocument doc;
  EXPECT_EQ(doc.Data(), nullptr);
  EXPECT_EQ(doc.FileName(), QStringLiteral("untitled.dev"));
  EXPECT_TRUE(doc.References().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Undo()->undoLimit(), 100);
}

TEST(Document, EveryChangeIsAnnounced) {
  TDocument doc;
  QSignalSpy replaced(&doc, &TDocument::DataReplaced);
  QSignalSpy changed(&doc, &TDocument::DataChanged);
  QSignalSpy named(&doc, &TDocument::FileNameChanged);
  QSignalSpy compared(&doc, &TDocument::ReferencesChanged);
  QSignalSpy modified(&doc, &TDocument::ModifiedChanged);

  auto data = Lines(3);
  const TData* set = data.get();
  doc.SetData(std::move(data));
  EXPECT_EQ(doc.Data(), set);
  EXPECT_EQ(replaced.count(), 1);

  doc.Data()->Rg = 75.0f;
  doc.NotifyDataChanged();
  EXPECT_EQ(changed.count(), 1);

  doc.SetFileName(QStringLiteral("/tmp/a.s2p"));
  doc.SetFileName(QStringLiteral("/tmp/a.s2p"));  // the same name: no signal
  ASSERT_EQ(named.count(), 1);
  EXPECT_EQ(named.at(0).at(0).toString(), QStringLiteral("/tmp/a.s2p"));

  doc.NotifyReferencesChanged();
  EXPECT_EQ(compared.count(), 1);

  doc.Undo()->push(new QUndoCommand(QStringLiteral("step")));
  EXPECT_TRUE(doc.IsModified());
  doc.Undo()->setClean();
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(modified.count(), 2);
  EXPECT_TRUE(modified.at(0).at(0).toBool());
  EXPECT_FALSE(modified.at(1).at(0).toBool());

  doc.SetData(nullptr);
  EXPECT_EQ(doc.Data(), nullptr);
  EXPECT_EQ(replaced.count(), 2);
  EXPECT_FALSE(doc.IsModified());  // nothing to be changed without a data set
}

TEST(Document, TheUndoStackIsSizedToTheDataSet) {
  TDocument doc;
  // 400 001 lines of a two-port: a copy of the samples (double) is about
  // 25.6 MB, so the 512 MB kept for undo hold 20 steps.
  doc.SetData(Lines(400001));
  doc.ClearUndo();
  EXPECT_EQ(doc.Undo()->undoLimit(), 20);
  doc.SetData(Lines(3));
  doc.ClearUndo();
  EXPECT_EQ(doc.Undo()->undoLimit(), 100);
}
