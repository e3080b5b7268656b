// Test items and a row widget of the media-row shape for the list-view tests and the
// list-view benchmark, and a counter of a widget's paints.
//
// RowShapeItem is a container row whose name, type, input, playing state and profile
// flags a test sets. buildRowShapeWidget is a widget factory for
// XqVideoModelItem::setWidgetFactory that builds what a real media row holds: a frame
// with a check box, a thumbnail, three labels, two combo boxes and three buttons; it
// registers the combo boxes and buttons with the item's view as row controls, as the
// row cells do, and counts how many widgets it built.
#pragma once

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"
#include "xqvideoview.h"

#include <ciinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

class RowShapeItem : public XqVideoModelItemContainer
{
public:
    RowShapeItem(XqVideoModel *model, const QString &name, ItemType type = Type_MediaItem)
        : XqVideoModelItemContainer(model)
        , m_type(type)
    {
        setName(name);
    }

    ItemType itemType() override { return m_type; }
    QVariant data(const QString &key, int role) override
    {
        if (key == QLatin1String(xqvideo_column_name)
            && (role == Qt::DisplayRole || role == Qt::EditRole))
            return name();
        return QVariant();
    }
    Qt::ItemFlags flags(const QString &key) override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (key == QLatin1String(xqvideo_column_profile) && m_profileEditable)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    CIInput *input() override { return m_input.get(); }

    void setHasInput(bool on) { m_input.reset(on ? new CIInput : nullptr); }
    void setProfileEditable(bool on) { m_profileEditable = on; }

private:
    ItemType m_type;
    std::unique_ptr<CIInput> m_input;
    bool m_profileEditable = false;
};

// A media-row frame; a test may make its size hint tall to see whether it can override
// the row heights.
class RowShapeFrame : public QFrame
{
public:
    static inline int hintHeight = 0;
    QSize sizeHint() const override
    {
        QSize size = QFrame::sizeHint();
        if (hintHeight > 0)
            size.setHeight(hintHeight);
        return size;
    }
};

inline int rowShapeWidgetsBuilt = 0;

// Counts the paints of the widgets it filters (a view's viewport).
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

inline QWidget *buildRowShapeWidget(XqVideoModelItem *item)
{
    ++rowShapeWidgetsBuilt;
    static const QPixmap thumbnail = [] {
        QPixmap picture(96, 72);
        picture.fill(QColor(40, 60, 90));
        return picture;
    }();

    auto *frame = new RowShapeFrame;
    frame->setObjectName(QStringLiteral("testRowFrame"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);

    auto *check = new QCheckBox;
    check->setObjectName(QStringLiteral("listCheckBox"));
    layout->addWidget(check);

    auto *thumb = new QLabel;
    thumb->setObjectName(QStringLiteral("listThumb"));
    thumb->setFixedSize(96, 72);
    thumb->setPixmap(thumbnail);
    layout->addWidget(thumb);

    auto *info = new QFrame;
    info->setObjectName(QStringLiteral("listIOInfoFrm"));
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(item->name());
    name->setObjectName(QStringLiteral("listTarlbl"));
    infoLayout->addWidget(name);
    infoLayout->addWidget(new QLabel(QStringLiteral("00:01:30  1920x1080  H.264")));
    infoLayout->addWidget(new QLabel(QStringLiteral("MP4  1280x720  AAC 128 kbps")));
    layout->addWidget(info, 1);

    auto *profile = new QComboBox;
    profile->setObjectName(QStringLiteral("listProfileCombox"));
    profile->addItems(
        {QStringLiteral("MP4 H.264"), QStringLiteral("MKV HEVC"), QStringLiteral("WebM VP9")});
    layout->addWidget(profile);

    auto *audio = new QComboBox;
    audio->setObjectName(QStringLiteral("listAudioCombox"));
    audio->addItems({QStringLiteral("Track 1"), QStringLiteral("Track 2")});
    layout->addWidget(audio);

    auto *ops = new QFrame;
    ops->setObjectName(QStringLiteral("btnOperateFrm"));
    auto *opsLayout = new QVBoxLayout(ops);
    opsLayout->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton *> buttons;
    for (const char *objectName : {"listRemoveBtn", "listUpBtn", "listDownBtn"}) {
        auto *button = new QPushButton(QString::fromLatin1(objectName).mid(4, 2));
        button->setObjectName(QString::fromLatin1(objectName));
        opsLayout->addWidget(button);
        buttons << button;
    }
    layout->addWidget(ops);

    if (XqVideoView *view = item->model() ? item->model()->view() : nullptr) {
        view->registerRowControl(profile);
        view->registerRowControl(audio);
        for (QPushButton *button : buttons)
            view->registerRowControl(button);
    }
    return frame;
}
