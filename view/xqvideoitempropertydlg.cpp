/*
 * Shows the properties of one item of the video list and exports them as tab-separated text. The
 * init step copies the item's input record into strings, and both the labels and the export are
 * built from those strings, so neither goes back to the engine's record. An empty string stands
 * for an unknown value: the screen shows a placeholder for it, the export leaves it blank. The
 * first audio stream uses the labels of the form, later ones get group boxes built at run time. A
 * language change fills the labels again from the stored strings.
 */
#include "xqvideoitempropertydlg.h"

#include "ui_xqvideoitempropertydlg.h"
#include "xqtextexport.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <ciinput.h>

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStringDecoder>

#include <cmath>

namespace {
// One hook for the whole process, not one per dialog; saveProperty() hands it on at the moment of
// saving.
XqVideoItemPropertyDlg::SaveFileHook saveFileHook;

// The export lines of the input record, in the order they are written.
const char *const kInputKeys[] = {
    "In File",
    "Trim Length",
    "Trim Time Start",
    "Trim Time Offset",
    "Effect Brightness",
    "Effect Contrast",
    "Effect Hue",
    "Effect Saturation",
    "Effect Volume",
    "Effect Deinterlace",
    "Crop H",
    "Crop W",
    "Crop X",
    "Crop Y",
    "Mark Transparency",
    "Mark W",
    "Mark X",
    "Mark Y",
    "Mark File",
    "Zoom",
};
constexpr int kInputKeyCount = int(sizeof(kInputKeys) / sizeof(kInputKeys[0]));

const QString kFileScheme = QStringLiteral("ufile:");

// Formats with %1 rather than %L1, so the decimal separator does not follow the locale; 2.0 gives
// "2" and 0.5 gives "0.5".
QString number(double value)
{
    return QStringLiteral("%1").arg(value);
}

QString number(int value)
{
    return QString::number(value);
}

// An ASCII field of the engine (codec names, channel layouts).
template<std::size_t N> QString asciiField(const char (&field)[N])
{
    return QString::fromLatin1(xqReadFixedField(field));
}

// A UTF-8 field of the engine; valid false when its bytes are not UTF-8 text.
template<std::size_t N> QString utf8Field(const char (&field)[N], bool &valid)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    // decode() works lazily: the bytes are converted when the result becomes a QString. With auto
    // here, hasError() below would be asked before anything was decoded.
    const QString text = decoder.decode(xqReadFixedField(field));
    valid = !decoder.hasError();
    return text;
}

// Empty for a rate the probe did not find (containers such as Matroska keep none per
// stream), which the dialog shows as unknown rather than as "0 kbps".
QString kbps(int bitsPerSecond)
{
    // Negative rates count as unknown too. A rate of 127999 gives "127 kbps".
    if (bitsPerSecond <= 0)
        return QString();
    // Integer division rounds towards zero.
    return QStringLiteral("%1 kbps").arg(bitsPerSecond / 1000);
}

// "25 fps" for a whole rate, "29.970 fps" otherwise; empty for a rate without a
// denominator, which the dialog shows as unknown.
QString frameRateText(int numerator, int denominator)
{
    if (denominator == 0)
        return QString();
    const double rate = double(numerator) / double(denominator);
    const qint64 whole = qint64(numerator) / qint64(denominator);
    // Compares in thousandths, the precision shown. 30000/1001 gives 29970 against 29000 and
    // prints three decimals; 25000001/1000000 gives 25000 on both sides and prints "25 fps".
    if (std::trunc(rate * 1000.0) == double(whole) * 1000.0)
        return QStringLiteral("%1 fps").arg(whole);
    return QStringLiteral("%1 fps").arg(rate, 0, 'f', 3);
}

} // namespace

XqVideoItemPropertyDlg::XqVideoItemPropertyDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqVideoItemPropertyDlg)
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &XqVideoItemPropertyDlg::accept);
    connect(ui->btnExport, &QPushButton::clicked, this, &XqVideoItemPropertyDlg::saveProperty);
    // The cast drops the fraction: a zoom of 1.5 gives 225 pixels, 1.25 gives 187.
    const int codecWidth = int(150 * BqResourceMgr::getZoomDPI());
    ui->lblVideoCodec->setMinimumWidth(codecWidth);
    ui->lblAudioCodec->setMinimumWidth(codecWidth);
    postCreateDerivedDialog(true, false, nullptr);
}

XqVideoItemPropertyDlg::~XqVideoItemPropertyDlg()
{
    // Frees only the struct of pointers; the widgets, run-time audio groups included, belong to
    // the dialog's object tree.
    delete ui;
}

void XqVideoItemPropertyDlg::setSaveFileHook(SaveFileHook hook)
{
    saveFileHook = std::move(hook);
}

// Returns false for an invalid index, a model of another class, or a row without an item or input.
// These checks come before any member is written, so a refused index leaves the dialog as it was.
bool XqVideoItemPropertyDlg::init(const QModelIndex &index)
{
    auto *model = qobject_cast<XqVideoModel *>(const_cast<QAbstractItemModel *>(index.model()));
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    if (!item)
        return false;
    const CIInput *input = item->input();
    if (!input)
        return false;
    m_model = model;

    // The input lines. A name is shown as the record holds it, without its file scheme.
    const CIInputFile *file = input->GetMainInput();
    // Starts out true so that a record without a main file yields an empty path and is not
    // reported as undecodable.
    bool pathValid = true;
    QString path = file ? utf8Field(file->path, pathValid) : QString();
    if (path.startsWith(kFileScheme))
        path.remove(0, kFileScheme.size());
    bool markValid = true;
    const QString markFile = utf8Field(input->waterMark.file, markValid);
    const CIEffectV &effect = input->effectV;
    const CICropAndZoom &crop = input->cropAndZoom;
    const AVWaterMark &mark = input->waterMark;
    // Paired with kInputKeys by position alone: a value added, removed or moved here needs the
    // same change there. Note that height comes before width, and that the volume from the audio
    // effects sits among the video effects.
    m_inputTexts = QStringList {path,
                                number(input->trimLength),
                                number(input->trimStart),
                                number(file ? file->startOffset : 0.0),
                                number(effect.brightness),
                                number(effect.contrast),
                                number(effect.hue),
                                number(effect.saturation),
                                number(input->effectA.volume),
                                number(effect.deinterlace),
                                number(crop.height),
                                number(crop.width),
                                number(crop.left),
                                number(crop.top),
                                number(mark.transparency),
                                number(mark.width),
                                number(mark.left),
                                number(mark.top),
                                markFile,
                                number(crop.zoomMode)};
    // Catches a differing count in debug builds only; two swapped entries pass unnoticed.
    Q_ASSERT(m_inputTexts.size() == kInputKeyCount);
    // Holds export keys, not values: saveProperty() refuses to write while the list has an entry
    // and names the first one.
    m_undecodable.clear();
    if (!pathValid)
        m_undecodable << QStringLiteral("In File");
    if (!markValid)
        m_undecodable << QStringLiteral("Mark File");

    // Without an enabled video stream these stay empty and so read as unknown.
    m_videoCodec.clear();
    m_resolution.clear();
    m_frameRate.clear();
    m_videoBitrate.clear();
    m_aspectRatio.clear();
    if (const AVVideoInfo *video = input->GetFirstEnabledVideoInfo()) {
        m_videoCodec = asciiField(video->codecName);
        m_resolution = QStringLiteral("%1*%2").arg(video->width).arg(video->height);
        m_frameRate = frameRateText(video->frameRateNum, video->frameRateDen);
        m_videoBitrate = kbps(video->bitrate);
        // A zero on either side means no usable ratio, so the text stays empty.
        if (video->aspectNum != 0 && video->aspectDen != 0)
            m_aspectRatio = QStringLiteral("%1:%2").arg(video->aspectNum).arg(video->aspectDen);
    }

    for (int i = 0; i < input->GetAudioStreamCount(); ++i) {
        const AVAudioInfo *audio = input->GetAudioInfo(i);
        if (!audio)
            continue;
        m_audioCodecs << asciiField(audio->codecName);
        m_sampleRates << QStringLiteral("%1 Hz").arg(audio->sampleRate);
        m_channels << asciiField(audio->channelLayout);
        m_audioBitrates << kbps(audio->bitrate);
        // Counts the streams kept, not the loop index. If the second of three streams has no info,
        // the third gets position 2 and the numbering has no gap. The lists must be appended to
        // first, because addAudioGroup() reads its values from them.
        const int position = int(m_audioCodecs.size());
        if (position > 1)
            addAudioGroup(position);
    }
    showValues();
    // The group boxes are created without titles or tag texts; this call supplies them.
    retranslateAudioGroups();
    return true;
}

QString XqVideoItemPropertyDlg::shown(const QString &value) const
{
    return value.isEmpty() ? tr("N/A") : value;
}

void XqVideoItemPropertyDlg::showValues()
{
    ui->lblVideoCodec->setText(shown(m_videoCodec));
    ui->lblResolution->setText(shown(m_resolution));
    ui->lblAspectRatio->setText(shown(m_aspectRatio));
    ui->lblFrameRate->setText(shown(m_frameRate));
    ui->lblVideoBitrate->setText(shown(m_videoBitrate));
    // value(0) yields an empty string when there is no audio stream, where at(0) would be out of
    // range.
    ui->lblAudioCodec->setText(shown(m_audioCodecs.value(0)));
    ui->lblSampleRate->setText(shown(m_sampleRates.value(0)));
    ui->lblChannels->setText(shown(m_channels.value(0)));
    ui->lblAudioBitrate->setText(shown(m_audioBitrates.value(0)));
}

// Position counts from 1 and is at least 2 here, so position 2 reads entry 1 of the audio lists.
// Size policy, spacing and margins are copied from the first stream's box to make the added ones
// match it.
void XqVideoItemPropertyDlg::addAudioGroup(int position)
{
    const int n = position - 1;
    AudioGroup group;
    group.box = new QGroupBox(ui->frmProperty);
    group.box->setSizePolicy(ui->groupBox_2->sizePolicy());
    auto *grid = new QGridLayout(group.box);
    grid->setHorizontalSpacing(ui->gridLayout_2->horizontalSpacing());
    grid->setVerticalSpacing(ui->gridLayout_2->verticalSpacing());
    grid->setContentsMargins(ui->gridLayout_2->contentsMargins());
    // The row order has to match fixedTags in retranslateAudioGroups(), which labels the rows by
    // number.
    const QStringList values
        = {m_audioCodecs.at(n), m_sampleRates.at(n), m_channels.at(n), m_audioBitrates.at(n)};
    for (int row = 0; row < values.size(); ++row) {
        auto *tag = new QLabel(group.box);
        grid->addWidget(tag, row, 0);
        grid->addWidget(new QLabel(shown(values.at(row)), group.box), row, 1);
        group.tags << tag;
    }
    ui->verticalLayout_2->addWidget(group.box);
    m_audioGroups << group;
}

void XqVideoItemPropertyDlg::retranslateAudioGroups()
{
    const QList<QLabel *> fixedTags
        = {ui->lblAudioCodecTag, ui->lblSampleRateTag, ui->lblChannelsTag, ui->lblAudioBitrateTag};
    for (int g = 0; g < m_audioGroups.size(); ++g) {
        const AudioGroup &group = m_audioGroups.at(g);
        // Group 0 holds the second stream, hence the offset of 2.
        group.box->setTitle(tr("Audio Stream") + QStringLiteral("#%1").arg(g + 2));
        for (int row = 0; row < group.tags.size(); ++row)
            group.tags.at(row)->setText(fixedTags.at(row)->text());
    }
}

// Keys are fixed English text and bypass tr(), so the export reads the same in every interface
// language. Values are the raw strings: an unknown one leaves its key followed by a tab and
// nothing else.
QStringList XqVideoItemPropertyDlg::propertyLines() const
{
    auto line = [](const char *key, const QString &value) {
        return QLatin1String(key) + QLatin1Char('\t') + value;
    };
    QStringList lines = {line("Video Encoder", m_videoCodec), line("Resolution", m_resolution),
                         line("Frame Rate", m_frameRate), line("Video Bitrate", m_videoBitrate)};
    for (int i = 0; i < m_audioCodecs.size(); ++i) {
        // Numbering starts at 1 and includes the first stream, in step with the "#2" of the first
        // added group box.
        lines << QStringLiteral("Audio Stream#%1").arg(i + 1)
              << line("Audio Encoder", m_audioCodecs.at(i))
              << line("Sample Rate", m_sampleRates.at(i)) << line("Channels", m_channels.at(i))
              << line("Audio Bitrate", m_audioBitrates.at(i));
    }
    for (int i = 0; i < kInputKeyCount; ++i)
        lines << line(kInputKeys[i], m_inputTexts.value(i));
    return lines;
}

void XqVideoItemPropertyDlg::saveProperty()
{
    const QString fileName = XqTextExport::askSaveFileName(saveFileHook, this, tr("Save"),
                                                           QStringLiteral("property.txt"));
    if (fileName.isEmpty())
        return;

    QString error;
    // Either refusal fills the error text, and the && further down then skips writeLines(). That
    // keeps an export from overwriting a video that is itself in the list.
    if (!m_undecodable.isEmpty()) {
        error = tr("The value of \"%1\" cannot be written in the system's text encoding.")
                    .arg(m_undecodable.first());
    } else if (m_model && m_model->isAddedItemByItemPath(fileName)) {
        error = tr("The file is a source in the list.");
    }
    if (error.isEmpty() && XqTextExport::writeLines(fileName, propertyLines(), &error))
        return;
    // The two-argument arg() replaces both markers in one pass. Chained calls would put the error
    // text into a file name that contains "%2".
    BqMessageBox::critical(this, tr("Export"),
                           tr("The properties could not be saved to \"%1\".\n%2")
                               .arg(QDir::toNativeSeparators(fileName), error));
}

void XqVideoItemPropertyDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Order matters: retranslateUi() puts the form's own texts back into the labels, so the
        // values are set again after it, and the audio groups copy tag texts that must already be
        // translated.
        ui->retranslateUi(this);
        showValues();
        retranslateAudioGroups();
    }
    BqDialogBase::changeEvent(event);
}
