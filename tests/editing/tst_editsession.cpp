// The edit session both edit panels build on, without widgets: which settings an item
// edits (the merged and clip child rules), the working copies and the session's own text
// picture, the output frame the watermark lives in, the changed test per page, and the
// checks on a watermark picture.
#include "editpanelfixture.h"

#include "xqeditsession.h"

#include <bqsettings.h>

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace editpanel;

// Each test builds its own PanelFixture with rows in a model, hands one item to an XqEditSession
// with setItem, then calls load, and only after that reads or changes the session's input, output,
// crop and mark. The slots ending in _data fill a table, and QtTest runs the test of the same name
// once per row of it. The tests compare the session's copies with the item they came from, so they
// show both what load takes over and what stays in the session until a save. Only the picture
// checks use files in the shared folder.
class TestEditSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void childRules_data();
    void childRules();
    void loadMakesWorkingCopies();
    void textPictureIsTheSessionsOwn();
    void outputFrame_data();
    void outputFrame();
    void volumePercent_data();
    void volumePercent();
    void changedTestLooksAtTheGivenPages_data();
    void changedTestLooksAtTheGivenPages();
    void markPictureProblems_data();
    void markPictureProblems();
    void markFileThatDoesNotFitIsLeftOut();
    void saveNeedsALoadedItem();

private:
    QTemporaryDir m_dir;
};

void TestEditSession::initTestCase()
{
    // QtTest runs none of the other tests when initTestCase fails, so a folder that could not be
    // made is reported once, here.
    QVERIFY(m_dir.isValid());
}

void TestEditSession::childRules_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("edited"); // the child index the session settles on
    // The fixture's first input "a" is added without video, so the session skips index 0 and
    // settles on 1. An index past the end is treated as no index at all: 7 also gives 1, not the
    // last child.
    QTest::newRow("merged, no index: the first child with video") << "merged" << -1 << true << 1;
    QTest::newRow("merged, an index in range") << "merged" << 2 << true << 2;
    QTest::newRow("merged, an index past the end") << "merged" << 7 << true << 1;
    QTest::newRow("merging clip, no index") << "merging clip" << -1 << true << 0;
    QTest::newRow("merging clip, second segment") << "merging clip" << 1 << true << 1;
    QTest::newRow("merging clip, past the end") << "merging clip" << 5 << true << 0;
    // This clip is refused, while the plain row below is accepted. Both expect -1 as the child
    // index, so only the found column tells "nothing loaded" from "the item itself is edited".
    QTest::newRow("clip of separate segments") << "clip" << -1 << false << -1;
    QTest::newRow("a row") << "row" << -1 << true << -1;
}

void TestEditSession::childRules()
{
    QFETCH(QString, owner);
    QFETCH(int, asked);
    QFETCH(bool, found);
    QFETCH(int, edited);
    PanelFixture f;
    XqVideoModelItem *item = nullptr;
    QList<XqVideoModelItem *> children;
    // The children are collected in the owner's own order, so the edited column indexes this list
    // directly. For a plain row the list stays empty, which is also what childNames must then
    // report.
    if (owner == "merged") {
        XqMergedItem *merged = f.list.makeMerged({f.addRow(Mp3Audio, false, true, "a"),
                                                  f.addRow(DvNtsc, true, true, "b"),
                                                  f.addRow(DvNtsc, true, true, "c")});
        item = merged;
        for (int row = 0; row < merged->inputCount(); ++row)
            children << merged->inputItem(row);
    } else if (owner == "row") {
        item = f.addRow();
    } else {
        XqTrimItem *clip = f.list.makeClip(f.addRow(), owner == "merging clip", {{1, 2}, {4, 6}});
        item = clip;
        for (int row = 0; row < clip->itemCount(); ++row)
            children << clip->item(row);
    }
    // The session accepts only items that sit in a model (see isItemValid in the next test), so an
    // owner still without a parent is put under the root first. One that already has a parent
    // stays where it is.
    if (item->parentItem() == nullptr)
        rootOf(f.list.model)->insertChildItem(item, -1);
    XqEditSession session;
    // setItem accepts even the clip of separate segments; the refusal comes from load.
    QVERIFY(session.setItem(item));
    QCOMPARE(session.load(asked), found);
    if (!found) {
        QVERIFY(!session.output());
        return;
    }
    QCOMPARE(session.isChildMode(), edited >= 0);
    QCOMPARE(session.childIndex(), edited);
    // With -1 the item is its own source, so the checks below hold for a row as well as for a
    // child.
    XqVideoModelItem *source = edited >= 0 ? children[edited] : item;
    QCOMPARE(session.input()->GetMainInput()->pathName(),
             source->input()->GetMainInput()->pathName());
    // Segments of one clip are cut from the same row, so the path above cannot tell them apart;
    // the trim start can.
    QCOMPARE(session.input()->trimStart, source->input()->trimStart);
    // The output is the owner's.
    QVERIFY(session.output());
    QCOMPARE(session.output()->width, item->output(0, false)->width);
    // The names cover all children, including the merged input without video that the session
    // would not choose by itself.
    QCOMPARE(session.childNames().size(), children.size());
}

void TestEditSession::loadMakesWorkingCopies()
{
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    // The values set here are read back twice: from the session after load, and from the row once
    // the copies have been changed.
    row->input()->trimLength = 0.2; // below half a second: the whole source
    row->input()->effectV.hue = 10;
    row->xqCropHelper()->aspectRatioMode = XqCropHelper::Aspect_16_9;
    XqEditSession session;
    // A null item is refused, and load without an item fails rather than returning an empty
    // session.
    QVERIFY(!session.setItem(nullptr));
    QVERIFY(!session.load(-1));
    QVERIFY(session.setItem(row));
    QVERIFY(session.load(-1));
    // The 0.2 becomes 10.0, the full length of the fixture's source, and duration reports the same
    // length.
    QCOMPARE(session.input()->trimLength, 10.0);
    QCOMPARE(session.duration(), 10.0);
    QCOMPARE(session.crop().aspectRatioMode, int(XqCropHelper::Aspect_16_9));
    // Copies: changing them leaves the item alone.
    session.input()->effectV.hue = -10;
    session.crop().aspectRatioMode = XqCropHelper::Aspect_4_3;
    session.mark().text = QStringLiteral("changed");
    QCOMPARE(row->input()->effectV.hue, 10.0);
    // The trim length that load widened to 10.0 is a change in the copy only; the row still has
    // its 0.2.
    QCOMPARE(row->input()->trimLength, 0.2);
    QCOMPARE(row->xqCropHelper()->aspectRatioMode, int(XqCropHelper::Aspect_16_9));
    QVERIFY(row->xqWatermarkHelper()->text.isEmpty());
    QVERIFY(session.isChanged(XqEditSession::pageBit(XqEditSession::Page_Effect)));
    // An item that leaves its model is no longer compared or saved.
    QVERIFY(rootOf(f.list.model)->removeChildItem(row));
    // removeChildItem hands the row back without deleting it, so the test has to own it from here
    // on.
    std::unique_ptr<XqVideoItem> owned(row);
    QVERIFY(!session.isItemValid());
    // With all page bits set and the hue still different, the answer is false, because there is no
    // item left to compare with.
    QVERIFY(!session.isChanged(~0));
    QString error;
    QVERIFY(!session.save(0, &error));
    QVERIFY(!error.isEmpty());
}

void TestEditSession::textPictureIsTheSessionsOwn()
{
    PanelFixture f;
    XqVideoItem *drawn = f.addRow(DvNtsc, true, true, "drawn");
    XqVideoItem *undrawn = f.addRow(DvNtsc, true, true, "undrawn");
    // One item has rendered its text; the other has its text but never rendered it.
    XqWatermarkHelper *mark = drawn->xqWatermarkHelper();
    mark->enabled = true;
    mark->text = QStringLiteral("Drawn");
    // This call gives the helper its picture path, so it has to come before the save below. The
    // file is then overwritten with a plain blue picture whose size and pixels are known.
    mark->createTempPicture(false);
    QImage picture(40, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(mark->textPicturePath, "PNG"));
    undrawn->xqWatermarkHelper()->enabled = true;
    undrawn->xqWatermarkHelper()->text = QStringLiteral("Undrawn");

    // The session is held by pointer so that it can be destroyed in the middle of the test, while
    // the items still exist.
    std::unique_ptr<XqEditSession> session(new XqEditSession);
    // The picture file exists as soon as the session is constructed, before any item is set. The
    // path is copied into a string because it is still needed after the session is gone.
    const QString own = session->mark().textPicturePath;
    QVERIFY(QFile::exists(own));
    QVERIFY(own.startsWith(BqSettings::instance()->outputTempDir()));
    QVERIFY(session->setItem(drawn) && session->load(-1));
    QCOMPARE(session->mark().textPicturePath, own);
    // The item's picture is copied into the session's file, not referred to by path. The format is
    // converted first because QImage counts images of different formats as unequal.
    QCOMPARE(QImage(own), picture.convertToFormat(QImage(own).format()));
    QCOMPARE(session->input()->waterMark.fileName(), own);
    QCOMPARE(session->mark().markFileBytes, own.toUtf8());

    // The next item's text is drawn anew, never shown with the first item's picture.
    QVERIFY(session->setItem(undrawn) && session->load(-1));
    QCOMPARE(session->mark().textPicturePath, own);
    const QImage redrawn(own);
    QVERIFY(!redrawn.isNull());
    // A size other than 40 by 10 shows that the first item's picture was replaced and not merely
    // left in the file.
    QVERIFY(redrawn.size() != picture.size());
    // Drawing the text for the session writes no path back into the item.
    QVERIFY(undrawn->xqWatermarkHelper()->textPicturePath.isEmpty());
    // Destroying the session removes its own picture file but leaves the one belonging to the
    // item.
    session.reset();
    QVERIFY(!QFile::exists(own));
    QVERIFY(QFile::exists(mark->textPicturePath));
}

void TestEditSession::outputFrame_data()
{
    QTest::addColumn<quint16>("profile");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("an output with a frame size") << quint16(DvNtsc) << true << QSize(720, 480);
    QTest::newRow("an output that keeps the source's size")
        << quint16(Mp4SameAsSource) << true << QSize(320, 240);
    QTest::newRow("an audio-only output of a video")
        << quint16(Mp3Audio) << true << QSize(320, 240);
    // Without any picture to take a size from, the frame falls back to 100 by 100, so dividing by
    // its sides never divides by zero.
    QTest::newRow("an audio-only output of sound") << quint16(Mp3Audio) << false << QSize(100, 100);
}

void TestEditSession::outputFrame()
{
    QFETCH(quint16, profile);
    QFETCH(bool, video);
    QFETCH(QSize, frame);
    PanelFixture f;
    XqVideoItem *row = f.addRow(profile, video, true);
    XqEditSession session;
    QVERIFY(session.setItem(row) && session.load(-1));
    QCOMPARE(session.outputFrame(), frame);
    // The fractions of a mark are finite whatever the output.
    session.setMarkRect(QRect(10, 10, 20, 20));
    session.setMarkFractionsFromPixels();
    // In the 720 by 480 frame relX is 10 / 720 and relH is 20 / 480; in the 100 by 100 frame they
    // are 0.1 and 0.2.
    QCOMPARE(session.mark().relX, 10.0 / frame.width());
    QCOMPARE(session.mark().relH, 20.0 / frame.height());
}

void TestEditSession::volumePercent_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("volume");
    // 100 % is 256, and a fraction is rounded up: 1 % is 2.56 and gives 3, 199 % is 509.44 and
    // gives 510. Rounding up lets the way back hit the same percent, as 510 is 199.2 %, while 509
    // would be only 198.8 %.
    QTest::newRow("0 %") << 0 << 0;
    QTest::newRow("1 %") << 1 << 3;
    QTest::newRow("50 %") << 50 << 128;
    QTest::newRow("100 %") << 100 << 256;
    QTest::newRow("150 %") << 150 << 384;
    QTest::newRow("199 %") << 199 << 510;
    QTest::newRow("200 %") << 200 << 512;
}

void TestEditSession::volumePercent()
{
    QFETCH(int, percent);
    QFETCH(int, volume);
    // Both directions are checked with the same pair, so a percent that is stored and read again
    // must not drift.
    QCOMPARE(XqEditSession::volumeFromPercent(percent), volume);
    QCOMPARE(XqEditSession::volumePercent(volume), percent);
}

void TestEditSession::changedTestLooksAtTheGivenPages_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("page");
    QTest::newRow("3D output") << "3d" << int(XqEditSession::Page_3D);
    QTest::newRow("crop rectangle") << "crop" << int(XqEditSession::Page_Crop);
    QTest::newRow("kept ratio") << "keep" << int(XqEditSession::Page_Crop);
    QTest::newRow("picture effect") << "effect" << int(XqEditSession::Page_Effect);
    QTest::newRow("watermark place") << "mark place" << int(XqEditSession::Page_Watermark);
    QTest::newRow("watermark text") << "mark text" << int(XqEditSession::Page_Watermark);
    QTest::newRow("volume") << "volume" << int(XqEditSession::Page_Audio);
}

void TestEditSession::changedTestLooksAtTheGivenPages()
{
    QFETCH(QString, edit);
    QFETCH(int, page);
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    // The mark is enabled on the item before load, so item and copy agree and enabling it does not
    // itself count as a change.
    row->xqWatermarkHelper()->enabled = true;
    XqEditSession session;
    QVERIFY(session.setItem(row) && session.load(-1));
    // 0x3e sets bits 1 to 5 and leaves bit 0 clear.
    const XqEditSession::Pages all = 0x3e;
    // What load adjusts in the copies must not count as an edit, or a session would be changed
    // from the start.
    QVERIFY(!session.isChanged(all));
    // Each branch changes one setting of one page. The ratio flag is negated, so it differs from
    // the item whatever value it had.
    if (edit == "3d")
        session.set3DOutput(3, 5, false);
    else if (edit == "crop")
        session.input()->cropAndZoom.top = 4;
    else if (edit == "keep")
        session.crop().keepAspectRatio = !session.crop().keepAspectRatio;
    else if (edit == "effect")
        session.input()->effectV.saturation = 1;
    else if (edit == "mark place")
        session.input()->waterMark.transparency = 0;
    else if (edit == "mark text")
        session.mark().text = QStringLiteral("new");
    else
        session.setVolumePercent(90);
    QVERIFY(session.isChanged(all));
    QVERIFY(session.isChanged(XqEditSession::pageBit(XqEditSession::Page(page))));
    // With the edited page's bit taken out the answer must be false, so an edit may not show up as
    // a change on another page.
    QVERIFY(!session.isChanged(all & ~XqEditSession::pageBit(XqEditSession::Page(page))));
}

void TestEditSession::markPictureProblems_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem"); // a word of the message; empty: usable
    QTest::newRow("a picture") << "fine"
                               << "";
    QTest::newRow("a missing file") << "missing"
                                    << "does not exist";
    // A folder counts as a missing file, although something of that name is there.
    QTest::newRow("a folder") << "folder"
                              << "does not exist";
    QTest::newRow("text") << "text"
                          << "not a picture";
    QTest::newRow("too wide") << "wide"
                              << "too large";
    QTest::newRow("too long a path") << "long"
                                     << "too long";
}

void TestEditSession::markPictureProblems()
{
    QFETCH(QString, file);
    QFETCH(QString, problem);
    // Every name ends in .png, so the text case has a picture's extension and only its content is
    // wrong. For "missing" no branch below applies and nothing is created.
    QString path = m_dir.filePath(file + QStringLiteral(".png"));
    if (file == "fine" || file == "wide") {
        // The width is one pixel over the limit, and the height of 2 keeps the picture small.
        QImage picture(file == "wide" ? QSize(XqEditSession::MaxMarkPictureSide + 1, 2)
                                      : QSize(64, 64),
                       QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(path, "PNG"));
    } else if (file == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (file == "text") {
        // The file object goes out of scope at the end of this branch, which closes it and writes
        // the text out before the check reads it.
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
    } else if (file == "long") {
        QString folder = m_dir.path();
        // Each round adds 51 characters, so a folder of 20 grows to 275 in five rounds. Splitting
        // the length over many folders keeps each single name short, and the picture is a valid
        // one, so only the path's length can be objected to.
        while (folder.size() < 260)
            folder += QStringLiteral("/") + QString(50, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(folder));
        path = folder + QStringLiteral("/mark.png");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QVERIFY(picture.save(path, "PNG"));
    }
    const QString found = XqEditSession::markPictureProblem(path);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void TestEditSession::markFileThatDoesNotFitIsLeftOut()
{
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    XqEditSession session;
    QVERIFY(session.setItem(row) && session.load(-1));
    // This is a reference to the session's working copy, so every assignment below changes the
    // session itself. The mark file follows only when refillMarkFile is called.
    XqWatermarkHelper &mark = session.mark();
    mark.enabled = true;
    mark.isText = false;
    // The path is 310 characters long, more than the mark file takes, and refillMarkFile reports
    // that by returning false.
    mark.picturePath = QStringLiteral("/pictures/") + QString(300, QLatin1Char('p'));
    QVERIFY(!session.refillMarkFile());
    // Never a cut path: no file at all.
    QVERIFY(!session.input()->waterMark.hasFile());
    QVERIFY(mark.markFileBytes.isEmpty());
    // The test creates no such file, so refillMarkFile goes by whether the path fits and not by
    // whether the file exists.
    mark.picturePath = QStringLiteral("/pictures/mark.png");
    QVERIFY(session.refillMarkFile());
    QCOMPARE(session.input()->waterMark.fileName(), mark.picturePath);
    // Disabled, or a text mark without text: no file either.
    mark.isText = true;
    mark.text.clear();
    // True here means that nothing failed to fit, not that there is a mark file.
    QVERIFY(session.refillMarkFile());
    QVERIFY(!session.input()->waterMark.hasFile());
}

void TestEditSession::saveNeedsALoadedItem()
{
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    XqTrimItem *clip = f.list.makeClip(row, false, {{1, 2}});
    rootOf(f.list.model)->insertChildItem(clip, -1);
    XqEditSession session;
    QVERIFY(session.setItem(row) && session.load(-1));
    // This edit is left pending in the session when the item is switched, so a save after the
    // failed load would have something wrong to write.
    session.input()->effectV.contrast = 12;
    // A clip of separate segments cannot be edited: nothing of the row before it is saved
    // into it.
    QVERIFY(session.setItem(clip));
    QVERIFY(!session.load(-1));
    QString error;
    // The mask names the effect settings, the very group holding the pending contrast, and the
    // save must still be refused with a message.
    QVERIFY(!session.save(CIInputControl_EffectV, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(clip->item(0)->input()->effectV.contrast, 0.0);
    // The spy has to exist before changed is called. The signal is sent once even though no item
    // is loaded.
    QSignalSpy changed(&session, &XqEditSession::settingChanged);
    session.changed();
    QCOMPARE(changed.count(), 1);
}

// QTEST_MAIN supplies main with the application object. The moc file is included below because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestEditSession)
#include "tst_editsession.moc"
