/*
 * Keeps one global pointer per window, each starting null, and builds and frees every window
 * through them. CreateAllWindows first installs the two launchers, then creates the windows in a
 * fixed order. DestroyAllWindows frees them in exactly the reverse order, so Form1 is built first
 * and freed last. Create only builds a window whose pointer is still null. Destroy nulls each
 * pointer after deleting it, so other code sees null rather than a freed window.
 */
#include "app/windows.h"

#include "app/about_box.h"
#include "app/main_form.h"
#include "tools/3d/pad3d_form.h"
#include "tools/3d/subset3d_form.h"
#include "tools/3d/write_nav3d_form.h"
#include "tools/edit/blank_form.h"
#include "tools/edit/concatenate_form.h"
#include "tools/edit/concatenate_many_form.h"
#include "tools/edit/cut_batch_form.h"
#include "tools/edit/cut_form.h"
#include "tools/edit/report_form.h"
#include "tools/edit/undo_form.h"
#include "tools/expr/modify_headers_form.h"
#include "tools/headers/binary_header_dialog.h"
#include "tools/headers/check_form.h"
#include "tools/headers/edit_header_form.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/headers_form.h"
#include "tools/headers/interpolate_header_form.h"
#include "tools/image/segy_to_jpeg_form.h"
#include "tools/nav/about_datconv_form.h"
#include "tools/nav/ascii_xy_converter_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/duplicate_form.h"
#include "tools/nav/nav_data_form.h"
#include "tools/nav/write_nav2d_form.h"
#include "tools/signal/histogram_form.h"
#include "tools/signal/scale_amp_form.h"
#include "tools/signal/filter_form.h"
#include "tools/signal/resample_form.h"
#include "tools/signal/frequency_power_form.h"
#include "tools/view/section_view_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

// These start as null, and both helpers below depend on that. Create treats null as "not built
// yet", and a Destroy before any Create deletes null, which does nothing.
TForm1* Form1 = nullptr;
TFormatForm* FormatForm = nullptr;
THeadersForm* HeadersForm = nullptr;
TEditHeaderForm* EditHeaderForm = nullptr;
TAboutBox* AboutBox = nullptr;
TNavDataForm* NavDataForm = nullptr;
TBinaryHeaderDialog* BinaryHeaderDialog = nullptr;
TCheckForm* CheckForm = nullptr;
TGraphForm* GraphForm = nullptr;
TBlankForm* BlankForm = nullptr;
TCutForm* CutForm = nullptr;
TConcatenateForm* ConcatenateForm = nullptr;
TInterpolateHeaderForm* InterpolateHeaderForm = nullptr;
TConverterForm2* ConverterForm2 = nullptr;
TAboutDatConvForm* AboutDatConvForm = nullptr;
TWriteNav3DForm* WriteNav3DForm = nullptr;
TPad3DForm* Pad3DForm = nullptr;
TSubset3DForm* Subset3DForm = nullptr;
TScaleAmpForm* ScaleAmpForm = nullptr;
THistogramForm* HistogramForm = nullptr;
TFilterForm* FilterForm = nullptr;
TModifyHeadersForm* ModifyHeadersForm = nullptr;
TReportDupSP* ReportDupSP = nullptr;
TSpectrumForm* SpectrumForm = nullptr;
TResampleForm* ResampleForm = nullptr;
TDuplicateForm* DuplicateForm = nullptr;
TConcatenateForm2* ConcatenateForm2 = nullptr;
TCutForm2* CutForm2 = nullptr;
TSegyToJpegForm* SegyToJpegForm = nullptr;
TAsciiXYConverter* AsciiXYConverter = nullptr;
TUndoForm* UndoForm = nullptr;

namespace {
// Builds a window only when its pointer is null. Calling CreateAllWindows a second time therefore
// keeps every existing window and its fields, and just fills any pointer that Destroy has reset.
template <typename Window>
void Create(Window*& reference) {
    if (!reference) reference = new Window();
}
// The reference parameter lets Destroy reset the global itself, not a copy of it.
template <typename Window>
void Destroy(Window*& reference) {
    // Deleting a null pointer does nothing in C++, so destroying a window twice, or one that was
    // never created, has no effect.
    delete reference;
    // Resetting the pointer to null lets a later Create rebuild the window.
    reference = nullptr;
}
}  // namespace

// The order is fixed: the main window first, then every tool window in the order they were
// introduced. Each window lives until the program ends and keeps its fields between showings.
void CreateAllWindows() {
    // The lambda captures nothing and reads the global HeadersForm only when it is called.
    // Installing it before Create(HeadersForm) therefore works, as long as nothing calls the
    // launcher before the windows exist.
    SetHeaderViewerLauncher([](const std::string& path) { HeadersForm->ShowFile(path); });
    // TSectionViewForm::Open is a static call with no global pointer behind it, so this launcher
    // depends on none of the windows created below.
    SetSectionViewLauncher([](const std::string& path) { TSectionViewForm::Open(path); });
    Create(Form1);
    Create(FormatForm);
    Create(HeadersForm);
    Create(EditHeaderForm);
    Create(AboutBox);
    Create(NavDataForm);
    Create(BinaryHeaderDialog);
    Create(CheckForm);
    Create(GraphForm);
    Create(BlankForm);
    Create(CutForm);
    Create(ConcatenateForm);
    Create(InterpolateHeaderForm);
    Create(ConverterForm2);
    Create(AboutDatConvForm);
    Create(WriteNav3DForm);
    Create(Pad3DForm);
    Create(Subset3DForm);
    Create(ScaleAmpForm);
    Create(HistogramForm);
    Create(FilterForm);
    Create(ModifyHeadersForm);
    Create(ReportDupSP);
    Create(SpectrumForm);
    Create(ResampleForm);
    Create(DuplicateForm);
    Create(ConcatenateForm2);
    Create(CutForm2);
    Create(SegyToJpegForm);
    Create(AsciiXYConverter);
    Create(UndoForm);
}

// Frees the windows in the exact reverse of CreateAllWindows, so Form1, created first, is freed
// last. Keep the two lists as mirror images when adding a window: add its Create at the end of one
// and its Destroy at the start of the other.
void DestroyAllWindows() {
    Destroy(UndoForm);
    Destroy(AsciiXYConverter);
    Destroy(SegyToJpegForm);
    Destroy(CutForm2);
    Destroy(ConcatenateForm2);
    Destroy(DuplicateForm);
    Destroy(ResampleForm);
    Destroy(SpectrumForm);
    Destroy(ReportDupSP);
    Destroy(ModifyHeadersForm);
    Destroy(FilterForm);
    Destroy(HistogramForm);
    Destroy(ScaleAmpForm);
    Destroy(Subset3DForm);
    Destroy(Pad3DForm);
    Destroy(WriteNav3DForm);
    Destroy(AboutDatConvForm);
    Destroy(ConverterForm2);
    Destroy(InterpolateHeaderForm);
    Destroy(ConcatenateForm);
    Destroy(CutForm);
    Destroy(BlankForm);
    Destroy(GraphForm);
    Destroy(CheckForm);
    Destroy(BinaryHeaderDialog);
    Destroy(NavDataForm);
    Destroy(AboutBox);
    Destroy(EditHeaderForm);
    Destroy(HeadersForm);
    Destroy(FormatForm);
    Destroy(Form1);
}
