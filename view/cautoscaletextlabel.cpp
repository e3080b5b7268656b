/*
 * Keeps the whole text in m_fullText and decides anew at each paint whether it fits. isElided()
 * compares the text's width with textArea(), and paintEvent() then either leaves the drawing to
 * QLabel or draws shownText() itself and sets the tool tip.
 */
#include "cautoscaletextlabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CAutoScaleTextLabel::CAutoScaleTextLabel(QWidget *parent)
    : QLabel(parent)
{ }

CAutoScaleTextLabel::~CAutoScaleTextLabel() = default;

// QLabel::setText is not virtual: a call through a QLabel pointer bypasses this one and leaves
// m_fullText stale.
void CAutoScaleTextLabel::setText(const QString &text)
{
    m_fullText = text;
    QLabel::setText(text);
}

QSize CAutoScaleTextLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (m_fullText.isEmpty())
        return size;
    const QMargins margins = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026"));
    // With a 12 pixel ellipsis, no contents margins and a margin() of 2, a 200 pixel hint becomes
    // 16; qMin keeps a hint that is already smaller.
    size.setWidth(qMin(size.width(), ellipsis + margins.left() + margins.right() + 2 * margin()));
    return size;
}

void CAutoScaleTextLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!doubleClickEnabled) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleCliked();
}

QRect CAutoScaleTextLabel::textArea() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool CAutoScaleTextLabel::isElided() const
{
    return !m_fullText.isEmpty()
        && textArea().width() < fontMetrics().boundingRect(m_fullText).width();
}

QString CAutoScaleTextLabel::shownText() const
{
    if (!isElided())
        return m_fullText;
    return fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, textArea().width());
}

void CAutoScaleTextLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        // Also when it became wide enough again: the whole text shows, without tool tip.
        if (!m_fullText.isEmpty() && !toolTip().isEmpty())
            setToolTip(QString());
        QLabel::paintEvent(event);
        return;
    }
    if (toolTip() != m_fullText)
        setToolTip(m_fullText);
    // QLabel's own painting would draw the unshortened text, so the frame and text are drawn here.
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textArea(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
