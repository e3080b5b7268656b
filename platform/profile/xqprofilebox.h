// A combo box for choosing an output profile of an XqProfileModel.
//
// A list view holds one box per row, so a box is cheap until it is opened: it holds
// only the current profile's entry and fills itself with the model's profiles the
// first time its popup is shown (and again when the model has changed since). The box
// does not own the model.
//
// Show modes: 0 groups the profiles under their categories (disabled headers); 1 is a
// flat list of "category - name" entries; 2 is a flat list of the profile names.
#pragma once

#include "xqprofile_export.h"

#include <QComboBox>
#include <QModelIndex>
#include <QPointer>

class XqProfileModel;

class XQPROFILE_EXPORT XqProfileBox : public QComboBox
{
    Q_OBJECT
public:
    enum ShowMode {
        ShowGrouped = 0,
        ShowFlatWithCategory = 1,
        ShowFlat = 2,
    };

    explicit XqProfileBox(QWidget *parent = nullptr);
    ~XqProfileBox() override;

    void setShowMode(int mode);
    int showMode() const { return m_showMode; }

    // The model to choose from and the profile shown as current (an index of that
    // model; an invalid one shows no profile).
    void setProfileModel(XqProfileModel *model, const QModelIndex &index);
    XqProfileModel *profileModel() const;

    // The index of the current profile; invalid when none is set or it was deleted.
    QModelIndex currentItemIndex() const;
    // Shows that profile as current without emitting currentItemIndexChanged.
    void setCurrentItemIndex(const QModelIndex &index);

    void showPopup() override;

protected:
    // Stepping through the profiles with the keys or the wheel fills the box first.
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

signals:
    // The user picked a profile other than the current one.
    void currentItemIndexChanged(const QModelIndex &index);

private:
    void onActivated(int row);
    void showCurrentOnly();
    void populate();
    void ensurePopulated();
    QString entryText(quint16 id) const;
    quint16 idOf(const QModelIndex &index) const;

    QPointer<XqProfileModel> m_model;
    int m_showMode = ShowGrouped;
    quint16 m_currentId = 0;
    bool m_populated = false;
    int m_populatedRevision = -1;
};
