/*
 * Builds the picture size dialog: two radio buttons choose between the plot window's size, kept in
 * Window, and a typed width and height held in two spin boxes. The typed choice starts checked,
 * and the spin boxes are enabled only while it is checked. Size() is read after the dialog closes
 * and returns whichever of the two sizes the user chose.
 */
#include "dialogs/PictureDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/Translated.h"

namespace {
// Largest side of a picture, pixels: a 20000 × 20000 image already takes 1.6 GB.
constexpr int kMaxSide = 20000;
}  // namespace

TPictureSizeDlg::TPictureSizeDlg(QWidget* parent, QSize window, QSize typed) : QDialog(parent), Window(window) {
  setWindowTitle(TrQ("Размер рисунка"));
  setAccessibleName(windowTitle());
  setObjectName(QStringLiteral("PictureSize"));

  WindowButton = new QRadioButton(
      TrQ("Размер &окна: %1 × %2").arg(window.width()).arg(window.height()), this);
  // The accessible name is the button text without its mnemonic ampersand, so it still carries the
  // window's width and height.
  WindowButton->setAccessibleName(WindowButton->text().remove(QLatin1Char('&')));
  TypedButton = new QRadioButton(TrQ("&Заданный размер:"), this);
  TypedButton->setAccessibleName(TrQ("Заданный размер"));
  TypedButton->setChecked(true);

  auto spin = [this](int value, const QString& name) {
    auto* box = new QSpinBox(this);
    // Spin boxes clamp to 16..kMaxSide, so an offered size outside that range starts clamped; an
    // offered width of 30000 shows as 20000.
    box->setRange(16, kMaxSide);
    box->setValue(value);
    box->setSuffix(TrQ(" пикс."));
    box->setAccessibleName(name);
    return box;
  };
  WidthBox = spin(typed.width(), TrQ("Ширина"));
  HeightBox = spin(typed.height(), TrQ("Высота"));

  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel(TrQ("Ширина:"), this), 0, 0);
  sizes->addWidget(WidthBox, 0, 1);
  sizes->addWidget(new QLabel(TrQ("Высота:"), this), 1, 0);
  sizes->addWidget(HeightBox, 1, 1);
  // The left margin indents the size fields under the typed-size button they belong to.
  sizes->setContentsMargins(24, 0, 0, 0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TrQ("&Отказ"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WindowButton);
  layout->addWidget(TypedButton);
  layout->addLayout(sizes);
  layout->addWidget(buttons);

  auto follow = [this] {
    WidthBox->setEnabled(TypedButton->isChecked());
    HeightBox->setEnabled(TypedButton->isChecked());
  };
  connect(TypedButton, &QRadioButton::toggled, this, follow);
  // Run once so the spin boxes' enabled state matches the initially checked button before any
  // toggle happens.
  follow();
}

QSize TPictureSizeDlg::Size() const {
  // With the window button checked the stored window size comes back as given; otherwise the
  // current spin box values are used.
  return WindowButton->isChecked() ? Window : QSize(WidthBox->value(), HeightBox->value());
}
