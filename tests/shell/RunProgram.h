// Runs the program itself with arguments in a folder, with no display of any
// kind (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) and settings of its
// own under that folder, and collects its exit status and output. `environment`
// sets further variables ("NAME=value") or, as "NAME" alone, removes them.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TRun {
  int Status = -1;  // the exit status; -2 when the program crashed
  QString Out, Err;
};

inline TRun RunKoldran(const QStringList& args, const QString& dir, const QStringList& environment = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
  for (const QString& setting : environment) {
    const qsizetype equals = setting.indexOf(QLatin1Char('='));
    if (equals < 0) env.remove(setting);
    else env.insert(setting.left(equals), setting.mid(equals + 1));
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir);
  process.start(QStringLiteral(KOLDRAN_BINARY_DIR "/koldran"), args);
  EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
  TRun run;
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.Err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}
