// Every dialog in English: no Russian letter in any text a child widget shows
// or names (captions, labels, buttons, group boxes, combo and list items,
// table headers, tool tips, accessible names), and every label and button
// wide enough for its English text in the places the dialog templates pin.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>

#include "calc/LimitLines.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/ChangeBase.h"
#include "dialogs/EditLine.h"
#include "dialogs/GridDialog.h"
#include "dialogs/LimitDialog.h"
#include "dialogs/ScaleDialog.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/PlotsDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/SelectDialog.h"
#include "dialogs/TimeDomainDialog.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotFixture.h"
#include "text/Translate.h"

namespace {

bool HasCyrillic(const QString& text) {
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  return text.contains(cyrillic);
}

// A text a widget shows or names, and where it comes from.
struct TShown {
  QString Where, Text;
};

QString NameOf(const QWidget* w) {
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('"') + w->objectName() + QLatin1Char('"');
}

// Every text of the dialog and its children.
std::vector<TShown> Texts(const QDialog& dialog) {
  std::vector<TShown> texts{{QStringLiteral("caption"), dialog.windowTitle()}};
  QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
  widgets.prepend(const_cast<QDialog*>(&dialog));
  for (const QWidget* w : widgets) {
    const QString name = NameOf(w);
    auto add = [&](const char* what, const QString& text) {
      if (!text.isEmpty()) texts.push_back({name + QLatin1Char(' ') + QLatin1String(what), text});
    };
    add("accessible name", w->accessibleName());
    add("accessible description", w->accessibleDescription());
    add("tool tip", w->toolTip());
    add("status tip", w->statusTip());
    add("what's this", w->whatsThis());
    if (auto* label = qobject_cast<const QLabel*>(w)) add("text", label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) add("text", button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(w)) add("title", group->title());
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
      add("text", edit->text());
      add("placeholder", edit->placeholderText());
    }
    if (auto* spin = qobject_cast<const QSpinBox*>(w)) add("suffix", spin->suffix() + spin->prefix());
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(w)) add("suffix", spin->suffix() + spin->prefix());
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) add("special value", spin->specialValueText());
    if (auto* combo = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) add("item", combo->itemText(i));
    if (auto* list = qobject_cast<const QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) add("item", list->item(i)->text());
    if (auto* table = qobject_cast<const QTableWidget*>(w))
      for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->horizontalHeaderItem(c)) add("header", item->text());
  }
  return texts;
}

// The width a label or button needs for its text on one line: the text itself
// with the widget's own margins (a label's sizeHint; a push button's text and
// frame without the style's minimum button width). A run of dots ending a
// label is a leader that may be cut; nothing to measure for other widgets or
// word-wrapped labels.
int NeededWidth(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->wordWrap() || label->text().isEmpty()) return 0;
    QString text = label->text();
    static const QRegularExpression leader(QStringLiteral("\\.{3,}$"));
    if (!text.contains(leader)) return label->sizeHint().width();
    text.remove(leader);
    return text.isEmpty() ? 0 : label->fontMetrics().size(Qt::TextShowMnemonic, text).width();
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text().isEmpty()) return 0;
    QStyle* style = button->style();
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
           style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().isEmpty() ? 0 : button->sizeHint().width();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title().isEmpty() ? 0 : group->minimumSizeHint().width();
  return 0;
}

TTimePlotOptions GateOptions() {
  TTimePlotOptions options;
  options.GateOn = true;
  options.Transform.Window.Kind = TWindowKind::Kaiser;
  return options;
}

TLimitLines OneSegment() {
  TLimitSegment s;
  s.Element = 2;
  s.Quantity = TLimitQuantity::Decibel;
  s.Kind = TLimitKind::Lower;
  s.F1 = 100;
  s.F2 = 200;
  s.Y1 = s.Y2 = -1;
  return {s};
}

class EnglishDialogs : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    SetLanguage(TLanguage::English);
    MakeTwoPort(Doc);
  }
  void TearDown() override {
    SetLanguage(TLanguage::Russian);
    Doc.SetData(nullptr);
  }
};

TEST_F(EnglishDialogs, ShowNoRussianAndFitTheirTexts) {
  // Plot windows the scale and plot-selection dialogs belong to: a plain one,
  // a dB plot (reference level row) and a group delay (aperture row).
  TSModulusPlot modul(nullptr, Doc, QStringLiteral("| S |"));
  TSDecibel decibel(nullptr, Doc, QStringLiteral("| S | dB"));
  TGroupDelay delay(nullptr, Doc, QStringLiteral("GD"));
  for (QWidget* plot : std::initializer_list<QWidget*>{&modul, &decibel, &delay}) plot->setWindowTitle("Plot");

  struct TCase {
    const char* Name;
    std::function<QDialog*()> Make;
  } const cases[] = {
      {"about", [] { return new TAboutDialog(nullptr); }},
      {"renormalise", [&] { return new TChangeBase(nullptr, Doc.Data()); }},
      {"new data", [] { return new TSelectDialog(nullptr); }},
      {"edit S line", [&] { return new TEditLine(nullptr, Doc.Data(), "EditLine", 0, 1); }},
      {"edit Z line", [&] { return new TEditLine(nullptr, Doc.Data(), "EditLine", 0, 2); }},
      {"edit Y line", [&] { return new TEditLine(nullptr, Doc.Data(), "EditLine", 0, 3); }},
      {"edit one-port line", [&] { return new TOnePortLineEditor(nullptr, Doc.Data(), "EditTwoPorts", 0, 2); }},
      {"grid", [] { return new TGridDialog(nullptr, 100, 200, 11); }},
      {"limit lines", [] { return new TLimitDialog(nullptr, TLimitQuantity::Decibel, 4, OneSegment()); }},
      {"scale", [&] { return new TScaleDialog(nullptr, &modul, modul.ScaleTexts); }},
      {"scale of a dB plot", [&] { return new TScaleDialog(nullptr, &decibel, decibel.ScaleTexts); }},
      {"scale with aperture", [&] { return new TScaleDialog(nullptr, &delay, delay.ScaleTexts); }},
      {"picture size", [] { return new TPictureSizeDlg(nullptr, {800, 600}, {1600, 1000}); }},
      {"plot selection", [&] { return new TPlotsDlg(&modul); }},
      {"print", [] { return new TPrint(nullptr); }},
      {"print with plot", [] { return new TPrint(nullptr, true); }},
      {"time domain", [] { return new TTimeDomainDialog(nullptr, GateOptions(), 4); }},
  };
  const QString shots = qEnvironmentVariable("KOLDRAN_SHOTS");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<QDialog> dialog(c.Make());
    // Shown (off screen), so that layouts have placed their widgets.
    dialog->show();
    QCoreApplication::processEvents();

    const std::vector<TShown> texts = Texts(*dialog);
    EXPECT_GT(texts.size(), 3u);
    for (const TShown& t : texts)
      EXPECT_FALSE(HasCyrillic(t.Text)) << t.Where.toStdString() << ": " << t.Text.toStdString();

    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(dialog.get())) continue;
      const int needed = NeededWidth(w);
      const std::string text =
          (w->property("text").toString() + w->property("title").toString()).toStdString();
      EXPECT_LE(needed, w->width()) << NameOf(w).toStdString() << " \"" << text << "\" is cut";
      // The dialog's own controls lie wholly inside it.
      if (w->parentWidget() == dialog.get()) {
        EXPECT_TRUE(dialog->rect().contains(w->geometry())) << NameOf(w).toStdString() << " \"" << text
                                                            << "\" lies outside the dialog";
      }
    }
    if (!shots.isEmpty())
      dialog->grab().save(shots + QStringLiteral("/en-") + QString::fromLatin1(c.Name).replace(' ', '-') + ".png");
  }
}

// The messages the limit table gives about its cells are English too.
TEST_F(EnglishDialogs, LimitTableMessages) {
  TLimitDialog dialog(nullptr, TLimitQuantity::Decibel, 4, OneSegment());
  struct TCase {
    int Column;
    const char* Typed;
    const char* Error;
  } const cases[] = {
      {3, "abc", "Row 1, “y1, dB”: “abc” is not a number."},
      {4, " ", "Row 1, “f2, MHz”: the cell is empty, not a number."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    dialog.SetRows(OneSegment());
    dialog.Table->item(0, c.Column)->setText(QString::fromUtf8(c.Typed));
    QString error;
    int row = 0, column = 0;
    EXPECT_FALSE(dialog.ReadRows(error, row, column));
    EXPECT_EQ(error.toStdString(), c.Error);
  }
}

}  // namespace
