#include "xqoutputnameindex.h"

#include "xqmediaoutputitem.h"
#include "xqvideomodelitemcontainer.h"

namespace {
// "base(n)" with n written as the name builders write it; 0 for any other name.
int numberInFamily(const QString &name, const QString &base)
{
    const int open = base.size();
    if (name.size() < open + 3 || !name.startsWith(base) || name.at(open) != QLatin1Char('(')
        || !name.endsWith(QLatin1Char(')')))
        return 0;
    const QString digits = name.mid(open + 1, name.size() - open - 2);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n > 0 && QString::number(n) == digits ? n : 0;
}

QString numbered(const QString &base, int n)
{
    return QStringLiteral("%1(%2)").arg(base, QString::number(n));
}
} // namespace

XqOutputNameIndex::XqOutputNameIndex(XqVideoModelItemContainer *root)
    : m_root(root)
{ }

XqOutputNameIndex::~XqOutputNameIndex()
{
    // Outputs that outlive the model (its Qt children go after its members) must not
    // reach back.
    for (const auto &outputs : std::as_const(m_outputsByName)) {
        for (XqMediaOutputItem *output : outputs)
            output->m_nameIndex = nullptr;
    }
}

void XqOutputNameIndex::update(XqMediaOutputItem *output)
{
    const QString name = output->baseName() + output->extension();
    if (output->m_nameIndex == this && output->m_indexedName == name)
        return;
    if (output->m_nameIndex)
        output->m_nameIndex->remove(output);
    m_outputsByName[name].append(output);
    output->m_nameIndex = this;
    output->m_indexedName = name;
}

void XqOutputNameIndex::remove(XqMediaOutputItem *output)
{
    if (output->m_nameIndex != this)
        return;
    auto it = m_outputsByName.find(output->m_indexedName);
    if (it != m_outputsByName.end()) {
        auto &outputs = it.value();
        for (int i = 0; i < outputs.size(); ++i) {
            if (outputs.at(i) == output) {
                outputs.remove(i);
                break;
            }
        }
        if (outputs.isEmpty())
            m_outputsByName.erase(it);
    }
    output->m_nameIndex = nullptr;
    output->m_indexedName.clear();
    // Only a listed output held its name for the list (a row being set up renames its
    // outputs before it is listed).
    if (firstLevelRow(output))
        ++m_freeings;
}

XqVideoModelItem *XqOutputNameIndex::firstLevelRow(XqVideoModelItem *item) const
{
    // Every node that answers for an output is one of its ancestors; a chain that does
    // not end in a row of the root belongs to no listed row.
    XqVideoModelItem *node = item;
    for (int depth = 0; node && depth < 64; ++depth) {
        XqVideoModelItem *parent = node->parentItem();
        if (parent == m_root)
            return m_root->itemIndex(node) >= 0 ? node : nullptr;
        node = parent;
    }
    return nullptr;
}

bool XqOutputNameIndex::isFree(XqVideoModelItem *asking, const QString &fileName) const
{
    const auto it = m_outputsByName.constFind(fileName);
    if (it == m_outputsByName.cend())
        return true;
    QVarLengthArray<XqVideoModelItem *, 4> asked;
    for (XqMediaOutputItem *output : it.value()) {
        XqVideoModelItem *row = firstLevelRow(output);
        // The root's walk passes over the asking row and asks each other row once.
        if (!row || row == asking || asked.contains(row))
            continue;
        asked.append(row);
        if (!row->checkOutputFileNameUsablity(asking, fileName))
            return false;
    }
    return true;
}

QString XqOutputNameIndex::usableBaseName(XqVideoModelItem *asking, const QString &base,
                                          const QString &extension)
{
    if (isFree(asking, base + extension))
        return base;

    // Below the remembered run every number is taken by some listed output. An output
    // that asks passes over itself only, so within the run only its own number can be
    // free for it; any other asking node may pass over a whole subtree of names, and
    // the numbers are tried from 1.
    auto *askingOutput = qobject_cast<XqMediaOutputItem *>(asking);
    // Runs of families no longer asked about are dropped now and then.
    if (m_takenRuns.size() > 2 * m_outputsByName.size() + 64)
        m_takenRuns.clear();
    TakenRun &run = m_takenRuns[qMakePair(base, extension)];
    if (run.freeings != m_freeings) {
        run.next = 1;
        run.freeings = m_freeings;
    }
    int n = 1;
    if (asking == nullptr || askingOutput) {
        n = run.next;
        const int own = askingOutput && askingOutput->extension() == extension
            ? numberInFamily(askingOutput->baseName(), base)
            : 0;
        if (own > 0 && own < n) {
            const QString candidate = numbered(base, own);
            if (isFree(asking, candidate + extension))
                return candidate;
        }
    }
    for (;; ++n) {
        const QString candidate = numbered(base, n);
        if (isFree(asking, candidate + extension)) {
            // Taken for the asking item means taken for everyone.
            run.next = qMax(run.next, n);
            return candidate;
        }
    }
}
