/*
 * Converts one value between its number, its edit text and its slider position, as the row's scale
 * demands. On a Whole row the position is the value itself, held to the row's range. Wide and
 * Narrow rows go through the mapping in QV::RadiusScale instead.
 */
#include "filters/dialogs/blur/RadiusDialog.h"

#include <algorithm>

#include "filters/dialogs/model/DialogNumbers.h"

namespace {

QV::RadiusScale::Scale scaleOf(const RadiusDialogRow& row)
{
    // Whole would also come out as Narrow, so the callers deal with Whole before they ask.
    return row.scale == RadiusDialogRow::Scale::Wide ? QV::RadiusScale::Scale::Wide : QV::RadiusScale::Scale::Narrow;
}

} // namespace

std::string radiusText(const RadiusDialogRow& row, double value)
{
    if (row.scale == RadiusDialogRow::Scale::Whole)
        return QV::DialogNumbers::text(static_cast<int32_t>(value));
    return QV::RadiusScale::oneDecimal(value);
}

int radiusPosition(const RadiusDialogRow& row, double value)
{
    if (row.scale == RadiusDialogRow::Scale::Whole)
        return static_cast<int>(std::clamp(value, row.valueMin, row.valueMax));
    return QV::RadiusScale::sliderPosition(value, scaleOf(row));
}

double radiusAt(const RadiusDialogRow& row, int position)
{
    if (row.scale == RadiusDialogRow::Scale::Whole)
        return std::clamp(static_cast<double>(position), row.valueMin, row.valueMax);
    return QV::RadiusScale::toRadius(position, scaleOf(row));
}

double radiusTyped(const RadiusDialogRow& row, const char* text)
{
    // On the 1 to 10 row a typed 25 becomes 10.
    if (row.scale == RadiusDialogRow::Scale::Whole)
        return std::clamp(static_cast<double>(QV::DialogNumbers::parseInt(text)), row.valueMin, row.valueMax);
    return std::clamp(QV::DialogNumbers::parseFraction(text), row.valueMin, row.valueMax);
}
