#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

struct OkCancelButtons
{
    QPushButton* ok;
    QPushButton* cancel;
};

// The "OK" (accepts, the default button unless told otherwise) and "Cancel" (rejects) buttons of
// a window, added to its button row or column.
OkCancelButtons addOkCancel(QDialog& dialog, QBoxLayout& buttons, bool okIsDefault = true);
// The same on the right of a row of their own.
QBoxLayout* newOkCancelRow(QDialog& dialog);
