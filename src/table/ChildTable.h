// The table window: frequency list with КБВ on the left, the S, Z or Y matrix
// on the right, each under its own header.
#pragma once

#include <QWidget>

class TChildTable : public QWidget {
  Q_OBJECT
 public:
  explicit TChildTable(QWidget* parent = nullptr);
  ~TChildTable() override;

  // 1 = S matrix, 2 = Z matrix, 3 = Y matrix.
  unsigned ModeView = 1;
};
