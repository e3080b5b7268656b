// Small styling helpers of the host shared by the dialogs.
#pragma once

class QWidget;

namespace Hostkit {
// Gives a dialog's client frame ("bqDialogExClient") a flat, unetched look.
void customStyleNoEtchWin8(QWidget *widget);
} // namespace Hostkit
