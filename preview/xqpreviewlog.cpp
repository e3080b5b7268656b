/*
 * Appends text to a log file line by line and flushes each line, so that none lingers in the
 * file's buffer.
 */
#include "xqpreviewlog.h"

#include <QDir>

bool XqPreviewLog::open(const QString &folder, const QString &fileName)
{
    // QFile must not be given a new name while it is open.
    if (m_file.isOpen())
        m_file.close();
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    m_file.setFileName(QDir(folder).filePath(fileName));
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void XqPreviewLog::append(const QString &text)
{
    if (!m_file.isOpen() || !m_file.isWritable() || text.isEmpty())
        return;
    // The preview reports whole lines, mostly without their line end.
    QByteArray line = text.toLocal8Bit();
    if (!line.endsWith('\n'))
        line += '\n';
    m_file.write(line);
    m_file.flush();
}
