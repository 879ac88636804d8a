/*
 * Handles button releases for the two slider classes in a fixed order: the existing handling of
 * the release comes first, then the palette helper that gives focus or activation back.
 */
#include "ui/controls/TvkCustomSliders.h"

#include "ui/controls/PaletteHandlers.h"

FW_MESSAGES(TvkCustomSimpleSlider)
{
    return {
        fw::on<WM_LBUTTONUP>(&TvkCustomSimpleSlider::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&TvkCustomSimpleSlider::OnRButtonUp),
    };
}

void TvkCustomSimpleSlider::OnLButtonUp(UINT flags, CPoint pt)
{
    // The slider's own release has to finish first, because the helper judges by where the focus
    // is at that moment.
    FCustomSimpleSlider::OnLButtonUp(flags, pt);
    PaletteOnLButtonUp(this);
}

void TvkCustomSimpleSlider::OnRButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnRButtonUp(this);
}

FW_MESSAGES(TvkCustomColorSlider)
{
    return {
        fw::on<WM_LBUTTONUP>(&TvkCustomColorSlider::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&TvkCustomColorSlider::OnRButtonUp),
    };
}

void TvkCustomColorSlider::OnLButtonUp(UINT flags, CPoint pt)
{
    FCustomSimpleSlider::OnLButtonUp(flags, pt);
    PaletteOnLButtonUp(this);
}

void TvkCustomColorSlider::OnRButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnRButtonUp(this);
}
