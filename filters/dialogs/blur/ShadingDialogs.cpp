/*
 * Holds the constant rows that turn the one RadiusDialog template into six dialogs. Each
 * constructor passes its row to the base, which takes the template id from it and keeps a copy for
 * its handlers.
 */
#include "filters/dialogs/blur/ShadingDialogs.h"

using Scale = RadiusDialogRow::Scale;

// template, slider, edit, slider range, edit limit, value range, scale,
// older form, parameter text
const RadiusDialogRow kShadingGaussRow{IDD_FILTER_SHADINGGAUSS, IDC_SHADINGGAUSS_SLIDER, IDC_SHADINGGAUSS_EDIT, 0, 81, 5,
                                       2.0, 100.0, Scale::Wide, true, true};
// The slider's 0 to 56 are steps of the Narrow scale, not radii; the value range of 2 to 50 is
// what typed text is held to.
const RadiusDialogRow kShadingEdgeRow{IDD_FILTER_SHADINGEDGE, IDC_SHADINGEDGE_SLIDER, IDC_SHADINGEDGE_EDIT, 0, 56, 5,
                                      2.0, 50.0, Scale::Narrow, true, false};
const RadiusDialogRow kShadingNoEdgeRow{IDD_FILTER_SHADINGNOEDGE, IDC_SHADINGNOEDGE_SLIDER, IDC_SHADINGNOEDGE_EDIT, 0,
                                        56, 5, 2.0, 50.0, Scale::Narrow, false, false};
const RadiusDialogRow kUnSharpMaskRow{IDD_FILTER_UNSHARPMASK, IDC_UNSHARPMASK_SLIDER, IDC_UNSHARPMASK_EDIT, 0, 56, 5,
                                      2.0, 50.0, Scale::Narrow, true, false};
// On a Whole scale the position is the value, so the slider range and the value range have to
// agree, here 1 to 7.
const RadiusDialogRow kSharpEdgeRow{IDD_FILTER_SHARPEDGE, IDC_SHARPEDGE_SLIDER, IDC_SHARPEDGE_EDIT, 1, 7, 1,
                                    1.0, 7.0, Scale::Whole, false, false};
// The limit of two characters is what lets 10 be typed.
const RadiusDialogRow kSoftRow{IDD_FILTER_SOFT, IDC_SOFT_SLIDER, IDC_SOFT_EDIT, 1, 10, 2,
                               1.0, 10.0, Scale::Whole, false, false};

FilterShadingGaussDlg::FilterShadingGaussDlg(CWnd* parent) : RadiusDialog(kShadingGaussRow, parent) {}
FilterShadingEdgeDlg::FilterShadingEdgeDlg(CWnd* parent) : RadiusDialog(kShadingEdgeRow, parent) {}
FilterShadingNoEdgeDlg::FilterShadingNoEdgeDlg(CWnd* parent) : RadiusDialog(kShadingNoEdgeRow, parent) {}
FilterUnSharpMaskDlg::FilterUnSharpMaskDlg(CWnd* parent) : RadiusDialog(kUnSharpMaskRow, parent) {}
FilterSharpEdgeDlg::FilterSharpEdgeDlg(CWnd* parent) : RadiusDialog(kSharpEdgeRow, parent) {}
FilterSoftDlg::FilterSoftDlg(CWnd* parent) : RadiusDialog(kSoftRow, parent) {}
