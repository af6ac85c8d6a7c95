#include "shell/App.h"

#include "shell/Frame.h"

TTestApp::TTestApp() = default;
TTestApp::~TTestApp() = default;

void TTestApp::InitMainWindow(const QString& fileName, int dataset) {
  Frame = std::make_unique<TMainFrame>(AppTitle());
  Frame->RestoreSettings();
  Frame->show();
  Frame->activateWindow();
  Frame->SetupWindow();
  // A message of the start-up may have taken the activation.
  Frame->activateWindow();
  if (!fileName.isEmpty()) Frame->OpenFile(fileName, dataset);
  Frame->DebugDump();
}
