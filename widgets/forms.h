// One global reference per window, created at start-up in this order and kept until the program
// ends. Windows open one another through these (a file list's double-click opens HeadersForm).
#pragma once

class TForm1;
class TFormatForm;
class THeadersForm;
class TEditHeaderForm;
class TAboutBox;
class TNavDataForm;
class TBinaryHeaderDialog;
class TCheckForm;
class TGraphForm;
class TBlankForm;
class TCutForm;
class TConcatenateForm;
class TInterpolateHeaderForm;
class TConverterForm2;
class TAboutDatConvForm;
class TWriteNav3DForm;
class TPad3DForm;
class TSubset3DForm;
class TScaleAmpForm;
class THistogramForm;
class TFilterForm;
class TModifyHeadersForm;
class TReportDupSP;
class TSpectrumForm;
class TResampleForm;
class TDuplicateForm;
class TConcatenateForm2;
class TCutForm2;
class TSegyToJpegForm;
class TAsciiXYConverter;
class TUndoForm;

extern TForm1* Form1;
extern TFormatForm* FormatForm;
extern THeadersForm* HeadersForm;
extern TEditHeaderForm* EditHeaderForm;
extern TAboutBox* AboutBox;
extern TNavDataForm* NavDataForm;
extern TBinaryHeaderDialog* BinaryHeaderDialog;
extern TCheckForm* CheckForm;
extern TGraphForm* GraphForm;
extern TBlankForm* BlankForm;
extern TCutForm* CutForm;
extern TConcatenateForm* ConcatenateForm;
extern TInterpolateHeaderForm* InterpolateHeaderForm;
extern TConverterForm2* ConverterForm2;
extern TAboutDatConvForm* AboutDatConvForm;
extern TWriteNav3DForm* WriteNav3DForm;
extern TPad3DForm* Pad3DForm;
extern TSubset3DForm* Subset3DForm;
extern TScaleAmpForm* ScaleAmpForm;
extern THistogramForm* HistogramForm;
extern TFilterForm* FilterForm;
extern TModifyHeadersForm* ModifyHeadersForm;
extern TReportDupSP* ReportDupSP;
extern TSpectrumForm* SpectrumForm;
extern TResampleForm* ResampleForm;
extern TDuplicateForm* DuplicateForm;
extern TConcatenateForm2* ConcatenateForm2;
extern TCutForm2* CutForm2;
extern TSegyToJpegForm* SegyToJpegForm;
extern TAsciiXYConverter* AsciiXYConverter;
extern TUndoForm* UndoForm;  // "Undo last change..." of the main window's Edit menu
