#include "plots/MarkerTable.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

#include "Strings.h"
#include "document/Document.h"
#include "calc/Conversions.h"
#include "calc/Markers.h"
#include "calc/PlotMath.h"
#include "calc/ReferenceSets.h"
#include "calc/Stability.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/MarkerFunctions.h"
#include "plots/TracePlot.h"
#include "plots/References.h"
#include "text/Format.h"
#include "text/FrequencyUnits.h"
#include "text/Translate.h"
#include "ui/Translated.h"

namespace {

QString Number(double v, int digits = 5) {
  if (std::isinf(v)) return v > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
  return std::isfinite(v) ? QString::fromStdString(Gcvt(v, digits)) : QStringLiteral("—");
}

// The amplifier figures of a two-port line: K, μ, μ′ and Gmax in dB.
void AppendAmplifierCells(QStringList& row, const TData& data, int i) {
  const TStability st = StabilityOf(TwoPortS(data, unsigned(i)));
  row << Number(st.K) << Number(st.Mu) << Number(st.MuPrime) << Number(DecibelOfPower(st.Gmax));
}

// The noise parameters of a two-port at data line i: NFmin in dB, |Γopt|,
// arg Γopt and Rn in ohms; "—" where no noise line lies at its frequency.
void AppendNoiseCells(QStringList& row, const TData& data, std::size_t i) {
  const TNoisePoint* p = NoiseAt(data, data.Frequencies[i]);
  if (!p) {
    for (int n = 0; n < 4; ++n) row << Number(NAN);
    return;
  }
  row << Number(p->NFminDb) << Number(p->GammaMagnitude) << Number(p->GammaDegrees) << Number(p->Rn);
}

// R + jX as text; "∞" for an open end (S = 1).
QString Impedance(Complex s, double rg) {
  if (s == Complex(1.0, 0.0)) return QStringLiteral("∞");
  const Complex z = SToZ1(s, rg);
  const QString x = Number(std::fabs(z.imag()));
  return Number(z.real()) + (z.imag() < 0 ? QStringLiteral(" − j") : QStringLiteral(" + j")) + x;
}

// Ctrl+C on the list copies rows rather than one cell.
class TCopyTable : public QTableWidget {
 public:
  explicit TCopyTable(TMarkerTable* owner) : QTableWidget(owner), Owner(owner) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
      e->accept();
      return true;
    }
    return QTableWidget::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      Owner->CopyRows();
      e->accept();
      return;
    }
    QTableWidget::keyPressEvent(e);
  }

 private:
  TMarkerTable* Owner;
};

}  // namespace

std::vector<QStringList> MarkerTableCells(TBasePlot& plot, const TData& data) { return MarkerTableRows(plot, data).Cells; }

TMarkerTableRows MarkerTableRows(TBasePlot& plot, const TData& data) {
  const unsigned elements = std::min<unsigned>(data.ElementLists(), unsigned(plot.Plots.size()));
  // Reflection elements: 1.1, and 2.2 of a two-port.
  auto reflection = [&](unsigned j) { return j == 0 || (data.IsTwoPort() && j == 3); };
  // A group delay's cells carry their own unit (ps or ns by magnitude).
  const bool delay = plot.Unit == RU_("нс");
  const QString unit =
      plot.Unit.empty() || delay ? QString() : QStringLiteral(", ") + QString::fromStdString(Tr(plot.Unit));
  const TShownFrequency units = plot.Shown();
  if (!plot.StepsTable()) {
    // Points that are not data lines (times, distances): each marker's place
    // and value, a delta marker's differences to marker 1.
    TMarkerTableRows out;
    out.Cells.push_back({QStringLiteral("№"), QString::fromStdString(plot.XName() + ", ") + TrQ(units.Russian),
                         QString::fromStdString(plot.NamePlots) + unit});
    for (const TBasePlot::TMarkerReading& r : plot.MarkerReadings()) {
      out.Cells.push_back({(r.Delta ? QStringLiteral("Δ") : QString()) + QString::number(r.Number),
                           Number(r.Delta ? r.DeltaF : r.F), Number(r.Delta ? r.DeltaValue : r.Value)});
      out.Markers.push_back(r.Number);
    }
    return out;
  }
  const auto frequency = [&units](double mhz) { return QString::fromStdString(FrequencyNumber(mhz, units)); };
  // A plot of figures (K, Gmax …) rather than of elements gives its figures
  // first; a plot of elements gives its quantity with each element.
  const bool perElement = plot.SeriesAreElements();
  const unsigned figures = perElement ? 0u : unsigned(plot.Plots.size());
  // A two-port also reads K, μ, μ′ and Gmax at every marker.
  const bool amplifier = data.IsTwoPort();
  QStringList header{QStringLiteral("№"), QStringLiteral("f, ") + TrQ(units.Russian)};
  for (unsigned n = 0; n < figures; ++n) header << QString::fromStdString(plot.MarkerQuantity(int(n))) + unit;
  for (unsigned j = 0; j < elements; ++j) {
    const QString element = QStringLiteral("%1.%2").arg(j / 2 + 1).arg(j % 2 + 1);
    if (perElement) header << QString::fromStdString(plot.MarkerQuantity(int(j))) + unit;
    header << TrQ("|S[%1]|, дБ").arg(element) << QStringLiteral("arg S[%1], °").arg(element);
    if (reflection(j))
      header << TrQ("КСВ[%1]").arg(element) << TrQ("Z[%1], Ом").arg(element);
  }
  if (amplifier) header << QStringLiteral("K") << QStringLiteral("μ") << QStringLiteral("μ′") << TrQ("Gmax, дБ");
  // Noise parameters, where the data carry them, at the marker's line.
  const bool noise = amplifier && !data.Noise.empty();
  if (noise) header << TrQ("NFmin, дБ") << TrQ("|Γопт|") << TrQ("arg Γопт, °") << TrQ("Rn, Ом");
  TMarkerTableRows out;
  out.Cells.push_back(header);
  // The cells of one element: the plot's quantity, |S| in dB, arg S
  // (atan2: ±90° for a purely imaginary S), and for a reflection the
  // standing-wave ratio and the impedance at `rg`.
  auto cellsOf = [&](QStringList& row, unsigned j, double value, Complex s, double rg) {
    const double modul = Modulus(s);
    if (perElement) row << (delay && std::isfinite(value) ? QString::fromStdString(DelayText(value, 5)) : Number(value));
    row << Number(DecibelOf(modul)) << Number(ArgDegrees(s));
    if (reflection(j)) row << Number(VswrOf(modul)) << Impedance(s, rg);
  };
  // The references as the plot draws them: renormalised to the current Rg,
  // their series the ones the plot keeps for painting them.
  const std::vector<TBasePlot::TMarkerReading> readings = plot.MarkerReadings();
  std::vector<const TData*> shown;
  if (!readings.empty())
    for (TReferenceSet& reference : plot.Document().References()) shown.push_back(&reference.ShownAt(data.Rg));
  for (const TBasePlot::TMarkerReading& r : readings) {
    // A crosshair reads the data point nearest its frequency.
    const int i = r.Frequencies >= 0 ? r.Frequencies : NearestFrequency(data.Frequencies, r.F);
    if (i < 0 || size_t(i) >= data.Frequencies.size()) continue;
    QStringList row{(r.Delta ? QStringLiteral("Δ") : QString()) + QString::number(r.Number),
                    QString::fromStdString(plot.MarkerFrequencyText(r, units))};
    for (unsigned n = 0; n < figures; ++n) row << Number(plot.MarkerValue(int(n), i));
    for (unsigned j = 0; j < elements; ++j) cellsOf(row, j, plot.MarkerValue(int(j), i), data.S(j, unsigned(i)), data.Rg);
    if (amplifier) AppendAmplifierCells(row, data, i);
    if (noise) AppendNoiseCells(row, data, size_t(i));
    out.Cells.push_back(row);
    out.Markers.push_back(r.Number);
    // Below it, each reference at its line nearest the marker's frequency,
    // named by its file and giving that line's own frequency.
    for (size_t k = 0; k < shown.size(); ++k) {
      const TReferenceSet& reference = plot.Document().References()[k];
      const TData& ref = *shown[k];
      const int p = NearestFrequency(ref.Frequencies, r.F);
      QStringList refRow{QString::fromStdString(reference.Name),
                         p >= 0 ? frequency(ref.Mhz(p)) : Number(NAN)};
      const std::vector<double> values = p >= 0 ? plot.KeptReferenceValues(k, p) : std::vector<double>{};
      for (unsigned n = 0; n < figures; ++n) refRow << Number(n < values.size() ? values[n] : NAN);
      for (unsigned j = 0; j < elements; ++j) {
        if (p >= 0 && (!perElement || j < values.size()) && j < ref.ElementLists() && ReferenceHasElement(&data, reference, j))
          // (Against the data in a trace mode the plot's quantity is not the reference's own.)
          cellsOf(refRow, j, j < values.size() && TraceModeOf(plot) == TTraceMode::Plain ? values[j] : NAN,
                  ref.S(j, unsigned(p)), ref.Rg);
        else
          for (int n = (reflection(j) ? 5 : 3) - (perElement ? 0 : 1); n > 0; --n) refRow << Number(NAN);
      }
      if (amplifier) {
        if (p >= 0 && ref.IsTwoPort())
          AppendAmplifierCells(refRow, ref, p);
        else
          for (int n = 0; n < 4; ++n) refRow << Number(NAN);
      }
      if (noise) {
        if (p >= 0)
          AppendNoiseCells(refRow, ref, size_t(p));
        else
          for (int n = 0; n < 4; ++n) refRow << Number(NAN);
      }
      out.Cells.push_back(refRow);
      out.Markers.push_back(r.Number);
    }
  }
  // The measuring functions last, a name and a value per row, with the active marker.
  for (const TFunctionItem& item : MarkerFunctionItems(plot)) {
    out.Cells.push_back({item.Name, item.Value});
    out.Markers.push_back(plot.ActiveMarker);
  }
  return out;
}

TMarkerTable::TMarkerTable(QWidget* parent) : QWidget(parent, Qt::Tool) {
  const QString title = QString::fromUtf8(LoadString(kMarkerTableTitle));
  setWindowTitle(title);
  setAccessibleName(title);
  setObjectName(QStringLiteral("MarkerTable"));
  PTable = new TCopyTable(this);
  PTable->setObjectName(QStringLiteral("MarkerList"));
  PTable->setAccessibleName(title);
  PTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  PTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PTable->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PTable);
  resize(760, 220);
  // A row made current makes its marker the active one.
  connect(PTable, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (Filling || !PPlot || row < 0 || size_t(row) >= RowNumbers.size()) return;
    if (PPlot->ActiveMarker != RowNumbers[row]) PPlot->SetActiveMarker(RowNumbers[row]);
  });
}

void TMarkerTable::SetPlot(TBasePlot* plot) {
  if (PPlot == plot && (plot || Followed.empty())) return;
  for (const QMetaObject::Connection& c : Followed) disconnect(c);
  Followed.clear();
  PPlot = plot;
  if (plot) {
    // The list reads the plot and the plot's data: it is read again when the
    // markers move, when the data set or the compared sets change (after the
    // plot has taken them: it connected first), and emptied when the window goes.
    Followed.push_back(connect(plot, &TBasePlot::MarkersChanged, this, &TMarkerTable::Refresh));
    TDocument& doc = plot->Document();
    Followed.push_back(connect(&doc, &TDocument::DataChanged, this, &TMarkerTable::Refresh));
    Followed.push_back(connect(&doc, &TDocument::DataReplaced, this, &TMarkerTable::Refresh));
    Followed.push_back(connect(&doc, &TDocument::ReferencesChanged, this, &TMarkerTable::Refresh));
    // The window is half destroyed by then (no longer a plot): it is let go
    // without being read, not even through the guarded pointer.
    Followed.push_back(connect(plot, &QObject::destroyed, this, [this] {
      for (const QMetaObject::Connection& c : Followed) disconnect(c);
      Followed.clear();
      PPlot.clear();
      Refresh();
    }));
  }
  Refresh();
}

void TMarkerTable::Refresh() {
  if (isVisible())
    Fill();
  else
    Stale = true;
}

void TMarkerTable::showEvent(QShowEvent* e) {
  if (Stale) Fill();
  QWidget::showEvent(e);
}

bool TMarkerTable::event(QEvent* e) {
  // Esc is the frame's exit key for every window of the program; here it is
  // taken before that shortcut fires.
  if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
      static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void TMarkerTable::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TMarkerTable::Fill() {
  Stale = false;
  Filling = true;
  TMarkerTableRows rows;
  if (PPlot && PPlot->Data()) rows = MarkerTableRows(*PPlot, *PPlot->Data());
  RowNumbers = rows.Markers;
  const QStringList header =
      rows.Cells.empty() ? QStringList{QStringLiteral("№"),
                                       QStringLiteral("f, ") +
                                           TrQ(PPlot ? PPlot->Shown().Russian : N_("МГц"))}
                         : rows.Cells.front();
  PTable->clear();
  PTable->setColumnCount(int(header.size()));
  PTable->setHorizontalHeaderLabels(header);
  PTable->setRowCount(int(RowNumbers.size()));
  std::vector<int> activeRows;
  for (size_t k = 1; k < rows.Cells.size(); ++k) {
    const int row = int(k) - 1;
    if (PPlot && RowNumbers[row] == PPlot->ActiveMarker) activeRows.push_back(row);
    // A reference's row follows its marker's row and is set in italics.
    const bool reference = row > 0 && RowNumbers[row] == RowNumbers[row - 1];
    for (int col = 0; col < rows.Cells[k].size(); ++col) {
      auto* item = new QTableWidgetItem(rows.Cells[k][col]);
      if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (reference) {
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
      }
      PTable->setItem(row, col, item);
    }
  }
  PTable->resizeColumnsToContents();
  // The active marker's row is chosen, with the rows of the references read
  // at it. Chosen through the selection model, not as a click would: keys
  // still held (Ctrl+Shift+T opens the window) must not turn it into Ctrl-
  // or Shift-clicks.
  if (!activeRows.empty()) {
    QItemSelection chosen;
    for (int row : activeRows) chosen.select(PTable->model()->index(row, 0), PTable->model()->index(row, 0));
    QItemSelectionModel* selection = PTable->selectionModel();
    selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(PTable->model()->index(activeRows.front(), 0), QItemSelectionModel::NoUpdate);
  }
  setWindowTitle(PPlot ? QString::fromUtf8(LoadString(kMarkerTableTitle)) + QStringLiteral(" — ") + PPlot->windowTitle()
                       : QString::fromUtf8(LoadString(kMarkerTableTitle)));
  Filling = false;
}

QString TMarkerTable::SelectedText() const {
  std::set<int> chosen;
  for (const QModelIndex& index : PTable->selectionModel()->selectedRows()) chosen.insert(index.row());
  if (chosen.empty())
    for (int row = 0; row < PTable->rowCount(); ++row) chosen.insert(row);
  QStringList lines;
  QStringList header;
  for (int col = 0; col < PTable->columnCount(); ++col)
    header << (PTable->horizontalHeaderItem(col) ? PTable->horizontalHeaderItem(col)->text() : QString());
  lines << header.join(QLatin1Char('\t'));
  for (int row : chosen) {
    QStringList cells;
    for (int col = 0; col < PTable->columnCount(); ++col)
      cells << (PTable->item(row, col) ? PTable->item(row, col)->text() : QString());
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TMarkerTable::CopyRows() { QApplication::clipboard()->setText(SelectedText()); }
