#include "table/ChildTable.h"

TChildTable::TChildTable(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("S - матрица"));
}

TChildTable::~TChildTable() = default;
