// The output names of a media list, looked up instead of walked.
//
// Every output of the model registers the file name it would write (base name plus
// extension) here while it lives on the model's thread; the index maps each name to
// the outputs that carry it. Whether a name is free for an asking item is then asked
// only of the first-level rows that hold an output of that name, through their own
// checkOutputFileNameUsablity, so merged items, clips, disc titles and rows keep their
// rules: the answer is the one of the virtual root's walk over the whole list.
//
// That holds while every node in the model's containers is of one of the library's own
// item classes (xqIsOwnItemClass), whose name answers come from their outputs alone. Once
// an item of any other class has been listed, the model asks the walk instead.
//
// For "name(n)" the index remembers, per base name and extension, how far the numbers
// were found taken. Adding rows and outputs only takes names; anything that may free
// one (an output renamed or gone, a node taken out of a list) starts the numbers over.
//
// The model owns the index; outputs hold a pointer back that the index clears when it
// goes first. Everything runs on the model's thread.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

class XqMediaOutputItem;
class XqVideoModelItem;
class XqVideoModelItemContainer;

class XqOutputNameIndex
{
public:
    explicit XqOutputNameIndex(XqVideoModelItemContainer *root);
    ~XqOutputNameIndex();
    XqOutputNameIndex(const XqOutputNameIndex &) = delete;
    XqOutputNameIndex &operator=(const XqOutputNameIndex &) = delete;

    // The output's current file name; the first call registers it.
    void update(XqMediaOutputItem *output);
    void remove(XqMediaOutputItem *output);
    // A node was taken out of a list: names it held may be free now.
    void noteNamesMayBeFree() { ++m_freeings; }

    // What XqVideoModel::buildUsableOutputBaseName answers, found by look-ups.
    QString usableBaseName(XqVideoModelItem *asking, const QString &base, const QString &extension);
    // Whether no output of the list claims fileName for asking, as the virtual root's
    // checkOutputFileNameUsablity answers.
    bool isFree(XqVideoModelItem *asking, const QString &fileName) const;

private:
    struct TakenRun
    {
        // Every "base(n)" + extension with 1 <= n < next was taken ...
        int next = 1;
        // ... as long as nothing was freed since.
        quint64 freeings = 0;
    };

    XqVideoModelItem *firstLevelRow(XqVideoModelItem *item) const;

    XqVideoModelItemContainer *m_root;
    QHash<QString, QVarLengthArray<XqMediaOutputItem *, 1>> m_outputsByName;
    QHash<QPair<QString, QString>, TakenRun> m_takenRuns;
    quint64 m_freeings = 0;
};
