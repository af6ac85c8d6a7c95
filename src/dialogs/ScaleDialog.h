// The scale dialog "Ввод пределов для графика": the four axis limits of the
// active plot: the plot's scale texts come in and accepted ones go back.
#pragma once

#include <QDialog>

#include "dialogs/ScaleTexts.h"

class QLineEdit;

// A plot whose curves depend on a number of neighbouring lines (the group
// delay's aperture: k points on each side); the scale dialog offers it.
class TGroupDelayAperture {
 public:
  virtual ~TGroupDelayAperture() = default;
  virtual bool HasAperture() const = 0;
  virtual int Aperture() const = 0;
  // Works the curves out again with k points on each side (k ≥ 1).
  virtual void SetAperture(int k) = 0;
};

// What the scale dialog needs to know of the plot it scales.
class TScaleOptions {
 public:
  virtual ~TScaleOptions() = default;
  // MHz in one unit of the frequency fields (1 or 1000) and the unit's name.
  virtual double FrequencyPerUnit() const = 0;
  virtual QString FrequencyUnitName() const = 0;
  // A value axis in dB: the dialog offers the reference level (the top) and
  // the dB per division over the axis' divisions.
  virtual bool DecibelAxis() const = 0;
  virtual int ValueDivisionCount() const = 0;
  // The next limits keep this many value divisions.
  virtual void KeepValueDivisions(int divisions) = 0;
};

// The scale dialog's edit fields.
enum class TScaleField { ValueMax, ValueMin, FrequencyMin, FrequencyMax, Aperture, ReferenceLevel, PerDivision };

class TScaleDialog : public QDialog {
  Q_OBJECT
 public:
  // `activeChild` is the plot window the limits belong to (its title goes
  // into the caption; LimitsTaken tells when valid limits were accepted).
  // The fields start with `texts`, the plot's scale.
  TScaleDialog(QWidget* parent, QWidget* activeChild, const TScaleTexts& texts = {});

  // Typed texts, 10 bytes each (9 characters and the terminator).
  char Smax[10] = {};
  char Smin[10] = {};
  char Fmax[10] = {};
  char Fmin[10] = {};

  // Field texts into the buffers and on into Texts().
  void FillBuffers();
  // The scale as it came in, then as the fields last filled the buffers.
  const TScaleTexts& Texts() const { return Record; }
  // Upper limits above lower limits on both axes.
  bool Valid() const;
  // "&Ввод": keeps the texts; valid limits go to the plot window and close the
  // dialog, others are refused with "Данные не корректны !".
  bool CanClose();
  void accept() override;

 signals:
  // Valid limits were accepted: the plot is to take `texts` as its scale.
  void LimitsTaken(const TScaleTexts& texts);

 public:

  // The edit field of `field`; null for the aperture of a plot without one and
  // for the reference level and dB per division of a plot other than dB.
  QLineEdit* Field(TScaleField field) const;
  // The reference level and dB per division of a dB plot (null for other
  // plots). Typing either rewrites the two value limits, and
  // typing a limit rewrites them.
  QLineEdit* PReference = nullptr;
  QLineEdit* PPerDivision = nullptr;
  // The aperture typed: a whole number from 1 to kMaxAperture, else 0.
  int TypedAperture() const;
  static constexpr int kMaxAperture = 1000;

 private:
  QWidget* ActiveChild;
  TScaleTexts Record;
  QLineEdit* PSmax;
  QLineEdit* PSmin;
  QLineEdit* PFmin;
  QLineEdit* PFmax;
  QLineEdit* PAperture = nullptr;
  TGroupDelayAperture* ApertureOf = nullptr;
  TScaleOptions* Options = nullptr;
  bool LevelTyped = false;  // the value limits come from the reference level and dB per division
  // Field texts of the frequencies in the record's MHz and back.
  QString FrequencyShown(const char* recordMHz) const;
  QString FrequencyRecord(const QString& shown) const;
  void LevelToLimits();
  void LimitsToLevel();
};
