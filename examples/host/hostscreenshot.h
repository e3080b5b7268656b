// The example host's screenshot mode: adds the paths, waits until the add run is
// over (whatever it added: nothing, some rows, only refusals), renders the window
// into a PNG file and reports what it did on standard output.
//
// Nobody is there to answer the result dialog of refused files, so it is accepted as
// soon as it shows; the overwrite question of a conversion is answered No for every
// output (existing files stay, the new outputs get new names). The run is seen through the dialogs
// it shows: it is over when its progress dialog is gone.
#pragma once

#include <QString>
#include <QStringList>

class HostWindow;

// convert: then press Convert, let the conversion run to its end and render the
// conversion window instead (also once during the run, into FILE-running.png), printing
// one line per job. Returns the exit code: 0 when the add run (and the conversion run)
// ended in time and the picture was written. edit: render the edit dialog on the first
// row instead of the window. play: play the first row first and render the window while
// it plays. clip: render the clip dialog on the first row instead, cut in two at its
// middle. quickEdit: render the Quick Edit dialog of the first row instead.
int runScreenshot(HostWindow &window, const QStringList &paths, const QString &file,
                  int timeoutSeconds, bool convert, bool edit, bool play = false, bool clip = false,
                  bool quickEdit = false);
