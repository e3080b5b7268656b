// The working state of an edit panel: which item is edited (and, for a merged item or a
// merging clip, which of its children), working copies of that item's input record and
// of its crop and watermark settings, the output whose frame the watermark is placed in,
// and the preview that shows the edits live.
//
// A panel binds an item, lets its pages change the copies through the session, and
// writes them back with save(); until then the item is never touched. The session has
// no widgets: the pages' controls belong to the panel and its page binders, which call
// the session's operations and refill themselves from its state. Every change a page
// makes is announced once through settingChanged().
//
// The session owns its watermark text picture: a temporary PNG file made when the
// session is made and removed when it goes. Binding copies the item's text picture into
// it (never shares the item's file), and saving copies it back into the item's own file.
// It owns the preview wrapper too (made on the first play, released on request and when
// the session goes); live edits reach a running preview at once, scaled to its picture.
#pragma once

#include "xqcrophelper.h"
#include "xqwatermarkhelper.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <cieditblocks.h>
#include <cooutput.h>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

class CIInput;
struct AVVideoInfo;
class QXQPreviewWrapper;

class XqEditSession : public QObject
{
    Q_OBJECT
public:
    // The edit pages, as the extended panel numbers them, and the simple panel's trim page.
    enum Page {
        Page_None = 0,
        Page_3D = 1,
        Page_Crop = 2,
        Page_Effect = 3,
        Page_Watermark = 4,
        Page_Audio = 5,
        Page_Trim = 6
    };
    // A set of pages: bit (1 << page).
    using Pages = int;
    static constexpr Pages pageBit(Page page) { return 1 << page; }

    // The input-control bits of the blocks the panels edit (effect, crop, watermark, 3D,
    // audio): saving clears these and sets them again from what the user chose.
    static constexpr int EditBitsMask = 0x7a;

    // Picture watermarks larger than this on either side are refused: the engine decodes
    // the picture for every preview and conversion.
    static constexpr int MaxMarkPictureSide = 8192;

    explicit XqEditSession(QObject *parent = nullptr);
    ~XqEditSession() override;

    // ---- Binding ------------------------------------------------------------------
    // Binds item, child index -1, not in child mode. False for a null item or one
    // without a model; nothing changes then.
    bool setItem(XqVideoModelItem *item);
    // Loads the working copies from the bound item (for a merged item or merging clip,
    // from its child at childIndex, corrected as the child rules say). False when the
    // item's settings cannot be found; the copies are then those of an empty record.
    bool load(int childIndex);
    XqVideoModelItem *item() const { return m_item.data(); }
    XqVideoModel *model() const { return m_model.data(); }
    int childIndex() const { return m_childIndex; }
    bool isChildMode() const { return m_childMode; }
    // The bound item is still held by its model.
    bool isItemValid() const;
    // The children a merged item or merging clip offers for editing, by name.
    QStringList childNames() const;
    // Whether the depth of a 3D output may be chosen (false for a 3D source).
    bool isDepthAdjustable() const;

    // ---- Working copies -----------------------------------------------------------
    CIInput *input() const { return m_input; }
    XqCropHelper &crop() { return m_crop; }
    const XqCropHelper &crop() const { return m_crop; }
    XqWatermarkHelper &mark() { return m_mark; }
    const XqWatermarkHelper &mark() const { return m_mark; }
    // A copy of the first output of the edited item or of its owner, taken at load();
    // null when there is none.
    const COOutput *output() const { return m_hasOutput ? &m_output : nullptr; }
    bool isOutputAudioOnly() const;
    // The working input's first enabled video stream; null without one.
    const AVVideoInfo *video() const;
    // The source picture's size; empty without video.
    QSize sourceSize() const;
    // The frame the watermark rectangle is held in: the output's frame, or for an
    // audio-only output (and an output that keeps the source's size, 0 on a side) the
    // source picture, or 100 x 100 without video. Never 0 on a side.
    QSize outputFrame() const;
    // The main input's duration in seconds (0 without one).
    double duration() const;

    // ---- Page edits ---------------------------------------------------------------
    // Announces a change of the working copies (settingChanged).
    void changed();
    // The 3D output of the working input and its control bit (set when type is not 0).
    void set3DOutput(int type, int depth, bool swap);
    // Restore Defaults of the blocks: no picture effects (deinterlacing as the source is
    // interlaced); the whole source picture, letterboxed, keeping the source's ratio; no
    // watermark (an empty disabled text mark in 48-point bold white Arial, an empty
    // rectangle, transparency 50).
    void resetEffect();
    void resetCrop();
    void resetMark();
    // The output volume from a percentage (0 to 200): ceiling(percent x 256 / 100).
    void setVolumePercent(int percent);
    static int volumePercent(int volume);
    static int volumeFromPercent(int percent);

    // The watermark block's file from the settings: the text picture of an enabled text
    // mark with text, the picture of an enabled picture mark, else none; the same bytes
    // become the settings' mark bytes. False (block file empty) when the path does not
    // fit the record's field.
    bool refillMarkFile();
    // Renders the settings' text into the session's text picture (a new file name when
    // newFile is set) and answers the rendered size; an empty text renders nothing and
    // answers an empty size.
    QSize renderTextMark(bool newFile);
    // The mark size for a rendered text picture: squeezed by the output's pixel aspect
    // unless keepSize, and kept inside the frame from the mark's corner.
    QSize fitTextMarkSize(const QSize &picture) const;
    // The mark size for the picture mark: at most a quarter of the frame on each side
    // and inside the frame from the mark's corner; 0 x 0 when it cannot be read.
    QSize fitPictureMarkSize() const;
    // Why a picture cannot be a watermark (missing, not a picture, too large, a path
    // too long for the record); empty when it can.
    static QString markPictureProblem(const QString &path);
    // The pixel rectangle of the watermark block as fractions of the output frame.
    void setMarkFractionsFromPixels();
    QRect markRect() const;
    void setMarkRect(const QRect &rect);

    // ---- Changed test, save, apply to all ------------------------------------------
    // Whether the working copies of the given pages differ from the item's settings.
    bool isChanged(Pages pages);
    // Writes the working copies into the bound item: the input-control bits of the edit
    // blocks become editBits (the rest stay), and with withTrim the used range of the
    // source too. An enabled mark's rectangle is also kept as fractions of the output
    // frame. False with the reason in *error when the item has left its model or refuses
    // the settings.
    bool save(int editBits, QString *error, bool withTrim = false);
    // Gives every item of the model the working picture effects, or the working
    // watermark (placed by its fractions in each item's own output frame).
    void applyEffectToAll();
    void applyWatermarkToAll();

    // ---- Preview ------------------------------------------------------------------
    struct PreviewLayout
    {
        QSize sourceView; // source frames; empty: none wanted
        QSize renderView; // rendered frames
        QSize videoSize {100, 100}; // the picture the preview renders
        int aspectNum = 0;
        int aspectDen = 0;
    };
    void setPreviewLayout(const PreviewLayout &layout) { m_layout = layout; }
    const PreviewLayout &previewLayout() const { return m_layout; }
    // The preview volume: the slider's value (0 to 100) and whether sound is on.
    void setPreviewSound(int sliderValue, bool soundOn);
    // The volume the preview plays: the output volume x slider / 100, 0 when muted.
    int previewVolume() const;
    QXQPreviewWrapper *preview() const { return m_preview; }
    // Makes the preview (a child of this session) when there is none.
    QXQPreviewWrapper *createPreview();
    // Starts a new play of the preview with the working copies, the volume and the
    // watermark scaled to the preview's picture, over the whole source when wholeSource is
    // set (else the used range); false without a preview or when the engine refuses.
    bool initPreview(WId window, bool wholeSource = false);
    void releasePreview();
    // Lets go of the preview at once (preview() is null from here on, a next play makes a
    // new one) and deletes it once control is back in the event loop: for a release from
    // inside one of the preview's own reports.
    void releasePreviewLater();
    // Live edits of a running preview (nothing without one).
    void pushEffect();
    void pushCrop();
    void pushWatermark();
    void push3D();
    void pushVolume();

signals:
    void settingChanged();

private:
    struct EditData
    {
        CIInput *input = nullptr;
        XqCropHelper *crop = nullptr;
        XqWatermarkHelper *mark = nullptr;
        COOutput *output = nullptr;
        bool childMode = false;
    };
    // The settings the item edits, for a child index that may be corrected.
    bool findEditData(int &childIndex, EditData *data) const;
    XqVideoModelItem *editedChild(int &childIndex) const;
    AVWaterMark scaledMark() const;

    QPointer<XqVideoModelItem> m_item;
    QPointer<XqVideoModel> m_model;
    CIInput *m_input = nullptr;
    XqCropHelper m_crop;
    XqWatermarkHelper m_mark;
    COOutput m_output;
    bool m_hasOutput = false;
    int m_childIndex = -1;
    bool m_childMode = false;
    bool m_loaded = false;
    PreviewLayout m_layout;
    QXQPreviewWrapper *m_preview = nullptr;
    double m_markScaleX = 1.0;
    double m_markScaleY = 1.0;
    int m_previewSlider = 50;
    bool m_soundOn = true;
};
