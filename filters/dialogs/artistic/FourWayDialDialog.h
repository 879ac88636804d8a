#pragma once
// A filter dialog of slider and edit pairs and a four-way dial, previewed
// 250 ms after a change: the dial painted and turned by dragging, and the
// pairs and the dial shown again from the record when a drag ends or the
// defaults button is pressed.
#include <vector>

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/artistic/FourWayDial.h"

template <class Record>
class FourWayDialDialog : public SliderPairsDialog<Record> {
    FW_MESSAGE_MAP(FourWayDialDialog, SliderPairsDialog<Record>);

public:
    FourWayDialDialog(UINT templateId, CWnd* parent, FourWayDial::Kind kind, int dialId)
        : SliderPairsDialog<Record>(templateId, parent, true), dial{kind}, dialId_(dialId)
    {
    }

    bool OnInitDialog() override
    {
        SliderPairsDialog<Record>::OnInitDialog();
        dial.frame.create(this->m_hWnd, dialId_);
        return true;
    }
    void OnPaint()
    {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(this->m_hWnd, &ps);
        const int dir = this->current().direction;
        dial.frame.paint(dc, [this, dir](HDC mem, int d) { dial.paintFace(mem, d, dir); });
        ::EndPaint(this->m_hWnd, &ps);
    }
    void OnLButtonDown(UINT, CPoint p)
    {
        dial.press(POINT{p.x, p.y}, this->preview.dragging, [this](int d) { turn(d); });
    }
    void OnMouseMove(UINT flags, CPoint p)
    {
        dial.move(POINT{p.x, p.y}, (flags & MK_LBUTTON) != 0, this->preview.dragging, [this](int d) { turn(d); },
                  [this] { dragEnded(); });
    }
    void OnLButtonUp(UINT, CPoint p)
    {
        dial.release(POINT{p.x, p.y}, this->preview.dragging, [this](int d) { turn(d); }, [this] { dragEnded(); });
    }
    void redrawDial()
    {
        const int dir = this->current().direction;
        dial.frame.redraw([this, dir](HDC dc, int d) { dial.paintFace(dc, d, dir); });
    }
    // The sliders and edits from the record, the dial, then the preview.
    void UpdateControls()
    {
        this->refreshPairs();
        redrawDial();
        this->UpdatePreview();
    }

    FourWayDial dial;

protected:
    void OnDefaults() override
    {
        this->current() = Record::defaults();
        this->lastPreviewed().tag = 0;
        UpdateControls();
    }
    void ReleaseDrawing() override { dial.frame.release(); }

private:
    void turn(int direction)
    {
        this->current().direction = direction;
        redrawDial();
    }
    void dragEnded()
    {
        this->lastPreviewed().tag = 0;
        UpdateControls();
    }

    int dialId_;
};

template <class Record>
const ::fw::MessageMap* FourWayDialDialog<Record>::StaticMessageMap()
{
    static const ::fw::MessageMap map{&FwBase::StaticMessageMap, FwBuildMessageMap()};
    return &map;
}

template <class Record>
std::vector<::fw::MapEntry> FourWayDialDialog<Record>::FwBuildMessageMap()
{
    return dialMessages<FourWayDialDialog>();
}
