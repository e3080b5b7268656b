// The profile model: the shipped tree, identities across reloads, user profiles and
// their file, and the lookups the media list relies on.
#include <XqProfile>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// An item's id sits in the low 16 bits of the index's internal id, so 0x5A0007 and 7 name the same
// item. An invalid index gives 0.
quint16 idOf(const QModelIndex &index)
{
    return quint16(index.internalId() & 0xFFFF);
}

// Every profile of the model, keyed by name, with its id.
QMap<QString, quint16> profileIds(const XqProfileModel &model)
{
    // Sorted by name, so two models compare equal here even if their rows are in a different
    // order.
    QMap<QString, quint16> ids;
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        for (int p = 0; p < model.rowCount(category); ++p) {
            const QModelIndex index = model.index(p, 0, category);
            ids.insert(index.data().toString(), idOf(index));
        }
    }
    return ids;
}

// Found by name, so the tests do not depend on the category's row. If it is missing the result is
// invalid, and rowCount() of an invalid index counts the categories, not profiles.
QModelIndex userCategory(const XqProfileModel &model)
{
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        if (category.data().toString() == QLatin1String("User Defined"))
            return category;
    }
    return QModelIndex();
}

// Text, number, flag and 3D fields get values other than their defaults, so a field lost on the
// way to disk and back breaks the comparison. The audio-only flag stays false.
XqProfileItem sampleProfile()
{
    XqProfileItem p;
    p.setExtension(QStringLiteral(".mkv"));
    p.setFormatName(QStringLiteral("matroska"));
    p.setVideoCodecName(QStringLiteral("libx264"));
    p.setWidth(640);
    p.setHeight(360);
    p.setFrameRate(25000);
    p.setVideoBitRate(900);
    p.setAspect(16, 9);
    p.setAudioCodecName(QStringLiteral("aac"));
    p.setAudioSampleRate(48000);
    p.setAudioBitRate(96);
    p.setAudioChannels(2);
    p.setExtraParams(QStringLiteral("-tune film"));
    p.setVideoCodecVariants(QStringLiteral("libx264$H.264,libx265$HEVC"));
    p.setAudioCodecVariants(QStringLiteral("aac"));
    p.setOutput3DType(2);
    p.setOutput3DDepth(12);
    p.setOutput3DSwap(true);
    return p;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write or a failed open gives false. The file is closed when the function returns, so
    // the bytes are there before the caller builds a model on them.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each slot builds its own temporary folder and models, so the slots can run in any order. The
// model's first argument is the library file, the second the folder for user profiles. A restart
// of the program is played by building a second model on the same folder: whatever it knows about
// user profiles must have come from the file there.
class tst_ProfileModel : public QObject
{
    Q_OBJECT
private slots:
    void shippedTree();
    void modelTester();
    void identitySurvivesReload();
    void identityComesFromStoredIdNotRow();
    void defaultIndex();
    void defaultFallsBackToFirstProfile();
    void modelItemKinds();
    void profileByModelIndexRefusesOtherIndexes();
    void dataRoles();
    void lookupsFromLoaderThreads();
    void userProfileAddAndDelete();
    void userProfilesPersist();
    void deletedIdsAreNotReused();
    void onlyUserProfilesCanBeDeleted();
    void damagedUserFileIsKeptAside();
    void unwritableFolderRefusesAdd();
    void defaultFolderFollowsHostkitHome();
};

void tst_ProfileModel::shippedTree()
{
    // In these tests the folder is declared before the model, so it is removed after the model is
    // gone.
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    QStringList categories;
    for (int c = 0; c < model.rowCount(); ++c)
        categories << model.index(c, 0).data().toString();
    QCOMPARE(categories, (QStringList {"Video", "Audio", "User Defined"}));
    // Lower limits and not exact counts, so the library can grow without changing this test.
    QVERIFY(model.rowCount(model.index(0, 0)) >= 10);
    QVERIFY(model.rowCount(model.index(1, 0)) >= 5);
    QCOMPARE(model.rowCount(userCategory(model)), 0);
    QCOMPARE(model.columnCount(), 1);
    // Profiles are leaves.
    const QModelIndex first = model.index(0, 0, model.index(0, 0));
    QCOMPARE(model.rowCount(first), 0);
    QCOMPARE(model.parent(first), model.index(0, 0));
}

void tst_ProfileModel::modelTester()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    // The tester listens to the model's signals and checks indexes, parents and row counts around
    // each insertion and removal. A broken rule is reported as a failure of this slot.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex a = model.addUserProfile(QStringLiteral("Mine A"), sampleProfile());
    const QModelIndex b = model.addUserProfile(QStringLiteral("Mine B"), sampleProfile());
    QVERIFY(a.isValid() && b.isValid());
    QVERIFY(model.deleteUserProfile(a));
    // Removing the first profile moves the second one up a row. A plain QModelIndex does not
    // follow such moves, so a fresh index is fetched by id, which has not changed.
    QVERIFY(model.deleteUserProfile(model.indexForProfileId(idOf(b))));
}

void tst_ProfileModel::identitySurvivesReload()
{
    QTemporaryDir dir;
    QMap<QString, quint16> before;
    quint16 userId = 0;
    {
        XqProfileModel model(QString(), dir.path());
        // The inner scope destroys this model before the next is built, so "Mine" can reach the
        // second model only through the folder.
        userId = idOf(model.addUserProfile(QStringLiteral("Mine"), sampleProfile()));
        before = profileIds(model);
    }
    XqProfileModel reloaded(QString(), dir.path());
    QCOMPARE(profileIds(reloaded), before);
    QCOMPARE(before.value(QStringLiteral("Mine")), userId);
    // Every id is unique and none is 0, which an invalid index carries.
    const QList<quint16> ids = before.values();
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    QCOMPARE(QSet<quint16>(ids.cbegin(), ids.cend()).size(), ids.size());
    QVERIFY(!ids.contains(0));
}

void tst_ProfileModel::identityComesFromStoredIdNotRow()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.json"));
    const QString second = dir.filePath(QStringLiteral("b.json"));
    // The category id 65281 is 0xFF01. That lies above the range 0x8000 to 0xFEFF used for added
    // profiles, so the two cannot clash.
    QVERIFY(writeFile(first, R"({"categories":[{"id":65281,"name":"Video","profiles":[
        {"id":7,"name":"Seven","extension":".mp4","format":"mp4","videoCodec":"libx264","audioCodec":"aac"},
        {"id":3,"name":"Three","extension":".mkv","format":"matroska","videoCodec":"libx264","audioCodec":"aac"}]}]})"));
    // The same profiles in another order, with one more in front.
    QVERIFY(writeFile(second, R"({"categories":[{"id":65281,"name":"Video","profiles":[
        {"id":9,"name":"Nine","extension":".avi","format":"avi","videoCodec":"mpeg4","audioCodec":"libmp3lame"},
        {"id":3,"name":"Three","extension":".mkv","format":"matroska","videoCodec":"libx264","audioCodec":"aac"},
        {"id":7,"name":"Seven","extension":".mp4","format":"mp4","videoCodec":"libx264","audioCodec":"aac"}]}]})"));
    XqProfileModel a(first, dir.path());
    XqProfileModel b(second, dir.path());
    const auto idsA = profileIds(a);
    const auto idsB = profileIds(b);
    QCOMPARE(idsA.value("Seven"), quint16(7));
    QCOMPARE(idsB.value("Seven"), quint16(7));
    QCOMPARE(idsA.value("Three"), idsB.value("Three"));
    QCOMPARE(b.indexForProfileId(7).data().toString(), QStringLiteral("Seven"));
    // "Seven" is at row 0 in the first file and at row 2 in the second, yet id 7 finds it in both.
    QCOMPARE(b.indexForProfileId(7).row(), 2);
    QCOMPARE(b.profileByModelIndex(b.indexForProfileId(3))->formatName(),
             QStringLiteral("matroska"));
}

void tst_ProfileModel::defaultIndex()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    const QModelIndex index = model.defaultIndex();
    QVERIFY(index.isValid());
    QCOMPARE(index.model(), &model);
    const XqProfileItem *profile = model.profileByModelIndex(index);
    QVERIFY(profile);
    // Checks what the default produces and not what it is called, so the profile can be renamed.
    QCOMPARE(profile->extension(), QStringLiteral(".mp4"));
    QCOMPARE(profile->formatName(), QStringLiteral("mp4"));
    QVERIFY(!profile->isAudioOutput());
    QCOMPARE(model.modelItemByModelIndexID(index.internalId())->kind(),
             int(XqProfileModelItem::Kind_Profile));
    // The index is a real row of the tree: its parent lists it at its row.
    QCOMPARE(model.index(index.row(), 0, index.parent()), index);
}

void tst_ProfileModel::defaultFallsBackToFirstProfile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lib.json"));
    // Several cases in one library: an empty category in front, an extension without its dot, an
    // id used twice and an id out of range. 40000 is 0x9C40, which falls among the ids from 0x8000
    // on that belong to user profiles, so a library entry may not have it.
    QVERIFY(writeFile(file, R"({"categories":[{"id":65281,"name":"Empty","profiles":[]},
        {"id":65282,"name":"Audio","profiles":[
        {"id":20,"name":"Wave","extension":"wav","format":"wav","audioOnly":true,"audioCodec":"pcm_s16le"},
        {"id":20,"name":"Duplicate id","extension":".wav","format":"wav","audioOnly":true,"audioCodec":"pcm_s16le"},
        {"id":40000,"name":"Out of range","extension":".wav","format":"wav","audioOnly":true,"audioCodec":"pcm_s16le"}
        ]}]})"));
    XqProfileModel model(file, dir.path());
    // The first category has no rows, so the search for a default must go on to the second one.
    QCOMPARE(model.defaultIndex().data().toString(), QStringLiteral("Wave"));
    // Invalid entries are skipped; a missing dot is added to the extension.
    QCOMPARE(model.rowCount(model.index(1, 0)), 1);
    QCOMPARE(model.profileByModelIndex(model.defaultIndex())->extension(), QStringLiteral(".wav"));

    // A library file that does not exist leaves the model without shipped profiles and so without
    // a default, but user profiles can still be added.
    XqProfileModel missing(dir.filePath(QStringLiteral("none.json")), dir.path());
    QVERIFY(!missing.defaultIndex().isValid());
    const QModelIndex user = missing.addUserProfile(QStringLiteral("Only"), sampleProfile());
    QVERIFY(user.isValid());
    // Built while the first model is still alive, so the profile must be on disk as soon as
    // addUserProfile() has returned. With no shipped profile, the user's own becomes the default.
    XqProfileModel reloaded(dir.filePath(QStringLiteral("none.json")), dir.path());
    QCOMPARE(reloaded.defaultIndex().data().toString(), QStringLiteral("Only"));
}

void tst_ProfileModel::modelItemKinds()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        // Categories share the id space with profiles, so the same lookup finds both; kind() tells
        // them apart, and a category has no profile.
        const XqProfileModelItem *node = model.modelItemByModelIndexID(category.internalId());
        QVERIFY(node);
        QCOMPARE(node->kind(), int(XqProfileModelItem::Kind_Category));
        QVERIFY(!node->profile());
        QCOMPARE(node->name(), category.data().toString());
        for (int p = 0; p < model.rowCount(category); ++p) {
            const QModelIndex index = model.index(p, 0, category);
            const XqProfileModelItem *item = model.modelItemByModelIndexID(index.internalId());
            QVERIFY(item);
            QCOMPARE(item->kind(), int(XqProfileModelItem::Kind_Profile));
            QCOMPARE(item->name(), index.data().toString());
            // Pointers are compared, not values: both ways must lead to the same object.
            QCOMPARE(item->profile(), model.profileByModelIndex(index));
            // Bits above the low 16 do not take part in the identity.
            QCOMPARE(model.modelItemByModelIndexID(index.internalId() | 0x5A0000), item);
        }
    }
    // 0 is what an invalid index carries and 0x7FFE is an id the shipped library does not use.
    // Both give null.
    QVERIFY(!model.modelItemByModelIndexID(0));
    QVERIFY(!model.modelItemByModelIndexID(0x7FFE));
}

void tst_ProfileModel::profileByModelIndexRefusesOtherIndexes()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    XqProfileModel other(QString(), dir.path());
    QVERIFY(!model.profileByModelIndex(QModelIndex()));
    // A category is a valid index of this model but has no profile, so the answer is null as well.
    QVERIFY(!model.profileByModelIndex(model.index(0, 0)));
    QVERIFY(!model.profileByModelIndex(userCategory(model)));
    // Same ids, but an index of another model is not ours.
    QVERIFY(other.profileByModelIndex(other.defaultIndex()));
    QVERIFY(!model.profileByModelIndex(other.defaultIndex()));
    // A row past the end and a second column both give an invalid index; the model has a single
    // column.
    QVERIFY(!model.index(99, 0).isValid());
    QVERIFY(!model.index(0, 1).isValid());
}

void tst_ProfileModel::dataRoles()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    const QModelIndex index = model.defaultIndex();
    QVERIFY(!index.data(Qt::DisplayRole).toString().isEmpty());
    QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The role gives the same 16-bit id that the index carries, as an int.
    QCOMPARE(index.data(XqProfileModel::ProfileIdRole).toInt(), int(idOf(index)));
    QVERIFY(index.data(Qt::ToolTipRole).toString().contains(QLatin1String("libx264")));
    QVERIFY(model.flags(index) & Qt::ItemIsSelectable);
    // Categories cannot be selected, so a view does not offer them as a choice.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable));
}

void tst_ProfileModel::lookupsFromLoaderThreads()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    // The right answers, collected before the threads start. Category entries hold null because
    // they have no profile. Entry 0 is the first category and entry 1 its first profile, which the
    // threads expect to be the default.
    QList<QPair<QModelIndex, XqProfileItem *>> expected;
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        expected.append({category, nullptr});
        for (int r = 0; r < model.rowCount(category); ++r) {
            const QModelIndex index = model.index(r, 0, category);
            expected.append({index, model.profileByModelIndex(index)});
        }
    }
    // Loaders look profiles up side by side while the GUI thread leaves the model alone.
    std::atomic<int> mismatches {0};
    // Eight threads repeat the lookups 2000 times each, to give overlapping calls a good chance to
    // happen.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        // The lambda takes the locals by reference, so the model, the expected list and the
        // counter must outlive the threads. They do as long as the waits below succeed.
        threads.emplace_back(QThread::create([&] {
            for (int round = 0; round < 2000; ++round) {
                for (const auto &pair : expected) {
                    // Wrong answers are counted and judged later on the test's own thread; a
                    // failing QVERIFY in here would only leave the lambda.
                    if (model.profileByModelIndex(pair.first) != pair.second
                        || !model.modelItemByModelIndexID(pair.first.internalId())
                        || model.defaultIndex() != expected.at(1).first)
                        ++mismatches;
                }
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(30000));
    QCOMPARE(mismatches.load(), 0);
}

void tst_ProfileModel::userProfileAddAndDelete()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    // The blanks around the name are there on purpose; they must be gone from the stored name.
    const QModelIndex added = model.addUserProfile(QStringLiteral("  My MKV  "), sampleProfile());
    QVERIFY(added.isValid());
    QCOMPARE(added.parent(), userCategory(model));
    QCOMPARE(added.data().toString(), QStringLiteral("My MKV"));
    const quint16 id = idOf(added);
    // Added profiles get ids from 0x8000 to 0xFEFF, that is 32768 to 65279, apart from those of
    // the shipped library.
    QVERIFY(id >= 0x8000 && id <= 0xFEFF);
    QCOMPARE(*model.profileByModelIndex(added), sampleProfile());
    QVERIFY(model.modelItemByModelIndexID(id)->isUserProfile());

    QSignalSpy spy(&model, &XqProfileModel::userprofileDelete);
    bool validWhenEmitted = false;
    // Connected directly, so the lambda runs inside deleteUserProfile(). It shows that the signal
    // comes before the row is removed, which the spy's record, read afterwards, could not tell.
    connect(&model, &XqProfileModel::userprofileDelete, this, [&](const QModelIndex &index) {
        // A receiver compares the index with its own and may still look the profile up.
        validWhenEmitted = index.isValid() && model.profileByModelIndex(index)
            && index.data().toString() == QLatin1String("My MKV");
    });
    QVERIFY(model.deleteUserProfile(added));
    QCOMPARE(spy.count(), 1);
    // The row is gone by now and this stored index is out of date, so just its id is read.
    const QModelIndex deleted = spy.at(0).at(0).value<QModelIndex>();
    QCOMPARE(idOf(deleted), id);
    QVERIFY(validWhenEmitted);
    QVERIFY(!model.modelItemByModelIndexID(id));
    QVERIFY(!model.indexForProfileId(id).isValid());
    QCOMPARE(model.rowCount(userCategory(model)), 0);
    // Deleting again is refused without a signal.
    QVERIFY(!model.deleteUserProfile(model.indexForProfileId(id)));
    QCOMPARE(spy.count(), 1);
    // A name of blanks is empty once trimmed, and the profile is refused.
    QVERIFY(!model.addUserProfile(QStringLiteral("   "), sampleProfile()).isValid());
}

void tst_ProfileModel::userProfilesPersist()
{
    QTemporaryDir dir;
    quint16 keptId = 0;
    {
        XqProfileModel model(QString(), dir.path());
        // A profile of another sort, audio-only and without a frame rate, so the file holds two
        // different records before one is taken out again.
        XqProfileItem other = sampleProfile();
        other.setAudioOutput(true);
        other.setVideoCodecName(QString());
        other.setFrameRate(-1);
        keptId = idOf(model.addUserProfile(QStringLiteral("Kept"), sampleProfile()));
        const QModelIndex gone = model.addUserProfile(QStringLiteral("Gone"), other);
        QVERIFY(keptId && gone.isValid());
        // The deletion has to reach the file as well: after the reload below just one row may be
        // left.
        QVERIFY(model.deleteUserProfile(gone));
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("userprofiles.json"))));
    XqProfileModel reloaded(QString(), dir.path());
    const QModelIndex user = userCategory(reloaded);
    QCOMPARE(reloaded.rowCount(user), 1);
    const QModelIndex kept = reloaded.index(0, 0, user);
    QCOMPARE(kept.data().toString(), QStringLiteral("Kept"));
    QCOMPARE(idOf(kept), keptId);
    // Every field comes back, the 3D settings and variant texts included.
    QCOMPARE(*reloaded.profileByModelIndex(kept), sampleProfile());
}

void tst_ProfileModel::deletedIdsAreNotReused()
{
    QTemporaryDir dir;
    quint16 first = 0;
    {
        XqProfileModel model(QString(), dir.path());
        const QModelIndex a = model.addUserProfile(QStringLiteral("A"), sampleProfile());
        // Kept as a number, since the index itself is of no use after the deletion. If the id came
        // back, an old index or a stored id would silently mean another profile.
        first = idOf(a);
        QVERIFY(model.deleteUserProfile(a));
        // Not in the same session either.
        const quint16 next = idOf(model.addUserProfile(QStringLiteral("C"), sampleProfile()));
        QVERIFY(next);
        QVERIFY(next != first);
        // No user profile is left in the file now, so the next model cannot tell from the
        // remaining entries which ids were used. That knowledge has to be saved separately.
        QVERIFY(model.deleteUserProfile(model.indexForProfileId(next)));
    }
    XqProfileModel model(QString(), dir.path());
    const quint16 second = idOf(model.addUserProfile(QStringLiteral("B"), sampleProfile()));
    QVERIFY(second);
    QVERIFY(second != first);
}

void tst_ProfileModel::onlyUserProfilesCanBeDeleted()
{
    QTemporaryDir dir;
    XqProfileModel model(QString(), dir.path());
    QSignalSpy spy(&model, &XqProfileModel::userprofileDelete);
    const int before = model.rowCount(model.index(0, 0));
    // Three refusals: a shipped profile, a category and an invalid index. None may send the signal
    // or remove a row.
    QVERIFY(!model.deleteUserProfile(model.defaultIndex()));
    QVERIFY(!model.deleteUserProfile(userCategory(model)));
    QVERIFY(!model.deleteUserProfile(QModelIndex()));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(model.rowCount(model.index(0, 0)), before);
}

void tst_ProfileModel::damagedUserFileIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("userprofiles.json"));
    // Text that does not parse as JSON. The model must start with no user profiles and still
    // accept new ones.
    QVERIFY(writeFile(path, "{ not json"));
    XqProfileModel model(QString(), dir.path());
    QCOMPARE(model.rowCount(userCategory(model)), 0);
    QVERIFY(model.addUserProfile(QStringLiteral("New"), sampleProfile()).isValid());
    // Adding a profile writes a new file under the old name, so the unreadable bytes must have
    // been put under another name by then.
    QFile aside(path + QStringLiteral(".damaged"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray("{ not json"));
    // The replacement file must be readable again: it holds the one profile added since.
    XqProfileModel reloaded(QString(), dir.path());
    QCOMPARE(reloaded.rowCount(userCategory(reloaded)), 1);
}

void tst_ProfileModel::unwritableFolderRefusesAdd()
{
    QTemporaryDir dir;
    // A plain file stands where the parent folder would have to be, so creating the folder fails
    // whatever rights the test runs with.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(blocker, "x"));
    // A folder below a plain file can never be made.
    XqProfileModel model(QString(), blocker + QStringLiteral("/profiles"));
    // An add that cannot be saved must leave no trace. Without this rule views would show a row
    // that is gone after a restart.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(!model.addUserProfile(QStringLiteral("Lost"), sampleProfile()).isValid());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(userCategory(model)), 0);
}

void tst_ProfileModel::defaultFolderFollowsHostkitHome()
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XQ_HOSTKIT_HOME");
    // Set before the model is built, because a model made without arguments takes its folder from
    // this variable.
    qputenv("XQ_HOSTKIT_HOME", dir.path().toUtf8());
    {
        XqProfileModel model;
        QCOMPARE(model.userProfileFile(), dir.filePath(QStringLiteral("userprofiles.json")));
        QVERIFY(model.addUserProfile(QStringLiteral("Home"), sampleProfile()).isValid());
        // The file exists as soon as the add has returned, in the folder the variable names.
        QVERIFY(QFile::exists(model.userProfileFile()));
    }
    qputenv("XQ_HOSTKIT_HOME", saved);
}

// dataRoles() reads icons, so the test runs with a GUI application object and not with the guiless
// main.
QTEST_MAIN(tst_ProfileModel)
#include "tst_profilemodel.moc"
