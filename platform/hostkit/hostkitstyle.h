// Small styling helpers of the host shared by the dialogs.
#pragma once

#include "hostkit_export.h"

class QWidget;

namespace Hostkit {
// Gives a dialog's client frame ("bqDialogExClient") a flat, unetched look.
HOSTKIT_EXPORT void customStyleNoEtchWin8(QWidget *widget);
} // namespace Hostkit
