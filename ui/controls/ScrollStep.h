#pragma once
// Where a scroll bar's code moves a position, by the system's codes: a line
// is one step, a page two, the top 0, the bottom `bottom` and the thumb its
// own place. The caller keeps the result within its range.

inline int scrollStep(int code, int position, int thumb, int bottom)
{
    switch (code) {
    case 0: return position - 1;   // line up or left
    case 1: return position + 1;   // line down or right
    case 2: return position - 2;   // page up or left
    case 3: return position + 2;   // page down or right
    case 4:                        // thumb position
    case 5: return thumb;          // thumb track
    case 6: return 0;              // top or left end
    case 7: return bottom;         // bottom or right end
    default: return position;
    }
}
