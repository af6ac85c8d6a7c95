// The status line along the bottom of the main frame: a raised grey panel
// with a sunken field showing the current data file and reference resistance,
// and at its right the verdict of the limit lines while there are any.
#pragma once

#include <QString>
#include <QWidget>

class TStatusLine : public QWidget {
  Q_OBJECT
 public:
  // Starts with text 8 "Файл: Untitled".
  explicit TStatusLine(QWidget* parent = nullptr);
  ~TStatusLine() override;

  // Shows `text` and repaints the whole panel (also when the text is unchanged).
  void SetText(const QString& text);
  const QString& GetText() const { return Text; }
  // The verdict of the limit lines at the right of the panel (green for a
  // pass, red otherwise); an empty text shows none.
  void SetVerdict(const QString& text, bool pass);
  const QString& GetVerdict() const { return Verdict; }
  bool VerdictPass() const { return Pass; }
  // The panel's font: the nearest sans face to "Helv" at the small dialog size.
  static QFont PanelFont();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();
  QString Text;
  QString Verdict;
  bool Pass = true;
};
