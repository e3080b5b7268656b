// Real media for the edit tests: a probed row as the loader makes it and the engine's
// conversion of its first output (lossless, so that pixels can be compared); frames of the
// result come from mediaframes.h.
#pragma once

#include "editfixtures.h"
#include "mediaframes.h"

#include <MediaEngine>

#include <QFileInfo>
#include <QSignalSpy>

namespace mediaedits {

using namespace editfixtures;

constexpr int kJobTimeoutMs = 120000;

// The row of a probed file with an output of the profile, as the loader makes it.
inline XqVideoItem *addProbedRow(ListFixture &list, const QString &path, quint16 profileId,
                                 QString *error)
{
    auto *row = new XqVideoItem(&list.model);
    if (!row->inputItem()->loadFile(path, *error, false)) {
        delete row;
        return nullptr;
    }
    const QModelIndex profile = list.profile(profileId);
    row->firstOutputItem()->init(profile, QFileInfo(path).completeBaseName());
    row->inputItem()->applyProfileInputControl(profile, nullptr);
    rootOf(list.model)->insertChildItem(row, -1);
    return row;
}

// Converts the row's first output into file with the engine, lossless so that pixels
// can be compared.
inline bool convert(XqVideoModelItem *row, const QString &file, QString *why)
{
    COOutput output = *row->output(0, false);
    if (!output.setFile(QStringLiteral("ufile:") + file))
        return false;
    qstrncpy(output.extraParams, "-preset ultrafast -qp 0", sizeof(output.extraParams));
    QXQConverterWrapper job;
    QSignalSpy stopped(&job, &QXQConverterWrapper::convertStopped);
    QStringList log;
    QObject::connect(&job, &QXQConverterWrapper::gotOutputLog,
                     [&log](const QString &line) { log << line; });
    job.Init(QString(), false, QSize(), 2);
    job.AddTask(&output, row->input());
    job.Start();
    if (!stopped.wait(kJobTimeoutMs) && stopped.isEmpty()) {
        *why = QStringLiteral("no end of the conversion");
        return false;
    }
    const bool done = !stopped.first().at(0).toBool() && !stopped.first().at(1).toBool();
    if (!done)
        *why = log.join(QLatin1Char('\n'));
    return done && QFileInfo(file).size() > 0;
}

} // namespace mediaedits
