// Each tool's field table against what reads it: the window (its controls' names, captions,
// hints, ranges and, read back through Settings(), the struct's defaults) and
// `trevmar-cli SUBCOMMAND --help` (every option with that default, no older spelling listed,
// each older spelling still taken).
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <functional>
#include <memory>

#include "tests/gui/gui_support.h"
#include "tools/3d/pad3d_form.h"
#include "tools/3d/subset3d_form.h"
#include "tools/3d/write_nav3d_form.h"
#include "tools/edit/blank_form.h"
#include "tools/edit/concatenate_form.h"
#include "tools/edit/cut_batch_form.h"
#include "tools/edit/cut_form.h"
#include "tools/edit/report_form.h"
#include "tools/expr/modify_headers_form.h"
#include "tools/headers/check_form.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/interpolate_header_form.h"
#include "tools/image/segy_to_jpeg_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/duplicate_form.h"
#include "tools/nav/write_nav2d_form.h"
#include "tools/signal/filter_form.h"
#include "tools/signal/resample_form.h"
#include "tools/signal/scale_amp_form.h"
#include "widgets/forms.h"

namespace {

// Outcome of one trevmar-cli run: its exit code and its standard output. The status stays -1
// unless it is set from a finished process.
struct CliRun {
    int status = -1;
    std::string out;
};

// Starts TREVMAR_CLI with the given arguments and waits up to 20 seconds. A run that does not
// finish fails the expectation but still returns whatever exit code and output QProcess holds.
// Standard error is not kept, so only stdout is searched by the help checks.
CliRun Cli(const QStringList& arguments) {
    QProcess process;
    process.start(TREVMAR_CLI, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

// A tool's table twice: over a default-constructed settings struct, and over the struct the
// window's fields give. Both structs live as long as the tables.
struct ToolTables {
    // Type-erased owner of the settings pair built in Tables(), so ToolTables need not name each
    // tool's settings type. The shared_ptr still destroys the object with its real type.
    std::shared_ptr<void> storage;
    ToolFields defaults, shown;
};

// Builds one tool's two tables over a single heap pair. The window's values are copied into
// `shown` before either table is built, while `defaults` stays default-constructed. Both tables
// are built with the same `given` flag, because some field functions take bool references that
// must outlive the call.
template <typename Settings, typename Table>
ToolTables Tables(const Settings& fromWindow, Table table) {
    struct Both {
        Settings defaults, shown;
        bool given = false;
    };
    auto both = std::make_shared<Both>();
    both->shown = fromWindow;
    // The first member is the shared_ptr, so `storage` takes ownership of the pair that both
    // tables point into.
    ToolTables tables{both, table(both->defaults, both->given), table(both->shown, both->given)};
    return tables;
}

// One tool under test. `window` returns the tool's global form, which may be shared with other
// cases. `tables` must be called after the window is shown, because the settings are read from its
// fields.
struct ToolCase {
    const char* command;  // the trevmar-cli subcommand
    const char* topic;    // its help page
    std::function<QDialog*()> window;
    std::function<ToolTables()> tables;  // read while the window shows
};

// The list has one entry per subcommand. Several entries share a window (ScaleAmpForm serves clip,
// scale and agc) or a help topic (headeredit, scaleclip). The CLI name and the page name often
// differ, as with write-nav2d and coordinatewriter.
std::vector<ToolCase> Cases() {
    return {
        {"cut3d",
         "cut3d",
         [] { return Subset3DForm; },
         [] {
             return Tables(Subset3DForm->Settings(),
                           [](Subset3DSettings& s, bool&) { return Subset3DFields(s); });
         }},
        {"pad3d",
         "pad3d",
         [] { return Pad3DForm; },
         [] {
             return Tables(Pad3DForm->Settings(),
                           [](Pad3DSettings& s, bool&) { return Pad3DFields(s); });
         }},
        {"write-nav3d",
         "writenav3d",
         [] { return WriteNav3DForm; },
         [] {
             return Tables(WriteNav3DForm->Settings(),
                           [](WriteNav3DSettings& s, bool&) { return WriteNav3DFields(s); });
         }},
        {"filter",
         "filter",
         [] { return FilterForm; },
         [] {
             return Tables(FilterForm->Parameters(),
                           [](FilterParameters& p, bool&) { return FilterFields(p); });
         }},
        {"cut-batch",
         "cut2dbatch",
         [] { return CutForm2; },
         [] {
             return Tables(CutForm2->Settings(),
                           [](CutBatchSettings& s, bool&) { return CutBatchFields(s); });
         }},
        {"cut",
         "cut2d",
         [] { return CutForm; },
         [] {
             // CutFields takes two bool references, and both are bound to the one shared flag.
             return Tables(CutForm->Settings(), [](CutSettings& s, bool& given) {
                 return CutFields(s, given, given);
             });
         }},
        {"null",
         "nulltraces",
         [] { return BlankForm; },
         [] {
             return Tables(BlankForm->Settings(), [](NullSettings& s, bool& given) {
                 return NullFields(s, given, given);
             });
         }},
        {"jpeg",
         "segy2jpeg",
         [] { return SegyToJpegForm; },
         [] {
             return Tables(SegyToJpegForm->Settings(),
                           [](SectionSettings& s, bool&) { return SectionFields(s); });
         }},
        {"write-nav2d",
         "coordinatewriter",
         [] { return FormatForm; },
         [] {
             return Tables(FormatForm->Settings(),
                           [](WriteNav2DSettings& s, bool&) { return WriteNav2DFields(s); });
         }},
        {"duplicates",
         "duplicates",
         [] { return DuplicateForm; },
         [] {
             return Tables(DuplicateForm->Settings(),
                           [](DuplicateSettings& s, bool&) { return DuplicateFields(s); });
         }},
        {"convert",
         "datumconverter",
         [] { return ConverterForm2; },
         [] {
             // Settings() here is dereferenced, so the struct it points to is copied into `shown`
             // by Tables().
             return Tables(*ConverterForm2->Settings(), [](HeaderConversionSettings& s, bool&) {
                 return ConversionFields(s);
             });
         }},
        {"graph",
         "headeredit",
         [] { return GraphForm; },
         [] {
             return Tables(GraphForm->Settings(),
                           [](GraphSettings& s, bool&) { return GraphFields(s); });
         }},
        {"interpolate",
         "headeredit",
         [] { return InterpolateHeaderForm; },
         [] {
             return Tables(InterpolateHeaderForm->Settings(), [](HeaderInterpolation& s, bool&) {
                 return InterpolationFields(s);
             });
         }},
        {"concat",
         "concatenate",
         [] { return ConcatenateForm; },
         [] {
             return Tables(ConcatenateForm->Settings(),
                           [](ConcatenateSettings& s, bool&) { return ConcatenateFields(s); });
         }},
        {"clip",
         "scaleclip",
         [] { return ScaleAmpForm; },
         [] {
             // The clip, scale and agc cases each read only their own part of the shared scale
             // window.
             return Tables(ScaleAmpForm->ClipSettingsShown(),
                           [](ClipSettings& s, bool& given) { return ClipFields(s, given); });
         }},
        {"scale",
         "scaleclip",
         [] { return ScaleAmpForm; },
         [] {
             return Tables(ScaleAmpForm->ScaleSettingsShown(),
                           [](ScaleSettings& s, bool&) { return ScaleFields(s); });
         }},
        {"agc",
         "scaleclip",
         [] { return ScaleAmpForm; },
         [] {
             return Tables(ScaleAmpForm->AgcSettingsShown(),
                           [](AgcSettings& s, bool&) { return AgcFields(s); });
         }},
        {"resample",
         "resample",
         [] { return ResampleForm; },
         [] {
             return Tables(ResampleForm->Settings(),
                           [](ResampleSettings& s, bool&) { return ResampleFields(s); });
         }},
        {"recalculate",
         "reformat",
         [] { return ModifyHeadersForm; },
         [] {
             return Tables(ModifyHeadersForm->Settings(),
                           [](RecalcSettings& s, bool&) { return RecalcFields(s); });
         }},
        {"validate",
         "validate",
         [] { return CheckForm; },
         [] {
             // The window has the repairs as menu items, not as fields.
             return Tables(ValidationRepairs(),
                           [](ValidationRepairs& r, bool&) { return ValidationFields(r); });
         }},
        {"report",
         "headerrep",
         [] { return ReportDupSP; },
         [] {
             // The report tool's table is built over its column choice, not over a settings
             // struct.
             return Tables(ReportDupSP->Columns(),
                           [](ReportColumns& c, bool&) { return ReportFields(c); });
         }},
    };
}

// Searches every QLabel under the window and returns the text of the first one whose buddy is the
// control. It returns an empty string when no label names the control as buddy.
QString CaptionOf(QWidget* window, QWidget* control) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text();
    return QString();
}

class FieldTableTest : public GuiTest {};

// Each window is shown and pending events are processed before the fields are read. The values
// compared are the ones a window holds once it is on screen.
TEST_F(FieldTableTest, WindowsShowTheTablesDefaultsUnderTheirNamesCaptionsAndRanges) {
    for (const ToolCase& tool : Cases()) {
        SCOPED_TRACE(tool.command);
        QDialog* window = tool.window();
        window->show();
        QApplication::processEvents();
        const ToolTables tables = tool.tables();
        // Both tables come from the same field function, so their sizes must match before they are
        // compared index by index.
        ASSERT_EQ(tables.defaults.size(), tables.shown.size());
        for (std::size_t i = 0; i < tables.defaults.size(); ++i) {
            const ToolField& field = tables.defaults[i];
            SCOPED_TRACE(field.option);
            // What the window reads back is the struct's default.
            EXPECT_EQ(tables.shown[i].valueText(), field.valueText());
            // A field with an empty control name has no widget, so only its value is compared.
            if (field.control.empty()) continue;
            // findChild matches objectName and searches recursively, so controls inside pages and
            // group boxes are found.
            auto* control = window->findChild<QWidget*>(QString::fromStdString(field.control));
            ASSERT_NE(control, nullptr) << field.control;
            EXPECT_EQ(control->toolTip().toStdString(), field.hint);
            const QString caption = CaptionOf(window, control);
            // A caption is compared only when some label has this control as its buddy. Check
            // boxes carry their caption in their own text, which is checked below.
            if (!caption.isEmpty()) {
                EXPECT_EQ(caption.toStdString(), field.caption);
            }
            // Exactly one branch applies per control. Spin boxes are checked for range, check
            // boxes for caption and state, and combo boxes for item list. Other widget kinds get
            // no further check.
            if (auto* box = qobject_cast<QSpinBox*>(control)) {
                EXPECT_EQ(box->minimum(), field.minimum);
                EXPECT_EQ(box->maximum(), field.maximum);
            } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
                EXPECT_EQ(real->minimum(), field.minimum);
                EXPECT_EQ(real->maximum(), field.maximum);
            } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
                EXPECT_EQ(check->text().toStdString(), field.caption);
                // `flag` is dereferenced, so every field shown as a check box must carry a flag
                // pointer.
                EXPECT_EQ(check->isChecked(), *field.flag);
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                // The combo must list exactly the table's formats, in the same order, each as
                // formatText renders it.
                ASSERT_EQ(std::size_t(combo->count()), field.formats.size());
                for (int k = 0; k < combo->count(); ++k)
                    EXPECT_EQ(combo->itemText(k).toStdString(),
                              field.formatText(field.formats[std::size_t(k)]));
            }
        }
        // The window is hidden again so the next case, which may use the same form, shows it
        // afresh.
        window->hide();
    }
}

// For each tool, the help output is checked against the default table: every option is present
// with its default, and every alias is unlisted but still accepted. The window is shown only while
// the tables are read.
TEST_F(FieldTableTest, CommandHelpListsEveryFieldWithTheWindowsDefault) {
    for (const ToolCase& tool : Cases()) {
        SCOPED_TRACE(tool.command);
        const CliRun help = Cli({tool.command, "--help"});
        ASSERT_EQ(help.status, 0);
        tool.window()->show();
        const ToolTables tables = tool.tables();
        tool.window()->hide();
        for (const ToolField& field : tables.defaults) {
            SCOPED_TRACE(field.option);
            // The leading two spaces and the trailing space anchor the whole option name. For
            // example, "  --in " does not match the line for "--inline", so a prefix cannot pass
            // for another option.
            const std::size_t at = help.out.find("  --" + field.option + " ");
            ASSERT_NE(at, std::string::npos) << help.out;
            // The option's entry runs to the next option; its default is the struct's.
            const std::size_t next = help.out.find("\n  --", at + 1);
            const std::string entry = help.out.substr(at, next - at);
            // `commandDefault` overrides the value text when the CLI spells the default
            // differently from the window.
            const std::string shown =
                field.commandDefault.empty() ? field.valueText() : field.commandDefault;
            // A switch is off unless given, and says no default: one that turns a setting off
            // finds it on.
            if (field.kind != ToolField::Kind::Switch) {
                EXPECT_NE(entry.find("(default " + shown + ")"), std::string::npos) << entry;
            } else {
                // A switch prints no default, so only its table value is checked: "on" for a
                // negated switch and "off" for any other.
                EXPECT_EQ(shown, field.negated ? "on" : "off");
            }
            for (const std::string& alias : field.aliases) {
                // The alias must not appear anywhere in the help, in any context, followed by a
                // space.
                EXPECT_EQ(help.out.find("--" + alias + " "), std::string::npos) << alias;
                // Still taken: options before --help are read, an unknown one is refused.
                const CliRun taken =
                    Cli({tool.command, QString::fromStdString("--" + alias), "2", "--help"});
                EXPECT_EQ(taken.status, 0) << alias;
            }
        }
    }
}

TEST_F(FieldTableTest, HelpPagesListEveryFieldAsTheTableDescribesIt) {
    // The pages beside the program, where the build wrote the lists.
    const QString folder = QFileInfo(TREVMAR_CLI).absolutePath() + "/help/html/";
    for (const ToolCase& tool : Cases()) {
        SCOPED_TRACE(tool.topic);
        QFile file(folder + tool.topic + ".htm");
        // A missing page stops the whole test, not just this tool.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string page = file.readAll().toStdString();
        tool.window()->show();
        const ToolTables tables = tool.tables();
        tool.window()->hide();
        // Each line FieldListLines gives must appear exactly as a whole list item. Any difference
        // in wording or markup fails the check.
        for (const std::string& line : FieldListLines(tables.defaults))
            EXPECT_NE(page.find("<li>" + line + "</li>"), std::string::npos) << line;
    }
}

// The field's maximum and LastTraceHeaderBytePosition must agree on the last byte a word can start
// at in the 240-byte trace header. A 4-byte word starting at 237 covers bytes 237 to 240, and a
// 2-byte word starting at 239 covers bytes 239 to 240.
TEST_F(FieldTableTest, TheByteRangeOfAWordComesFromItsFormats) {
    const struct {
        HeaderValueFormats formats;
        int last;
    } cases[] = {
        {LineNumberFormats(), 239},  // an int16 line number may start at 239
        {CoordinateFormats(), 237},  // every coordinate format is 4 bytes
        {Int16Format(), 239},
        {AllHeaderValueFormats(), 239},
    };
    for (const auto& c : cases) {
        // BytePositionField takes the position by reference, so it needs a variable. Its caption
        // and hint are left empty because only the maximum is checked.
        int32_t byte = 1;
        EXPECT_EQ(BytePositionField("b", byte, c.formats, "", "").maximum, c.last);
        EXPECT_EQ(LastTraceHeaderBytePosition(c.formats), c.last);
    }
}

}  // namespace
