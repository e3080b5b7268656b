// XqProfileBox: lazy filling, show modes and the user's choice.
#include <XqProfile>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Walks the two-level tree, categories at the top and profiles below them, and returns the profile
// names in row order. Category names are left out, so the list is what a flat box should show and
// its size is the number of profiles a filled box should offer.
QStringList usableProfileNames(const XqProfileModel &model)
{
    QStringList names;
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        for (int p = 0; p < model.rowCount(category); ++p)
            names << model.index(p, 0, category).data().toString();
    }
    return names;
}

// Reads the texts back through the combo box, so a comparison covers order as well as content.
// Group headers count as entries too.
QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// An audio-only profile for addUserProfile(), used where a test needs a row that the shipped tree
// does not have.
XqProfileItem userProfile()
{
    XqProfileItem p;
    p.setExtension(QStringLiteral(".mp3"));
    p.setFormatName(QStringLiteral("mp3"));
    p.setAudioOutput(true);
    p.setAudioCodecName(QStringLiteral("libmp3lame"));
    return p;
}

} // namespace

// Qt Test calls init() before and cleanup() after each slot, so a profile added by one test cannot
// appear in the next. The boxes live on the stack of a slot and are gone before cleanup() deletes
// the model they were given.
class tst_ProfileBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void holdsOnlyTheCurrentProfileUntilOpened();
    void flatModeListsUsableProfiles();
    void groupedModeHasDisabledHeaders();
    void userPickEmitsOnlyForAnotherProfile();
    void programmaticChangeIsSilent();
    void refillsAfterModelChange();
    void deletedCurrentProfileGivesInvalidIndex();

private:
    // Owned by the fixture together with the model: init() creates both and cleanup() deletes
    // both.
    QTemporaryDir *m_dir = nullptr;
    XqProfileModel *m_model = nullptr;
};

void tst_ProfileBox::init()
{
    // The folder has to exist first, since the model takes its path as the place for user
    // profiles.
    m_dir = new QTemporaryDir;
    m_model = new XqProfileModel(QString(), m_dir->path());
}

void tst_ProfileBox::cleanup()
{
    // The model goes before its folder; deleting the QTemporaryDir then removes whatever was saved
    // in it.
    delete m_model;
    delete m_dir;
}

void tst_ProfileBox::holdsOnlyTheCurrentProfileUntilOpened()
{
    XqProfileBox box;
    // Mode 2 lists bare profile names, mode 1 puts the category in front of the name and mode 0
    // groups the names under headers.
    box.setShowMode(2);
    const QModelIndex index = m_model->defaultIndex();
    box.setProfileModel(m_model, index);
    // One entry is enough to draw a closed box. The popup later replaces it with the full list,
    // and the same text and index must still be current after that refill.
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.currentText(), index.data().toString());
    QCOMPARE(box.currentItemIndex(), index);

    box.show();
    box.showPopup();
    QCOMPARE(box.count(), usableProfileNames(*m_model).size());
    QCOMPARE(box.currentText(), index.data().toString());
    QCOMPARE(box.currentItemIndex(), index);
    box.hidePopup();

    // Without a current profile there is nothing to show, so the closed box has no entry at all
    // instead of one.
    XqProfileBox empty;
    empty.setProfileModel(m_model, QModelIndex());
    QCOMPARE(empty.count(), 0);
    QVERIFY(!empty.currentItemIndex().isValid());
}

void tst_ProfileBox::flatModeListsUsableProfiles()
{
    XqProfileBox box;
    box.setShowMode(2);
    box.setProfileModel(m_model, m_model->defaultIndex());
    box.show();
    box.showPopup();
    QCOMPARE(entries(box), usableProfileNames(*m_model));
    box.hidePopup();

    // The box is already filled with mode 2 entries here, so the next popup has to rebuild the
    // list and not reuse it.
    box.setShowMode(1);
    box.showPopup();
    // Every entry names its category first.
    QStringList withCategory;
    for (int c = 0; c < m_model->rowCount(); ++c) {
        const QModelIndex category = m_model->index(c, 0);
        for (int p = 0; p < m_model->rowCount(category); ++p) {
            withCategory << category.data().toString() + QStringLiteral(" - ")
                    + m_model->index(p, 0, category).data().toString();
        }
    }
    QCOMPARE(entries(box), withCategory);
    // The expected list comes from the model, so this literal check pins the separator and the
    // first category on its own.
    QVERIFY(box.itemText(0).startsWith(QLatin1String("Video - ")));
    box.hidePopup();
}

void tst_ProfileBox::groupedModeHasDisabledHeaders()
{
    XqProfileBox box;
    box.setShowMode(0);
    box.setProfileModel(m_model, m_model->defaultIndex());
    box.show();
    box.showPopup();
    // The enabled state of an entry can be read from the box's item model but not from QComboBox
    // itself.
    auto *items = qobject_cast<QStandardItemModel *>(box.model());
    QVERIFY(items);
    // findText() matches whole strings by default, so a profile whose name merely contains "Video"
    // is not taken for the header.
    const int video = box.findText(QStringLiteral("Video"));
    const int audio = box.findText(QStringLiteral("Audio"));
    QCOMPARE(video, 0);
    QVERIFY(audio > video);
    QVERIFY(!items->item(video)->isEnabled());
    QVERIFY(!items->item(audio)->isEnabled());
    // The empty "User Defined" category shows no header.
    QCOMPARE(box.findText(QStringLiteral("User Defined")), -1);
    // The two visible headers come on top of the profiles: 15 profiles would give 17 entries.
    QCOMPARE(box.count(), usableProfileNames(*m_model).size() + 2);
    box.hidePopup();
}

void tst_ProfileBox::userPickEmitsOnlyForAnotherProfile()
{
    XqProfileBox box;
    box.setShowMode(2);
    const QModelIndex first = m_model->defaultIndex();
    box.setProfileModel(m_model, first);
    QSignalSpy spy(&box, &XqProfileBox::currentItemIndexChanged);
    box.show();
    box.setFocus();
    // The arrow key on a closed box fills it and steps to the next profile.
    QTest::keyClick(&box, Qt::Key_Down);
    // Filling the box on the key press changes its entries as well, yet just one signal may come
    // out of the step.
    QCOMPARE(spy.count(), 1);
    const QModelIndex picked = spy.at(0).at(0).value<QModelIndex>();
    QVERIFY(picked.isValid());
    QVERIFY(picked != first);
    QCOMPARE(picked.data().toString(), box.currentText());
    QCOMPARE(box.currentItemIndex(), picked);
    // A profile is found, so the signal carried an index of the profile model and not a row of the
    // box's own list.
    QVERIFY(m_model->profileByModelIndex(picked));

    // Choosing the current entry again announces nothing.
    box.showPopup();
    QAbstractItemView *view = box.view();
    const QModelIndex row = view->model()->index(box.currentIndex(), 0);
    view->setCurrentIndex(row);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void tst_ProfileBox::programmaticChangeIsSilent()
{
    XqProfileBox box;
    box.setShowMode(2);
    box.setProfileModel(m_model, m_model->defaultIndex());
    QSignalSpy spy(&box, &XqProfileBox::currentItemIndexChanged);
    const QModelIndex audio = m_model->index(0, 0, m_model->index(1, 0));
    box.setCurrentItemIndex(audio);
    QCOMPARE(box.currentItemIndex(), audio);
    QCOMPARE(box.currentText(), audio.data().toString());
    box.show();
    box.showPopup();
    QCOMPARE(box.currentText(), audio.data().toString());
    box.hidePopup();
    box.setCurrentItemIndex(m_model->defaultIndex());
    QCOMPARE(box.currentText(), m_model->defaultIndex().data().toString());
    QCOMPARE(spy.count(), 0);
    // An index of another model is not taken.
    XqProfileModel other(QString(), m_dir->path());
    box.setCurrentItemIndex(other.defaultIndex());
    QVERIFY(!box.currentItemIndex().isValid());
}

void tst_ProfileBox::refillsAfterModelChange()
{
    XqProfileBox box;
    box.setShowMode(2);
    box.setProfileModel(m_model, m_model->defaultIndex());
    box.show();
    box.showPopup();
    box.hidePopup();
    // Counted after a popup, because an unopened box would hold a single entry. The list is now
    // filled, and adding a profile must make it out of date.
    const int before = box.count();
    const QModelIndex added = m_model->addUserProfile(QStringLiteral("My MP3"), userProfile());
    QVERIFY(added.isValid());
    box.showPopup();
    QCOMPARE(box.count(), before + 1);
    QVERIFY(box.findText(QStringLiteral("My MP3")) >= 0);
    box.hidePopup();
}

void tst_ProfileBox::deletedCurrentProfileGivesInvalidIndex()
{
    const QModelIndex added = m_model->addUserProfile(QStringLiteral("Short-lived"), userProfile());
    XqProfileBox box;
    box.setShowMode(2);
    box.setProfileModel(m_model, added);
    QCOMPARE(box.currentItemIndex(), added);
    // The box has not been opened yet, so its index must turn invalid through the deletion itself
    // and not through a refill.
    QVERIFY(m_model->deleteUserProfile(added));
    QVERIFY(!box.currentItemIndex().isValid());
    box.show();
    box.showPopup();
    QCOMPARE(box.findText(QStringLiteral("Short-lived")), -1);
    box.hidePopup();
}

QTEST_MAIN(tst_ProfileBox)
#include "tst_profilebox.moc"
