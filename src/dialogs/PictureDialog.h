// The size of a saved picture: the plot window's own size or a typed width
// and height in pixels (1600 × 1000 offered).
#pragma once

#include <QDialog>
#include <QSize>

class QRadioButton;
class QSpinBox;

class TPictureSizeDlg : public QDialog {
  Q_OBJECT
 public:
  // `window` is the plot window's size; `typed` the size offered for typing.
  TPictureSizeDlg(QWidget* parent, QSize window, QSize typed);

  // The chosen size in pixels.
  QSize Size() const;

  QRadioButton* WindowButton;  // "Размер окна"
  QRadioButton* TypedButton;   // "Заданный размер"
  QSpinBox* WidthBox;
  QSpinBox* HeightBox;

 private:
  QSize Window;
};
