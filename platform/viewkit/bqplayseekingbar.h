// The play position bar of a preview: a slider in whole seconds whose usable
// range marks the part of the source that plays (the trim range). The user's
// drags, clicks, keys and wheel stay inside the usable range; the program's
// setValue is taken as given. As in BqSlider, actionTriggered comes only from
// the user's moves and always before the valueChanged it causes, so a caller
// that seeks on "an action, then a value" never seeks for values it set.
//
// In show-only mode the bar shows the groove and the usable range, no handle,
// and takes no input: presses are swallowed (a parent's event filter still
// sees them first), keys and the wheel pass on to the parent.
//
// Bad input: a usable range given with its start after its end is taken with
// the two ends exchanged; setMinUsablePos past the end moves the end along,
// setMaxUsablePos before the start moves the start along. Ends outside the
// slider's range are kept but count as the nearest end of the range. Until a
// usable range is set the whole range is usable.
//
// Skin: as BqSlider, plus qproperty-usableColor (the usable range; default the
// palette's highlight, lightened).
#pragma once

#include "bqslider.h"

class VIEWKIT_EXPORT BqPlaySeekingBar : public BqSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor usableColor READ usableColor WRITE setUsableColor)
public:
    explicit BqPlaySeekingBar(QWidget *parent = nullptr);
    explicit BqPlaySeekingBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~BqPlaySeekingBar() override;

    void setUsableRange(int start, int end);
    void setMinUsablePos(int start);
    void setMaxUsablePos(int end);
    // The usable range as it applies, inside the slider's range.
    int minUsablePos() const;
    int maxUsablePos() const;

    void setTrimRangeShowOnly(bool showOnly);
    bool isTrimRangeShowOnly() const { return m_showOnly; }

    QColor usableColor() const { return m_usableColor; }
    void setUsableColor(const QColor &color);

protected:
    int userBound(int value) const override;
    bool acceptsUserInput() const override { return !m_showOnly; }
    void paintTrack(QPainter &painter) override;
    void paintHandles(QPainter &painter) override;

private:
    QColor effectiveUsable() const;

    QColor m_usableColor;
    qint64 m_usableStart;
    qint64 m_usableEnd;
    Qt::FocusPolicy m_focusPolicy = Qt::StrongFocus;
    bool m_showOnly = false;
};
