// The properties of one media item: its first enabled video stream, each of its audio
// streams, and, for the "property.txt" export, its input file and its edits (trim
// range, colour effects, volume, deinterlacing, crop, watermark, zoom).
//
// The host constructs the dialog, calls init() once with the item's index in an
// XqVideoModel and runs exec(). The dialog copies what it shows at init() and keeps no
// pointer to the item, so the list may change while it is open. "Export" asks for a
// file name and writes one line per property (name, tab, value); a file that cannot
// be written is reported and left as it was, and a source in the list is never
// replaced by the export.
#pragma once

#include "xqvideoeditor_export.h"

#include <bqdialogbase.h>

#include <QPointer>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class XqVideoModel;

namespace Ui {
class XqVideoItemPropertyDlg;
}

class XQVIDEOEDITOR_EXPORT XqVideoItemPropertyDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqVideoItemPropertyDlg(QWidget *parent = nullptr);
    ~XqVideoItemPropertyDlg() override;

    // Fills the dialog from the item at index. False for an invalid index, an index
    // that names no item, or an item without an input record; the dialog then shows
    // "N/A" and exports empty values. A second call replaces the video and input values
    // and adds its audio streams after those of the first.
    bool init(const QModelIndex &index);

    // Test seam: when set, asked for the export file name instead of the save-file
    // dialog (parent, caption, proposed name); an empty answer means cancelled.
    using SaveFileHook = std::function<QString(QWidget *, const QString &, const QString &)>;
    static void setSaveFileHook(SaveFileHook hook);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void saveProperty();

private:
    // An audio stream after the first: its group box and the tag labels of its rows.
    struct AudioGroup
    {
        QGroupBox *box = nullptr;
        QList<QLabel *> tags;
    };

    // Puts the stored texts into the form (after it was set up or translated again);
    // an empty text shows as unknown.
    void showValues();
    QString shown(const QString &value) const;
    void addAudioGroup(int position);
    void retranslateAudioGroups();
    QStringList propertyLines() const;

    Ui::XqVideoItemPropertyDlg *ui;
    QPointer<XqVideoModel> m_model;
    QString m_videoCodec;
    QString m_resolution;
    QString m_aspectRatio;
    QString m_frameRate;
    QString m_videoBitrate;
    QStringList m_audioCodecs;
    QStringList m_sampleRates;
    QStringList m_channels;
    QStringList m_audioBitrates;
    // One value per export line from "In File" to "Zoom".
    QStringList m_inputTexts;
    // Export lines whose value came from bytes that are not text in their encoding.
    QStringList m_undecodable;
    QList<AudioGroup> m_audioGroups;
};
