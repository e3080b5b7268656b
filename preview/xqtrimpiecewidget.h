// The row of one segment in the clip dialog's segment list: its name, a thumbnail, its start,
// end and duration, a bar with its range inside the whole source, and buttons to remove it or
// move it up or down.
//
// The row shows a segment of an XqClipDraft (named by the segment's id) and keeps no copy of
// its range: it reads the draft and follows the draft's changes. While the row is selected its
// three times can be edited; what the user types goes to the draft, which keeps the segment at
// least the minimum length long and inside the source, and a time outside those bounds is put
// back in the edit to the nearest one allowed (0 <= start <= end - minimum, end <= total).
// Values the dialog pushes in (onTrimStartChanged, onTrimEndChanged) take the same bounds and
// emit nothing.
//
// Rows are made and owned by XqTrimPieceListView, which deletes a row when its segment leaves
// the draft.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>

class QTime;
class XqClipDraft;
class XqTrimPieceListView;
class XqVideoModelItem;

namespace Ui {
class XqTrimPieceWidget;
}

class XqTrimPieceWidget : public QFrame
{
    Q_OBJECT
public:
    XqTrimPieceWidget(XqClipDraft *draft, quint64 segmentId, QWidget *parent = nullptr);
    ~XqTrimPieceWidget() override;

    quint64 segmentId() const { return m_id; }
    // The segment's position in the draft, -1 once it has left it.
    int draftIndex() const;
    int start() const;
    int end() const;
    bool isRealFrame() const;
    QImage thumbnail() const;
    XqVideoModelItem *originItem() const;

    void setName(const QString &name);
    QString name() const { return m_name; }
    bool setThumbnail(const QImage &picture, bool realFrame);

    // Selected: the three times show as edits, otherwise as labels.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Locked: no button is enabled; otherwise remove needs a second segment, up a row
    // above and down a row below.
    void updateButtonState(bool locked, XqTrimPieceListView *list);

public Q_SLOTS:
    // The dialog's own changes (set start or end, split, the trim bar's handles).
    void onTrimStartChanged(int value);
    void onTrimEndChanged(int value);

Q_SIGNALS:
    // The user changed start or end through the edits; the draft has taken the value.
    void trimStartChanged(int value);
    void trimEndChanged(int value);
    void itemClicked(XqTrimPieceWidget *item);
    // 0 remove, 1 up, 2 down.
    void btnClicked(XqTrimPieceWidget *item, int button);

protected Q_SLOTS:
    void onTimeTrimStartChanged(const QTime &time);
    void onTimeTrimEndChanged(const QTime &time);
    void onTimeTrimDurationChanged(const QTime &time);
    void onBtnRemoveClicked();
    void onBtnUpClicked();
    void onBtnDownClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Shows the draft's segment: labels, edits and the range bar.
    void refresh();
    void onDraftSegmentChanged(int index);

    Ui::XqTrimPieceWidget *ui;
    QPointer<XqClipDraft> m_draft;
    quint64 m_id;
    QString m_name;
    bool m_selected = false;
};
