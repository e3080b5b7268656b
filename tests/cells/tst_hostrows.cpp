// The example host's window under the default skin with rows of every kind, at its
// default size and at its minimum size: every row reads (nothing in a row overlaps,
// no text is cut, names too long for their place are elided), and the window cannot be
// made smaller than that. The pages of the list at both sizes are kept as screenshots
// (artefacts/host-default-<page>.png, artefacts/host-minimum-<page>.png).
#include "cautoscaletextlabel.h"
#include "ccombobox.h"
#include "cellfixtures.h"
#include "everykindrows.h"
#include "hostwindow.h"
#include "itemwidgetprofilebox.h"
#include "xqvideoview.h"

#include <Hostkit>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QtTest>

using namespace cellfixtures;

namespace {
// What keeps a row from reading, or an empty text.
QString unreadable(QWidget *row)
{
    // The row is laid out as it is shown.
    row->layout()->activate();
    QList<QWidget *> leaves;
    for (QWidget *widget : row->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(row) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (qobject_cast<QAbstractItemView *>(widget))
            continue;
        bool hasShownChild = false;
        for (QWidget *child :
             widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            hasShownChild = hasShownChild || child->isVisibleTo(row);
        if (!hasShownChild)
            leaves << widget;
    }
    auto nameOf = [](QWidget *widget) {
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            name += QLatin1Char('#') + widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget))
            name += QStringLiteral(" \"%1\"").arg(label->text());
        return name;
    };
    QList<QRect> places;
    for (QWidget *widget : leaves) {
        const QRect place(widget->mapTo(row, QPoint(0, 0)), widget->size());
        if (!row->rect().contains(place))
            return nameOf(widget) + QStringLiteral(" reaches out of its row");
        for (int other = 0; other < places.size(); ++other) {
            if (places.at(other).intersects(place))
                return nameOf(widget) + QStringLiteral(" overlaps ") + nameOf(leaves.at(other));
        }
        places << place;
        // Names and the boxes' entries may be elided (they paint an ellipsis and keep the
        // whole text as tool tip); any other text must show whole.
        if (qobject_cast<CAutoScaleTextLabel *>(widget) || qobject_cast<CComboBox *>(widget)
            || qobject_cast<ItemWidgetProfileBox *>(widget)) {
            if (widget->width() < widget->minimumSizeHint().width())
                return nameOf(widget) + QStringLiteral(" is squeezed");
            continue;
        }
        const bool showsText
            = (qobject_cast<QLabel *>(widget) && !static_cast<QLabel *>(widget)->text().isEmpty())
            || qobject_cast<QComboBox *>(widget)
            || (qobject_cast<QAbstractButton *>(widget)
                && !static_cast<QAbstractButton *>(widget)->text().isEmpty());
        if (showsText && widget->width() < widget->sizeHint().width())
            return nameOf(widget)
                + QStringLiteral(" is cut (%1 of %2)")
                      .arg(widget->width())
                      .arg(widget->sizeHint().width());
    }
    return QString();
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

class TstHostRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsReadAtDefaultAndMinimumSize();

private:
    // Pages through the list: every row shown reads; each page is saved as a screenshot.
    void checkPages(HostWindow &window, const QString &sizeName);
};

void TstHostRows::initTestCase()
{
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    QVERIFY(QDir().mkpath(QStringLiteral(XQ_ARTEFACT_DIR)));
}

void TstHostRows::checkPages(HostWindow &window, const QString &sizeName)
{
    auto *view = window.findChild<XqVideoView *>();
    QVERIFY(view);
    const QString prefix = QStringLiteral(XQ_ARTEFACT_DIR "/host-%1-").arg(sizeName);
    for (const QString &old : QDir(QStringLiteral(XQ_ARTEFACT_DIR))
                                  .entryList({QStringLiteral("host-%1-*.png").arg(sizeName)}))
        QFile::remove(QStringLiteral(XQ_ARTEFACT_DIR "/") + old);
    // Each page starts with the first row not yet seen whole.
    QSet<QPersistentModelIndex> seen;
    int page = 0;
    for (QModelIndex next = view->model()->index(0, 0); next.isValid();) {
        view->scrollTo(next, QAbstractItemView::PositionAtTop);
        settle();
        const QString file = prefix + QString::number(++page) + QStringLiteral(".png");
        QVERIFY(window.grab().save(file));
        const QRect shown = view->viewport()->rect();
        for (QModelIndex index = view->indexAt(QPoint(0, 0)); index.isValid();
             index = view->indexBelow(index)) {
            const QRect place = view->visualRect(index);
            if (!shown.contains(place))
                break;
            if (QWidget *row = view->indexWidget(index)) {
                const QString wrong = unreadable(row);
                QVERIFY2(wrong.isEmpty(),
                         qPrintable(QStringLiteral("%1, %2, %3: %4")
                                        .arg(sizeName, file, index.data().toString(), wrong)));
            }
            seen.insert(index);
        }
        next = QModelIndex();
        for (QModelIndex index = view->model()->index(0, 0); index.isValid();
             index = view->indexBelow(index)) {
            if (!seen.contains(index)) {
                next = index;
                break;
            }
        }
        QVERIFY2(page < 40, "the rows do not fit any page");
    }
    QVERIFY(seen.size() >= 17);
}

void TstHostRows::rowsReadAtDefaultAndMinimumSize()
{
    HostWindow window;
    XqVideoModel *model = window.model();
    addRowsOfEveryKind(model, model->profileModel()->defaultIndex(),
                       QStringLiteral("Summer holiday at the seaside with the whole family.mp4"));
    window.expandAll();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
    checkPages(window, QStringLiteral("default"));
    if (QTest::currentTestFailed())
        return;

    // Smaller than its minimum the window does not go; at the minimum the rows still read.
    const QSize minimum = window.minimumSize();
    QVERIFY(minimum.width() > 0 && minimum.height() > 0);
    window.resize(minimum.width() / 2, minimum.height() / 2);
    settle();
    QCOMPARE(window.size(), minimum);
    checkPages(window, QStringLiteral("minimum"));
}

QTEST_MAIN(TstHostRows)
#include "tst_hostrows.moc"
