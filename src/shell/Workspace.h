// A workspace: what the frame shows, kept in a JSON file (".kws") so that a
// set-up of windows, scales, markers and references can be opened again.
// This file holds the record and its file format only; each window fills its
// own record and puts one in force (document/WorkspaceRecord.h), the frame
// the rest (FrameWorkspace.cpp).
//
// Reading is strict: the whole file is checked before anything is used, a
// newer format version is refused, every fault is one message naming the
// field; keys the reader does not know are passed over.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "document/WorkspaceRecord.h"

// The format's name and the newest version this program reads and writes.
inline constexpr char kWorkspaceFormat[] = "koldran-workspace";
inline constexpr int kWorkspaceVersion = 1;
// The extension of workspace files, without the dot.
inline constexpr char kWorkspaceSuffix[] = "kws";

// What a workspace may ask for, well above what a frame ever shows; a file
// asking for more is refused whole, the message naming the field and the
// bound, before a window is made.
inline constexpr int kMaxWorkspaceWindows = 64;      // entries of "windows"
inline constexpr int kMaxWorkspaceReferences = 64;   // entries of "references" (four are opened)
inline constexpr int kMaxWorkspaceSeries = 100;      // "series" of one window (elements "1.1" … "9.9")
inline constexpr int kMaxWorkspaceText = 4096;       // characters of any text: a path (PATH_MAX), a title

// True when `path` names a workspace file (by its extension, any case).
bool IsWorkspacePath(const QString& path);

// A file the workspace refers to: its absolute path and the path relative to
// the workspace file's folder (empty when there is none, e.g. another drive).
struct TWorkspaceFile {
  QString Path;
  QString Relative;
  int DataSet = 0;  // "dataset": the set shown of a file of several (CITI, MDIF), from 1; 0 none
};

struct TWorkspace {
  TWorkspaceFile Data;
  qint64 DataSize = -1;            // bytes, when saved
  qint64 DataModified = -1;        // ms since 1970 UTC, when saved
  std::optional<double> Rg;        // ohms the data set was shown at
  QRect Frame;                     // the frame's normal geometry (empty: left as it is)
  bool FrameMaximized = false;
  std::vector<TWorkspaceFile> References;
  std::vector<TWorkspaceWindow> Windows;  // bottom of the stack first; the last is the active one
  TWorkspaceMarkerTable MarkerTable;
};

// The file's text (UTF-8 JSON, indented). `workspacePath` gives the folder
// the relative paths are taken from.
QByteArray WorkspaceJson(const TWorkspace& workspace, const QString& workspacePath);

// The workspace in `bytes` read from `workspacePath`, or a message saying
// what is wrong (nothing of a faulty file is returned).
struct TWorkspaceRead {
  std::optional<TWorkspace> Workspace;
  QString Error;
};
TWorkspaceRead ParseWorkspace(const QByteArray& bytes, const QString& workspacePath);

// The path of a file the workspace refers to: the relative one (from the
// workspace's folder) when that file exists, else the absolute one. Either
// is given as the system resolves it: without "." and ".." steps, those above
// the root ("/../etc") taken as the root itself.
QString ResolveWorkspaceFile(const TWorkspaceFile& file, const QString& workspacePath);
// The absolute path and the path relative to the workspace's folder.
TWorkspaceFile WorkspaceFileFor(const QString& path, const QString& workspacePath);
