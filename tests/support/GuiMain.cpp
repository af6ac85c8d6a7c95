// Test entry for widget tests: an offscreen QApplication with a fixed DPI,
// so that font sizes and layouts are the same on every machine, and a
// configuration folder of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "support/TestScope.h"

namespace {

std::unique_ptr<QObject> Scope;

// Gives each test a fresh scope object and deletes it when the test ends.
class TScopeListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { Scope = std::make_unique<QObject>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Scope.reset(); }
};

}  // namespace

QObject* TestScope() {
  if (!Scope) Scope = std::make_unique<QObject>();
  return Scope.get();
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_FONT_DPI", "96");
  // Remembered settings go to a folder of this run, never to the user's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TScopeListener);
  const int status = RUN_ALL_TESTS();
  Scope.reset();
  return status;
}
