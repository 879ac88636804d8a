/*
 * Gives each filter of the family its own dialog type, while all the handling stays in
 * RadiusDialog. The record type decides how a parameter block is loaded: the four shading records
 * are decoded with their own tag, the other two go through the base dialog.
 */
#pragma once
// The six members of the one-value blur and sharpen family.
#include "filters/dialogs/blur/RadiusDialog.h"

using ShadingGaussRecord = ShadingRecordOf<QV::FilterShadingParam::kGaussTag>;
using ShadingEdgeRecord = ShadingRecordOf<QV::FilterShadingParam::kEdgeTag>;
using ShadingNoEdgeRecord = ShadingRecordOf<QV::FilterShadingParam::kNoEdgeTag>;
using UnSharpMaskRecord = ShadingRecordOf<QV::FilterShadingParam::kUnsharpTag>;

// Const objects are local to their source file by default; these declarations let other files link
// to the rows.
extern const RadiusDialogRow kShadingGaussRow, kShadingEdgeRow, kShadingNoEdgeRow, kUnSharpMaskRow, kSharpEdgeRow,
    kSoftRow;

class FilterShadingGaussDlg : public RadiusDialog<ShadingGaussRecord> {
public:
    explicit FilterShadingGaussDlg(CWnd* parent = nullptr);
};
class FilterShadingEdgeDlg : public RadiusDialog<ShadingEdgeRecord> {
public:
    explicit FilterShadingEdgeDlg(CWnd* parent = nullptr);
};
class FilterShadingNoEdgeDlg : public RadiusDialog<ShadingNoEdgeRecord> {
public:
    explicit FilterShadingNoEdgeDlg(CWnd* parent = nullptr);
};
class FilterUnSharpMaskDlg : public RadiusDialog<UnSharpMaskRecord> {
public:
    explicit FilterUnSharpMaskDlg(CWnd* parent = nullptr);
};
class FilterSharpEdgeDlg : public RadiusDialog<QV::FilterSharpEdgeParam> {
public:
    explicit FilterSharpEdgeDlg(CWnd* parent = nullptr);
};
class FilterSoftDlg : public RadiusDialog<QV::FilterSoftParam> {
public:
    explicit FilterSoftDlg(CWnd* parent = nullptr);
};
