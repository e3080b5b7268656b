/*
 * Presents one segment of a draft as a row and turns edits of its times into changes of that
 * draft. Reads look the segment up by its id, so the row stays right when segments change places.
 * A typed time is compared with the draft and bounded, then either corrected in the edit or stored
 * and announced. The draft's segmentChanged signal leads back to refresh(), which rewrites labels,
 * edits and bar. A new duration is carried out as a new end. Clicks on the row and its buttons are
 * only reported, for others to act on.
 */
#include "xqtrimpiecewidget.h"

#include "ui_xqtrimpiecewidget.h"
#include "xqclipdraft.h"
#include "xqtrimpiecelistview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QTime>

namespace {
// Uses the same conversion as the edits, so a label and the edit that takes its place on selection
// are set from the same time.
QString clockText(int seconds)
{
    return BqAutoTimeEidt::timeFromSeconds(seconds).toString(QStringLiteral("hh:mm:ss"));
}
} // namespace

XqTrimPieceWidget::XqTrimPieceWidget(XqClipDraft *draft, quint64 segmentId, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqTrimPieceWidget)
    , m_draft(draft)
    , m_id(segmentId)
{
    ui->setupUi(this);
    // A name already set is kept; the fixed one is only a fallback.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XqTrimPieceWidget"));
    ui->sliderTrimRange->setTrimRangeShowOnly(true);
    // Bar and thumbnail receive their events themselves, so the row has to filter them: the bar
    // for a click that picks the row, the thumbnail for its painting.
    ui->sliderTrimRange->installEventFilter(this);
    ui->labelThumbnail->installEventFilter(this);
    // The edits start hidden to match m_selected, which is false until setSelected() swaps them
    // with the labels.
    for (BqAutoTimeEidt *edit : {ui->tmTrimStart, ui->tmTrimEnd, ui->tmTrimDuration}) {
        edit->installEventFilter(this);
        edit->setContextMenuPolicy(Qt::PreventContextMenu);
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
        edit->hide();
    }
    ui->btnPRemove->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    ui->btnPUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ui->btnPDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QToolButton *button : {ui->btnPRemove, ui->btnPUp, ui->btnPDown})
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(ui->tmTrimStart, &QTimeEdit::timeChanged, this,
            &XqTrimPieceWidget::onTimeTrimStartChanged);
    connect(ui->tmTrimEnd, &QTimeEdit::timeChanged, this, &XqTrimPieceWidget::onTimeTrimEndChanged);
    connect(ui->tmTrimDuration, &QTimeEdit::timeChanged, this,
            &XqTrimPieceWidget::onTimeTrimDurationChanged);
    connect(ui->btnPRemove, &QToolButton::clicked, this, &XqTrimPieceWidget::onBtnRemoveClicked);
    connect(ui->btnPUp, &QToolButton::clicked, this, &XqTrimPieceWidget::onBtnUpClicked);
    connect(ui->btnPDown, &QToolButton::clicked, this, &XqTrimPieceWidget::onBtnDownClicked);
    // A row without a draft is allowed: draftIndex() then gives -1 and the getters return their
    // empty values.
    if (m_draft)
        connect(m_draft, &XqClipDraft::segmentChanged, this,
                &XqTrimPieceWidget::onDraftSegmentChanged);
    refresh();
}

XqTrimPieceWidget::~XqTrimPieceWidget()
{
    // Frees only the struct of pointers; the widgets are children of the row and go with it.
    delete ui;
}

// Looked up afresh on each call, because a move or removal in the draft shifts positions while the
// id stays. The draft is held by a QPointer, so a destroyed one reads as null and gives -1 as
// well.
int XqTrimPieceWidget::draftIndex() const
{
    return m_draft ? m_draft->indexOf(m_id) : -1;
}

int XqTrimPieceWidget::start() const
{
    // 0 for a segment that has left the draft is also a valid start; draftIndex() tells the two
    // apart.
    const int index = draftIndex();
    return index < 0 ? 0 : m_draft->segment(index).start;
}

int XqTrimPieceWidget::end() const
{
    const int index = draftIndex();
    return index < 0 ? 0 : m_draft->segment(index).end;
}

bool XqTrimPieceWidget::isRealFrame() const
{
    const int index = draftIndex();
    return index >= 0 && m_draft->segment(index).realFrame;
}

QImage XqTrimPieceWidget::thumbnail() const
{
    const int index = draftIndex();
    return index < 0 ? QImage() : m_draft->segment(index).thumbnail;
}

XqVideoModelItem *XqTrimPieceWidget::originItem() const
{
    const int index = draftIndex();
    return index < 0 ? nullptr : m_draft->segment(index).origin.data();
}

void XqTrimPieceWidget::setName(const QString &name)
{
    m_name = name;
    ui->labelName->setText(name);
}

bool XqTrimPieceWidget::setThumbnail(const QImage &picture, bool realFrame)
{
    // The picture is kept in the draft alone, and the paint filter reads it from there. The result
    // is false without a draft, otherwise the draft's own answer.
    return m_draft && m_draft->setThumbnail(draftIndex(), picture, realFrame);
}

void XqTrimPieceWidget::setSelected(bool selected)
{
    // refresh() fills labels and edits alike whichever of them show, so swapping them needs no new
    // contents.
    m_selected = selected;
    ui->labelPieceTrimStart->setVisible(!selected);
    ui->labelPieceTrimEnd->setVisible(!selected);
    ui->labelPieceTrimDuration->setVisible(!selected);
    ui->tmTrimStart->setVisible(selected);
    ui->tmTrimEnd->setVisible(selected);
    ui->tmTrimDuration->setVisible(selected);
}

void XqTrimPieceWidget::updateButtonState(bool locked, XqTrimPieceListView *list)
{
    // Without a list n is 0 and i is -1, which disables all three buttons. Of three rows, row 0
    // can only go down, row 1 both ways and row 2 only up.
    const int n = list ? list->count() : 0;
    const int i = list ? list->indexOf(this) : -1;
    ui->btnPRemove->setEnabled(!locked && n > 1);
    ui->btnPUp->setEnabled(!locked && n >= 2 && i > 0);
    ui->btnPDown->setEnabled(!locked && n >= 2 && i >= 0 && i < n - 1);
}

void XqTrimPieceWidget::onTrimStartChanged(int value)
{
    if (m_draft)
        m_draft->setStart(draftIndex(), value);
}

void XqTrimPieceWidget::onTrimEndChanged(int value)
{
    if (m_draft)
        m_draft->setEnd(draftIndex(), value);
}

void XqTrimPieceWidget::onTimeTrimStartChanged(const QTime &time)
{
    const int index = draftIndex();
    const int value = BqAutoTimeEidt::secondsOf(time);
    // A time the draft already holds needs neither storing nor a signal. This also ends the second
    // pass when the bounded time is the start already in force.
    if (index < 0 || value == start())
        return;
    // For a segment from 10 to 20 with a minimum length of 1, a typed 25 is bounded to 19. Setting
    // the edit to 19 runs this handler again, and that inner call stores and announces 19.
    const int bounded = m_draft->boundedStart(index, value);
    if (bounded != value) {
        // Comes back through this handler with the time allowed.
        ui->tmTrimStart->setTime(BqAutoTimeEidt::timeFromSeconds(bounded));
        return;
    }
    // The draft takes the value before the signal goes out, so a slot that calls start() reads the
    // new one.
    m_draft->setStart(index, value);
    emit trimStartChanged(value);
}

void XqTrimPieceWidget::onTimeTrimEndChanged(const QTime &time)
{
    const int index = draftIndex();
    const int value = BqAutoTimeEidt::secondsOf(time);
    if (index < 0 || value == end())
        return;
    // Works in two passes like the start: the outer call returns after correcting the edit, so the
    // end is stored and announced once.
    const int bounded = m_draft->boundedEnd(index, value);
    if (bounded != value) {
        ui->tmTrimEnd->setTime(BqAutoTimeEidt::timeFromSeconds(bounded));
        return;
    }
    m_draft->setEnd(index, value);
    emit trimEndChanged(value);
}

void XqTrimPieceWidget::onTimeTrimDurationChanged(const QTime &time)
{
    const int index = draftIndex();
    const int value = BqAutoTimeEidt::secondsOf(time);
    if (index < 0 || start() + value == end())
        return;
    // The start stays and the end moves. For a segment from 10 to 20 in a source of 22, a typed
    // duration of 15 would need end 25; bounded to 22, it puts 12 back in the edit, and the inner
    // call then sets the end edit to 22.
    const int wanted = m_draft->boundedEndForDuration(index, value);
    if (wanted - start() != value) {
        ui->tmTrimDuration->setTime(BqAutoTimeEidt::timeFromSeconds(wanted - start()));
        return;
    }
    // The end edit's handler takes it and tells the dialog.
    ui->tmTrimEnd->setTime(BqAutoTimeEidt::timeFromSeconds(wanted));
}

void XqTrimPieceWidget::onBtnRemoveClicked()
{
    emit btnClicked(this, 0);
}

void XqTrimPieceWidget::onBtnUpClicked()
{
    emit btnClicked(this, 1);
}

void XqTrimPieceWidget::onBtnDownClicked()
{
    emit btnClicked(this, 2);
}

void XqTrimPieceWidget::refresh()
{
    const int index = draftIndex();
    // Once the segment has left the draft, the row keeps showing its last contents.
    if (index < 0)
        return;
    const XqClipDraft::Segment &s = m_draft->segment(index);
    const int total = m_draft->total();
    ui->labelPieceTrimStart->setText(clockText(s.start));
    ui->labelPieceTrimEnd->setText(clockText(s.end));
    ui->labelPieceTrimDuration->setText(clockText(s.end - s.start));
    {
        // The edits show the draft; their handlers would find nothing to take anyway.
        const QSignalBlocker a(ui->tmTrimStart);
        const QSignalBlocker b(ui->tmTrimEnd);
        const QSignalBlocker c(ui->tmTrimDuration);
        for (BqAutoTimeEidt *edit : {ui->tmTrimStart, ui->tmTrimEnd, ui->tmTrimDuration})
            edit->setTotalSeconds(total);
        ui->tmTrimStart->setTime(BqAutoTimeEidt::timeFromSeconds(s.start));
        ui->tmTrimEnd->setTime(BqAutoTimeEidt::timeFromSeconds(s.end));
        ui->tmTrimDuration->setTime(BqAutoTimeEidt::timeFromSeconds(s.end - s.start));
    }
    // The bar spans the whole source and the segment is its usable part: 10 to 20 of 60 seconds
    // marks the second sixth of the bar.
    ui->sliderTrimRange->setRange(0, total);
    ui->sliderTrimRange->setUsableRange(s.start, s.end);
    // Asks for a paint event, which eventFilter() answers with the draft's current picture.
    ui->labelThumbnail->update();
}

void XqTrimPieceWidget::onDraftSegmentChanged(int index)
{
    // The signal names a position, not an id, so the row checks whether the segment now at that
    // position is its own. The bounds are tested before the index is used.
    if (m_draft && index >= 0 && index < m_draft->count() && m_draft->segment(index).id == m_id)
        refresh();
}

bool XqTrimPieceWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->labelThumbnail && event->type() == QEvent::Paint) {
        const QImage picture = thumbnail();
        // With no picture yet, the label paints itself.
        if (picture.isNull())
            return false;
        QPainter painter(ui->labelThumbnail);
        // The image is stretched to the label's rectangle, whatever its own proportions.
        painter.drawImage(ui->labelThumbnail->rect(), picture);
        // Returning true keeps the label's own painting from running over the picture.
        return true;
    }
    if (watched == ui->sliderTrimRange && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit itemClicked(this);
        // The press still goes on to the bar after the row has been reported as clicked.
        return false;
    }
    if (event->type() == QEvent::KeyPress
        && (watched == ui->tmTrimStart || watched == ui->tmTrimEnd
            || watched == ui->tmTrimDuration)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Typing a time never presses the dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void XqTrimPieceWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit itemClicked(this);
        // Marks the press as handled, so Qt does not offer it to the parent widget as well.
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void XqTrimPieceWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi() writes the form's own texts back into the widgets, so the name and the
        // segment's times have to be set again after it.
        ui->labelName->setText(m_name);
        refresh();
    }
    QFrame::changeEvent(event);
}
