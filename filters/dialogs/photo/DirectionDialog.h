#pragma once
// The dialogs that pick a direction on a round dial they paint: slider and
// edit pairs, the dial's drag protocol, and the preview 250 ms after a
// change (never during a drag; a drag's end always previews).
#include <memory>
#include <vector>

#include "filters/dialogs/FilterDialFrame.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/DirectionDial.h"
#include "filters/dialogs/model/DirectionRecords.h"

template <class Record>
class DirectionDialog : public FilterRecordDialog<Record> {
    using Base = FilterRecordDialog<Record>;

public:
    DirectionDialog(UINT templateId, CWnd* parent, int dialId) : Base(templateId, parent, true), dialId_(dialId) {}

    void DoDataExchange(CDataExchange* dx) override
    {
        CFilterDialog::DoDataExchange(dx);
        for (size_t i = 0; i < pairs.size(); ++i)
            sliders[i]->bind(dx, pairs[i].sliderId);
    }
    bool OnInitDialog() override
    {
        CFilterDialog::OnInitDialog();
        for (size_t i = 0; i < pairs.size(); ++i)
            pairs[i].init(*this, *sliders[i]);
        dial.create(this->m_hWnd, dialId_);
        return true;
    }

    // Writes the record into the edits, whose handlers move the sliders
    // and arm the preview, and into the choices.
    virtual void UpdateControls()
    {
        for (const SliderEditPair& p : pairs)
            setDlgItemNumber(this, p.editId, *p.field);
        this->showChoices();
    }
    // The dial's face into a context at its origin.
    virtual void PaintDial(HDC dc, int side) = 0;
    // A pointer on the dial into the record.
    virtual void TrackDial(POINT p) = 0;

    void DrawDial()
    {
        dial.redraw([this](HDC dc, int side) { PaintDial(dc, side); });
    }
    void OnPaint()
    {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(this->m_hWnd, &ps);
        dial.paint(dc, [this](HDC mem, int side) { PaintDial(mem, side); });
        ::EndPaint(this->m_hWnd, &ps);
    }
    void OnLButtonDown(UINT, CPoint p)
    {
        // Anywhere on the frame's rectangle, the disc's corners included.
        if (!dial.ready() || !dial.hit(POINT{p.x, p.y}))
            return;
        dial.dragging = this->preview.dragging = true;
        TrackDial(POINT{p.x, p.y});
        UpdateControls();
    }
    void OnMouseMove(UINT flags, CPoint p)
    {
        if (!dial.dragging)
            return;
        if (flags & MK_LBUTTON) {
            TrackDial(POINT{p.x, p.y});
            UpdateControls();
            return;
        }
        // Let go outside the dialog: the drag ends here.
        endDrag();
    }
    void OnLButtonUp(UINT, CPoint p)
    {
        if (!dial.dragging)
            return;
        TrackDial(POINT{p.x, p.y});
        endDrag();
    }

    FilterDialFrame dial;
    std::vector<SliderEditPair> pairs;
    std::vector<FilterSlider*> sliders;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override
    {
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].onNotify(*this, *sliders[i], hdr, [this] { previewAndDraw(); }))
                return true;
        return false;
    }
    void OnEditChanged(UINT id) override
    {
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].onEditChange(*this, *sliders[i], id, [this] { previewAndDraw(); })) {
                DrawDial();
                return;
            }
    }
    void OnDefaults() override
    {
        this->current() = Record::defaults();
        this->lastPreviewed().tag = 0;
        UpdateControls();
        DrawDial();
    }
    void ReleaseDrawing() override { dial.release(); }

    // The face's square and disc; the dial's pens and brushes are selected
    // until the returned restore runs.
    struct Selection {
        HDC dc;
        HGDIOBJ pen, brush;
        ~Selection()
        {
            ::SelectObject(dc, pen);
            ::SelectObject(dc, brush);
        }
    };
    Selection paintDisc(HDC dc, int side)
    {
        const RECT all{0, 0, side, side};
        ::FillRect(dc, &all, dial.faceBrush);
        Selection kept{dc, ::SelectObject(dc, dial.shadowPen), ::SelectObject(dc, dial.windowBrush)};
        ::Ellipse(dc, 0, 0, side, side);
        return kept;
    }
    // Camera shake and mirage: the angle and the width from the pointer.
    void trackAngleWidth(POINT p, int32_t& angle, int32_t& width)
    {
        const POINT c = dial.centre();
        const auto t = QV::DirectionDial::trackDial({c.x, c.y}, {p.x, p.y}, dial.diameter() * 0.45);
        angle = t.angle;
        width = t.width;
        DrawDial();
    }

    void previewAndDraw()
    {
        DrawDial();
        this->UpdatePreview();
    }

    // A drag's end: the record previewed and the controls shown.
    virtual void endDrag()
    {
        dial.dragging = this->preview.dragging = false;
        this->lastPreviewed().tag = 0;
        UpdateControls();
        DrawDial();
    }

private:
    int dialId_;
};
