// The about box "About" (caption "Информация").
#pragma once

#include <QDialog>

class TAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutDialog(QWidget* AParent, const char* name = "About");
};
