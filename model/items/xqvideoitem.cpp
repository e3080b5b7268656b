/*
 * Both loading functions end in the same step: once the input item accepts the path,
 * initFirstOutput names the first output and hands it the profile, then has the input item apply
 * that profile. When the input item refuses, that step is skipped. The functions differ in where
 * the profile comes from: loadFile leaves it to the index, while setLoadedFile can pass on a
 * profile and name given by its caller.
 */
#include "xqvideoitem.h"

#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqvideomodel.h"

#include <XqProfile>

#include <QFileInfo>

XqVideoItem::XqVideoItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
{ }

XqVideoItem::~XqVideoItem() = default;

XqVideoModelItem::ItemType XqVideoItem::itemType()
{
    return Type_VideoItem;
}

QString XqVideoItem::makeOutputBaseName(const QString &path, const QModelIndex &profileIndex,
                                        const XqProfileItem *profile,
                                        const QString *profileName) const
{
    QString name;
    // These paths are cut by hand. Only a dot after the last slash ends the name:
    // "apple:a/b.c/clip" has its slash at 11 and its dot at 9, so the name is "clip".
    if (path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive)) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const int start = slash + 1;
        name = dot > slash ? path.mid(start, dot - start) : path.mid(start);
    } else {
        // Only the last suffix goes: "a.b.mkv" gives "a.b".
        name = QFileInfo(path).completeBaseName();
    }
    // With both profile and name given, an empty name leaves the plain file name and does not fall
    // through to the profile model.
    if (m_outputNameWithProfileName && profile && profileName) {
        // The four values are filled in at one pass, so a "%2" inside a file name stays as it is.
        if (!profileName->isEmpty())
            name = QStringLiteral("%1-%2(%3-%4)")
                       .arg(name, *profileName, profile->videoCodecName(),
                            profile->audioCodecName());
    } else if (m_outputNameWithProfileName && model() && model()->profileModel()) {
        XqProfileModel *profiles = model()->profileModel();
        // A profile given without a name still supplies the codecs; only the name is then read
        // through the index.
        if (!profile)
            profile = profiles->profileByModelIndex(profileIndex);
        const XqProfileModelItem *node
            = profile ? profiles->modelItemByModelIndexID(profileIndex.internalId()) : nullptr;
        if (profile && node)
            name = QStringLiteral("%1-%2(%3-%4)")
                       .arg(name, node->name(), profile->videoCodecName(),
                            profile->audioCodecName());
    }
    return name;
}

void XqVideoItem::initFirstOutput(const QString &path, const QModelIndex &profileIndex,
                                  const XqProfileItem *profile, const QString *profileName)
{
    // Without a first output the naming is skipped, but the input item still gets the profile.
    if (XqMediaOutputItem *output = firstOutputItem())
        output->init(profileIndex, makeOutputBaseName(path, profileIndex, profile, profileName),
                     profile);
    inputItem()->applyProfileInputControl(profileIndex, profile);
}

bool XqVideoItem::loadFile(const QString &path, QString &error, bool requireAudio,
                           const QModelIndex &profileIndex)
{
    if (!inputItem()->loadFile(path, error, requireAudio))
        return false;
    initFirstOutput(path, profileIndex);
    return true;
}

bool XqVideoItem::setLoadedFile(const QString &path, const QModelIndex &profileIndex,
                                const AVFileMediaInfo &info, QImage thumbnail, bool hasThumbnail,
                                const XqProfileItem *profile, const QString *profileName)
{
    if (!inputItem()->loadFromMediaInfo(path, info, thumbnail, hasThumbnail))
        return false;
    initFirstOutput(path, profileIndex, profile, profileName);
    return true;
}
