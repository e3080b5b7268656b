// A one-line label that elides its text in the middle when it is narrower than the
// text, showing the whole text as its tool tip then. Its minimum width is that of an
// ellipsis, so a layout can make it narrower than its text (a label whose minimum is
// its full text would never elide). Double clicks can be turned into doubleCliked().
#pragma once

#include <QLabel>

class CAutoScaleTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CAutoScaleTextLabel(QWidget *parent = nullptr);
    ~CAutoScaleTextLabel() override;

    // Keeps the text as the full text and shows it (elided when it does not fit).
    void setText(const QString &text);
    QString fullText() const { return m_fullText; }
    void setDoubleClickEnabled(bool enabled) { doubleClickEnabled = enabled; }
    bool isDoubleClickEnabled() const { return doubleClickEnabled; }
    // The text as the label shows it at its current width.
    QString shownText() const;
    bool isElided() const;

    QSize minimumSizeHint() const override;

signals:
    void doubleCliked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fullText;
    QRect textArea() const;

    bool doubleClickEnabled = false;
};
