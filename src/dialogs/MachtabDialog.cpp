/*
 * Constructs the limits dialog as a plain QDialog owned by the given parent.
 */
#include "dialogs/MachtabDialog.h"

TMachtabDlg::TMachtabDlg(QWidget* parent, QWidget*) : QDialog(parent) {}
