// The operation buttons of a row ("operation"): remove, move up and move down, stacked in
// a frame ("btnOperateFrm"). Each passes the item's index to the view, which makes the
// row current and tells the host. Up and down are enabled at paint time from the
// model's move rules; DVD chapters have no remove button.
//
// A widget cell: the frame is the cell; the row widget owns it and its buttons.
#pragma once

#include "itemwidgetcell.h"

#include <QFrame>

class QToolButton;

class ItemWidgetOperateCell : public QFrame, public ItemWidgetCell
{
    Q_OBJECT
public:
    explicit ItemWidgetOperateCell(QWidget *parent = nullptr);
    ~ItemWidgetOperateCell() override;

    QString name() const override { return QStringLiteral("operation"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override { return this; }

    QToolButton *removeButton() const { return m_remove; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    // Enables up and down as the model's move rules say (the paint step does this).
    void updateMoveButtons();

public slots:
    void onProperty();
    void onRemove();
    void onUp();
    void onDown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_remove = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
