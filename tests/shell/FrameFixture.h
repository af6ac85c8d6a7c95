// A shown main frame with no data set, and data files written for it in a
// folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/Data.h"
#include "files/DataFile.h"
#include "shell/Frame.h"

// A two-port with `lines` lines 50 MHz apart from `first` MHz.
inline TData TwoPort(float rg, int lines, float first = 100.0f) {
  TData data(4, rg);
  for (int i = 0; i < lines; ++i)
    data.AddFrequency(first + 50.0f * i, {0.1 * i, -0.2}, {0.5, 0.1}, {0.5, -0.1}, {0.3, 0.05 * i});
  data.CountFrequency = lines;
  return data;
}

class TFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Frame = std::make_unique<TMainFrame>();
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  }
  void TearDown() override {
    Frame.reset();
  }
  QString Write(const QString& name, const TData& data) {
    const QString path = Dir.filePath(name);
    EXPECT_TRUE(WriteDataFile(data, path.toStdString()));
    return path;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TMainFrame> Frame;
};
