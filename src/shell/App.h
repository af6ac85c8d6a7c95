// The application object: creates the main frame, starts the server client
// and opens a data file named on the command line.
#pragma once

#include <QString>
#include <memory>

class TMainFrame;

class TTestApp {
 public:
  TTestApp();
  ~TTestApp();
  // Creates and shows the frame; `fileName` (may be empty) is opened as the
  // open command would.
  // `dataset`: the data set of a file of several (--dataset N), 0 to ask.
  void InitMainWindow(const QString& fileName, int dataset = 0);
  TMainFrame* MainWindow() const { return Frame.get(); }

 private:
  std::unique_ptr<TMainFrame> Frame;
};
