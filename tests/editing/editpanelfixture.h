// A list and an extended edit panel for the edit panel tests: rows filled from media
// information made in memory (a 320 x 240 picture with stereo sound unless asked
// otherwise), profiled from the shipped library, and a panel that answers its message
// boxes and pickers through the seams.
#pragma once

#include "editfixtures.h"
#include "scriptedpreviewbackend.h"
#include "xqvideoeditorex.h"

#include <bqmessagebox.h>
#include <bqpicker.h>
#include <bqproductinfo.h>
#include <bqvideooperationviewer.h>
#include <ciinput.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace editpanel {

using namespace editfixtures;

// Profile ids of the shipped library besides those of the list fixtures.
enum : quint16 { Mp4Hd = 2, DvdNtsc = 10, Mobile3gp = 14 };

struct PanelFixture
{
    explicit PanelFixture(bool show3D = true)
        : list(dir.path())
    {
        BqProductInfo::instance()->setExtendParam(QStringLiteral("enableShow3DSettings"),
                                                  show3D ? QStringLiteral("1") : QString());
        panel.reset(new XqVideoEditorEx);
        panel->resize(900, 640);
    }

    // A first-level file row.
    XqVideoItem *addRow(quint16 profileId = DvNtsc, bool video = true, bool audio = true,
                        const QString &name = QStringLiteral("clip"))
    {
        return list.addFile(dir.filePath(name + QStringLiteral(".mp4")), 10, profileId, video,
                            audio);
    }

    // The row's video stream as the probe gave it (to set up odd sources).
    static AVVideoInfo &videoOf(XqVideoModelItem *row)
    {
        return row->input()->GetMainInput()->mediaInfo.videoStreams[0];
    }

    template<typename T> T *child(const char *name) const
    {
        return panel->findChild<T *>(QLatin1String(name));
    }
    QSpinBox *spin(const char *name) const { return child<QSpinBox>(name); }
    QAbstractButton *button(const char *name) const { return child<QAbstractButton>(name); }
    QComboBox *combo(const char *name) const { return child<QComboBox>(name); }
    QAbstractSlider *slider(const char *name) const { return child<QAbstractSlider>(name); }
    BqVideoOperationViewer *viewer(const char *name) const
    {
        return child<BqVideoOperationViewer>(name);
    }
    QWidget *page(const char *name) const { return child<QWidget>(name); }

    QTemporaryDir dir;
    ListFixture list;
    std::unique_ptr<XqVideoEditorEx> panel;
};

// How many of a scripted backend's recorded calls start with name ("init", "effectV",
// "seek "...): how often the panel called or pushed it.
inline int callCount(const ScriptedPreviewBackend *backend, const QString &name)
{
    int count = 0;
    for (const QString &call : backend->calls)
        count += call.startsWith(name);
    return count;
}

// Scripted backends made since the last install.
inline int backendsMade()
{
    return ScriptedPreviewBackend::allMade().size();
}

// A script that plays until it is stopped (the edit tests end their plays themselves
// unless they set a length).
inline ScriptedPreviewScript playsOn()
{
    ScriptedPreviewScript script;
    script.length = 3600;
    return script;
}

// Installs the scripted preview backend, the message-box and picker responders for one
// test, and takes them away again.
struct Seams
{
    explicit Seams(const ScriptedPreviewScript &script = playsOn())
    {
        ScriptedPreviewBackend::install(script);
        BqMessageBox::clearRecords();
        BqMessageBox::setResponder([this](const BqMessageBoxRecord &record) {
            return record.kind == BqMessageBoxRecord::Question ? questionAnswer : QMessageBox::Ok;
        });
        BqPicker::clearRequests();
        BqPicker::setResponder([this](const BqPickerRequest &) {
            return answers.isEmpty() ? BqPickerAnswer::cancelled() : answers.takeFirst();
        });
    }
    ~Seams()
    {
        ScriptedPreviewBackend::uninstall();
        BqMessageBox::clearResponder();
        BqPicker::clearResponder();
    }
    QList<BqMessageBoxRecord> boxes() const { return BqMessageBox::records(); }

    QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;
    QList<BqPickerAnswer> answers;
};

} // namespace editpanel
