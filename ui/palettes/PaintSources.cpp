/*
 * Owns the switching of paint nodes: plain colours, gradients, textures and the tone layers that
 * the panel's compose bitmaps read through raw pointers. A setter builds the replacement first,
 * points the composes at it and deletes the old node last, so that no compose it serves is left on
 * freed memory. Gradients and textures keep their outer node and swap only its child, which goes
 * through one shared helper. The colour getters read back from the current nodes, so a colour is
 * stored nowhere else here.
 */
#include <memory>

#include "engine/geometry/gradient/GradationRamp.h"
#include "ui/palettes/CmdPanelTools.h"

namespace {
// A null node gives opaque black, and channels the node lacks stay 0. Alpha is fixed at 0xFFFF
// whatever else the node holds.
QV::Color16 colorOf(const QV::FBitmapSimpleColor* node)
{
    QV::Color16 c{0, 0, 0, 0xFFFF};
    if (!node)
        return c;
    const QV::ChannelValues& v = node->values;
    if (v.count() > 0)
        c.r = *v.at(0);
    if (v.count() > 1)
        c.g = *v.at(1);
    if (v.count() > 2)
        c.b = *v.at(2);
    return c;
}

QV::Color16 opaque(const QV::Color16& c)
{
    return QV::Color16{c.r, c.g, c.b, 0xFFFF};
}

std::unique_ptr<QV::FBitmapSimpleColor> flatColor(const QV::Color16& c)
{
    return std::make_unique<QV::FBitmapSimpleColor>(opaque(c));
}
} // namespace

QV::Color16 CmdPanelTools::DrawColor() const
{
    return colorOf(drawColor_);
}

QV::Color16 CmdPanelTools::BackColor() const
{
    return colorOf(backColor_);
}

// The view is told before the nodes change, so DrawColor() still returns the old colour inside
// drawColorShown.
void CmdPanelTools::SetColor(const QV::Color16& colour)
{
    events_->drawColorShown(colour);
    // The new node first: a failure leaves every compose on a live node.
    std::unique_ptr<QV::FBitmapSimpleColor> fresh = flatColor(colour);
    QV::FBitmapSimpleColor* old = drawColor_;
    const int tab = events_->colorBoxTab();
    // With the gradient or texture tab showing, the paint compose keeps its source, unless that
    // source is the old colour node, which is deleted below.
    if ((tab >= 0 && tab <= 2) || paintCompose.source == old) {
        paintCompose.provider = nullptr;
        paintCompose.source = fresh.get();
        paintSourceKind = 0;
    }
    for (QV::Pinsel::ComposeBitmap* c : {&airbrushCompose, &stampCompose}) {
        c->provider = nullptr;
        c->source = fresh.get();
    }
    drawColor_ = fresh.release();
    delete old;
    // The smudge mix is a copy of a colour made by RebuildSmudgeMix, so it does not follow this
    // change by itself.
    if (tool_ == ToolSmudge)
        SelectTool(ToolSmudge, false);
}

void CmdPanelTools::SetBackColor(const QV::Color16& colour)
{
    std::unique_ptr<QV::FBitmapSimpleColor> fresh = flatColor(colour);
    QV::FBitmapSimpleColor* old = backColor_;
    backgroundCompose.provider = nullptr;
    backgroundCompose.source = fresh.get();
    eraseCompose.sourceOverride = fresh.get();
    clearingCompose.sourceOverride = fresh.get();
    backColor_ = fresh.release();
    delete old;
    if (tool_ == ToolSmudge)
        SelectTool(ToolSmudge, false);
}

// Mix 1 copies the drawing colour and 2 the background colour; another value leaves no mix node.
// The gesture's pointer is cleared before the delete and stays null on return.
void CmdPanelTools::RebuildSmudgeMix()
{
    std::unique_ptr<QV::FBitmapSimpleColor> fresh;
    if (options.smudgeMix == 1)
        fresh = flatColor(DrawColor());
    else if (options.smudgeMix == 2)
        fresh = flatColor(BackColor());
    penGesture.smudgeSource = nullptr;
    delete smudgeMix_;
    smudgeMix_ = fresh.release();
}

// Takes ownership of child and frees the previous one. Passing the child already in place must do
// nothing, or the delete would free the node still in use. The delete comes after notify, so the
// old child is still alive while the change is announced.
void CmdPanelTools::ExchangeChild(QV::FBitmap* node, QV::FBitmap* child)
{
    QV::FBitmap* old = node->channel(0);
    if (old == child)
        return;
    node->setChannelSlot(0, child);
    node->notify(19, node, child, 0, 0, 0);
    delete old;
}

void CmdPanelTools::SetGradientRamp(const QV::Color16& a, const QV::Color16& b, int shape)
{
    paintSourceKind = 1;
    if (!gradient_)
        return;
    std::unique_ptr<QV::FBitmap> ramp(QV::makeGradationRamp(QV::ChannelValues(opaque(a)), QV::ChannelValues(opaque(b)),
                                                            0, 0.5f, 0.75f, 1, 0, 0, 512));
    ExchangeChild(gradient_, ramp.release());
    paintCompose.provider = nullptr;
    paintCompose.source = gradient_;
    gradient_->shape = shape;
    gradient_->rampDirty = 1;
}

void CmdPanelTools::SetGradientBitmap(QV::FBitmapGrad* node)
{
    paintSourceKind = 1;
    QV::FBitmapGrad* old = gradient_;
    paintCompose.provider = nullptr;
    paintCompose.source = node;
    gradient_ = node;
    // Handing in the current node again must not free it.
    if (old && old != node) {
        ExchangeChild(old, nullptr);
        delete old;
    }
}

void CmdPanelTools::SetTexture(QV::FBitmap* image)
{
    paintSourceKind = 2;
    if (!texture_)
        return;
    // The texture node gets its own deep copy, so the caller keeps ownership of image. Null
    // empties the slot.
    ExchangeChild(texture_, image ? image->clone(true) : nullptr);
    paintCompose.provider = nullptr;
    paintCompose.source = texture_;
}

void CmdPanelTools::SetToneGradientRamp(const QV::Color16& a, const QV::Color16& b, int shape)
{
    SetToneGradientNode(QV::makeGradationRamp(QV::ChannelValues(opaque(a)), QV::ChannelValues(opaque(b)), 0, 0.5f,
                                              0.75f, 1, 0, 0, 512),
                        shape);
}

void CmdPanelTools::SetToneGradientNode(QV::FBitmap* ramp, int shape)
{
    // Ownership is taken at once, so the ramp is freed even when there is no tone gradient to
    // receive it.
    std::unique_ptr<QV::FBitmap> owned(ramp);
    if (!toneGradient_)
        return;
    ExchangeChild(toneGradient_, owned.release());
    paintCompose.secondCoverage = toneGradient_;
    toneGradient_->rampDirty = 1;
    toneGradient_->shape = shape;
}

void CmdPanelTools::SetToneTexture(QV::FBitmap* image)
{
    if (toneTexture_) {
        ExchangeChild(toneTexture_, image ? image->clone(true) : nullptr);
        paintCompose.secondCoverage = toneTexture_;
    }
    events_->toneTextureShown(image);
}

void CmdPanelTools::SetPatternSource(int source)
{
    if (source == PatternNone)
        paintCompose.secondCoverage = nullptr;
    else if (source == PatternToneGrad)
        paintCompose.secondCoverage = toneGradient_;
    else
        paintCompose.secondCoverage = toneTexture_;
}
