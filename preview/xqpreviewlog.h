// A preview's diagnostic log: a text file in the test output folder
// (BqResourceMgr::testOutputDir) that the engine's log lines are appended to while its
// owner exists ("trim_log.txt" of the clip dialog, "edit_log.txt" of the edit dialog).
//
// Nothing is written when the folder is not named or does not exist: the log then stays
// closed and append() drops the text.
#pragma once

#include <QFile>
#include <QString>

class XqPreviewLog
{
public:
    // Opens folder + "/" + fileName for appending (closing what was open); false, leaving
    // the log closed, for an empty or missing folder or a file that cannot be opened.
    bool open(const QString &folder, const QString &fileName);
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }
    // The file's path; empty while the log was never opened.
    QString fileName() const { return m_file.fileName(); }
    // Writes the text as a line of its own (a line end added when it has none) in the
    // local 8-bit encoding, and flushes; an empty text writes nothing.
    void append(const QString &text);

private:
    QFile m_file;
};
