// Whole pictures saved as JPEG files: the size and colours read back, the traces drawn, the image
// names and folders, and the failures that leave no image or a partial one.
#include "tools/image/section_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "core/file_checks.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/image/section_test_support.h"
#include "tools/image/jpeg_file.h"

namespace {

// Keeps a copy of every text the export asks to draw and the point size of the last request, and
// draws nothing, so a test can check the texts in the order they were asked for.
class RecordingPainter : public SectionTextPainter {
public:
    // The picture is ignored; each call appends the text and overwrites points, so points holds
    // only the size of the most recent call.
    void DrawText(SectionPicture&, const SectionText& text, int points) override {
        texts.push_back(text);
        this->points = points;
    }
    std::vector<SectionText> texts;
    int points = 0;
};

struct Rgb {
    int r, g, b;
};
// Decoded pixels are three bytes each in rows of width pixels; for x = 5, y = 2 in a 670-wide
// picture the red byte is at (2 * 670 + 5) * 3 = 4035, and the caller must keep x and y inside the
// picture.
Rgb PixelAt(const DecodedJpeg& p, int x, int y) {
    const uint8_t* at = p.rgb.data() + (std::size_t(y) * p.width + x) * 3;
    return {at[0], at[1], at[2]};
}
// JPEG compression shifts colours, so each channel is compared within a tolerance, 40 of 255
// unless the caller widens it.
bool Near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
const Rgb kRed{255, 0, 0}, kWhiteRgb{255, 255, 255}, kBlack{0, 0, 0};

// Each case gives the input path, the output folder and the expected image path: only the last
// extension of the file name is replaced, a name that starts with a dot keeps it and gets ".jpg"
// added, a trailing slash on the folder changes nothing, and a folder that does not exist leaves
// the image beside the input.
TEST(SectionExport, ImageNames) {
    TempDir dir;
    const struct {
        std::string segy, folder, image;
    } cases[] = {
        {"/data/line1.sgy", "", "/data/line1.jpg"},
        {"/data/x.sgy/line1", "", "/data/x.sgy/line1.jpg"},  // a folder's extension stays
        {"/data/a.b.segy", "", "/data/a.b.jpg"},
        {"/data/.line", "", "/data/.line.jpg"},
        {"line1.sgy", "", "line1.jpg"},
        {"/data/line1.sgy", dir.path(), dir.path() + "/line1.jpg"},
        {"/data/line1.sgy", dir.path() + "/", dir.path() + "/line1.jpg"},
        {"/data/line1.sgy", dir.file("missing"), "/data/line1.jpg"},  // not a folder: beside
    };
    // The SEG-Y path is streamed with a failure so that the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(ImagePath(c.segy, c.folder), c.image) << c.segy;
}

TEST(SectionExport, APictureOfOneHundredTracesAtTheDefaults) {
    TempDir dir;
    const std::string path = dir.file("line1.sgy");
    // Odd traces positive, even ones negative: with every second trace drawn, no red shows.
    WriteSectionFile(path, 100, 50, 4000, [](int t, int) { return t % 2 ? 100.0f : -100.0f; });
    SectionSettings s;
    s.negativeFill = true;
    s.quality = 95;
    ScriptedInteraction ui;
    RecordingPainter painter;
    // One input file: one saved image, one closing message and a status line that is cleared at
    // the end.
    const ImageRunResult result = MakeImages({path}, s, &painter, ui);
    EXPECT_EQ(result.imagesSaved, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(ui.messages[0].text, "conversion completed");
    // The status text has two spaces after the colon.
    EXPECT_EQ(ui.statusTexts.front(), "Processing file:  line1.sgy");
    EXPECT_EQ(ui.statusTexts.back(), "");
    // The default text size is 8 points, and the last text asked for is the file name without its
    // extension.
    EXPECT_EQ(painter.points, 8);
    EXPECT_EQ(painter.texts.back().text, "line1");

    DecodedJpeg jpeg;
    ASSERT_TRUE(LoadJpeg(dir.file("line1.jpg"), jpeg));
    // At the default 1188 x 840 with 100 traces, the decimation is 2 and the spacing is 12, so the
    // width is 2 * 29 + 12 * (100 / 2 + 1) = 670, as in the geometry cases.
    EXPECT_EQ(jpeg.width, 670);
    EXPECT_EQ(jpeg.height, 840);
    // Trace groups of 12 columns from column 29; the zero line of each at +6.
    int blackGroups = 0;
    for (int group = 0; group < 51; ++group) {
        // For group 3 the zero line is at 29 + 36 + 6 = 71; column 74 lies in the positive fill
        // and column 68 in the negative one, both sampled at row 400.
        const int zero = 29 + 12 * group + 6;
        const Rgb filled = PixelAt(jpeg, zero + 3, 400);
        if (Near(filled, kBlack, 60)) ++blackGroups;
        EXPECT_FALSE(Near(PixelAt(jpeg, zero - 3, 400), kRed, 100)) << "group " << group;
    }
    // Only one group of the 51 may be unfilled: with decimation 2 the drawn traces are the odd,
    // positive ones.
    EXPECT_EQ(blackGroups, 50) << "traces 1, 3, ... 99";
    EXPECT_TRUE(Near(PixelAt(jpeg, 5, 5), kWhiteRgb)) << "the margin is white";
    // Row 830 lies below the bottom row at 819, so nothing is drawn there.
    EXPECT_TRUE(Near(PixelAt(jpeg, 29 + 6 + 5, 830), kWhiteRgb)) << "below the bottom row";
}

TEST(SectionExport, RedForNegativeAmplitudes) {
    TempDir dir;
    const std::string path = dir.file("neg.sgy");
    WriteSectionFile(path, 10, 20, 2000, [](int, int) { return -80.0f; });
    SectionSettings s;
    s.gain = 1.25;  // -80 * 1.25 = -rms: full red at the left end of each column
    s.negativeFill = true;
    s.quality = 100;
    s.width = 400;
    ScriptedInteraction ui;
    MakeImages({path}, s, nullptr, ui);
    DecodedJpeg jpeg;
    ASSERT_TRUE(LoadJpeg(dir.file("neg.jpg"), jpeg));
    // The geometry is computed with the same width, the default height and 10 traces, so the test
    // follows its margin and spacing instead of fixed columns.
    const SectionGeometry g = ComputeSectionGeometry(400, 840, 10);
    EXPECT_EQ(jpeg.width, g.width);
    // The first column group: red from its left end to its zero line.
    const int left = g.margin;
    // The green channel is streamed on failure; it stays near 0 only where the fill is red.
    EXPECT_TRUE(Near(PixelAt(jpeg, left + 2, 400), kRed)) << PixelAt(jpeg, left + 2, 400).g;
    // Right of the zero line stays white: a negative trace fills to the left only.
    EXPECT_TRUE(Near(PixelAt(jpeg, left + g.spacing / 2 + 2, 400), kWhiteRgb));
}

TEST(SectionExport, SetLengthRepeatsTheLastSampleAndTheTextsFollowTheLength) {
    TempDir dir;
    const std::string path = dir.file("short.sgy");
    // 0 then +100 from sample 40 of 50: set to 400 samples, the lower 7/8 of the picture is
    // filled by the repeated last sample.
    WriteSectionFile(path, 3, 50, 4000, [](int, int k) { return k >= 40 ? 100.0f : 0.0f; });
    SectionSettings s;
    s.setLength = true;
    // 1600 ms at 4 ms is 400 samples, eight times the 50 in the file.
    s.timeLength = 1600;  // 400 samples at 4 ms
    s.tfsFromHeader = true;
    s.width = 300;
    s.quality = 100;
    ScriptedInteraction ui;
    RecordingPainter painter;
    MakeImages({path}, s, &painter, ui);
    DecodedJpeg jpeg;
    ASSERT_TRUE(LoadJpeg(dir.file("short.jpg"), jpeg));
    const SectionGeometry g = ComputeSectionGeometry(300, 840, 3);
    const int zero = g.margin + g.spacing / 2;
    // Two rows above the bottom the drawn sample is the repeated +100, which fills black to the
    // right of the zero line.
    EXPECT_TRUE(Near(PixelAt(jpeg, zero + 3, g.bottom - 2), kBlack, 60));
    // Twenty rows below the top, the sample is still a zero one, so that column stays white.
    EXPECT_TRUE(Near(PixelAt(jpeg, zero + 3, g.top + 20), kWhiteRgb));
    bool found = false;
    for (const SectionText& t : painter.texts)
        found |= t.text.find("  TFS = 0 ms  TLS = 1596 ms  Decimation = 2") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(SectionExport, CompassWordsFromTheFirstAndLastTrace) {
    TempDir dir;
    const std::string path = dir.file("north.sgy");
    // Due north: X constant, Y growing, as 32-bit integers at bytes 73 and 77.
    WriteSectionFile(
        path,
        5,
        10,
        4000,
        [](int, int k) { return float(k); },
        [](int t, uint8_t* header) {
            // X sits at offset 72 (byte 73 counted from 1) and is the same for each trace.
            WriteInt32BE(500000, 72, header);
            // Y grows by 25 for each trace, a line heading due north, 90 degrees, which gives the
            // words S on the left and N on the right.
            WriteInt32BE(6000000 + 25 * t, 76, header);
            WriteIeeeBE(float(100 + t), 16, header);  // shot points as IEEE at byte 17
        });
    SectionSettings s;
    s.spFormat = HeaderValueFormat::IeeeFloat;
    ScriptedInteraction ui;
    RecordingPainter painter;
    MakeImages({path}, s, &painter, ui);
    std::vector<std::string> texts;
    for (const SectionText& t : painter.texts) texts.push_back(t.text);
    ASSERT_GE(texts.size(), 4u);
    // The last four texts are the bottom line, the left word, the right word and the file name, in
    // that order.
    EXPECT_EQ(texts[texts.size() - 3], "S");
    EXPECT_EQ(texts[texts.size() - 2], "N");
    // The shot points read as IEEE floats are 101 and 105, so the helper numbers the traces from 1
    // to 5.
    EXPECT_EQ(texts[texts.size() - 4],
              "First SP = 101.00      Last SP = 105.00      Decimation = 1");
}

TEST(SectionExport, RefusedSettingsReadNoFile) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSectionFile(path, 3, 10, 4000, [](int, int) { return 1.0f; });
    // Each change alone makes the settings check refuse the run: a width under 2, a height of 0, a
    // width above 65500, or a label increment of 0 while labels are drawn by default.
    for (auto change : std::vector<std::function<void(SectionSettings&)>>{
             [](SectionSettings& s) { s.width = 1; },
             [](SectionSettings& s) { s.height = 0; },
             [](SectionSettings& s) { s.width = 70000; },
             [](SectionSettings& s) { s.labelIncrement = 0; }}) {
        SectionSettings s;
        change(s);
        ScriptedInteraction ui;
        const ImageRunResult result = MakeImages({path}, s, nullptr, ui);
        EXPECT_EQ(result.imagesSaved, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        // No status text shows that the refusal comes before the first file is opened.
        EXPECT_TRUE(ui.statusTexts.empty()) << "no file was started";
        EXPECT_FALSE(FileExists(dir.file("a.jpg")));
    }
}

TEST(SectionExport, AnImageThatCannotBeWrittenIsReportedAndLeavesNothing) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSectionFile(path, 3, 10, 4000, [](int, int) { return 1.0f; });
    // A folder where the image would go: the rename fails, as on a full disk or a read-only
    // folder, and no temporary file is left.
    std::filesystem::create_directory(dir.file("a.jpg"));
    ScriptedInteraction ui;
    const ImageRunResult result = MakeImages({path}, SectionSettings{}, nullptr, ui);
    EXPECT_EQ(result.imagesSaved, 0);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    // rfind at position 0 checks only that the message begins with this prefix; the reason that
    // follows it comes from the system.
    EXPECT_EQ(ui.messages[0].text.rfind("Cannot save the image \"" + dir.file("a.jpg") + "\". ", 0),
              0u)
        << ui.messages[0].text;
    int entries = 0;
    // Counting the folder's entries shows that no temporary file was left behind by the failed
    // save.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2) << "the SEG-Y file and the folder only";

    // An image that would take the SEG-Y file's own name is refused.
    const std::string named = dir.file("b.jpg");
    WriteSectionFile(named, 3, 10, 4000, [](int, int) { return 1.0f; });
    const std::vector<uint8_t> before = ReadBytes(named);
    ScriptedInteraction second;
    MakeImages({named}, SectionSettings{}, nullptr, second);
    // The input keeps its bytes: it was neither overwritten nor removed.
    EXPECT_EQ(ReadBytes(named), before);
    ASSERT_EQ(second.messages.size(), 2u);
    EXPECT_EQ(second.messages[0].text,
              "The image of " + named + " would replace the file itself; it was not saved.");
}

// A painter that cannot draw (the command line's when Qt's module cannot be loaded) leaves that
// file's picture unsaved with its reason; the next file is still tried.
TEST(SectionExport, TextsThatCannotBeDrawnLeaveNoImage) {
    // Throws on each draw, like a painter whose drawing module cannot be loaded.
    class FailingPainter : public SectionTextPainter {
    public:
        void DrawText(SectionPicture&, const SectionText&, int) override {
            throw std::runtime_error("cannot load the module that draws the picture texts");
        }
    };
    TempDir dir;
    for (const char* name : {"a.sgy", "b.sgy"})
        WriteSectionFile(dir.file(name), 3, 10, 4000, [](int, int) { return 1.0f; });
    ScriptedInteraction ui;
    FailingPainter painter;
    const ImageRunResult result =
        MakeImages({dir.file("a.sgy"), dir.file("b.sgy")}, SectionSettings{}, &painter, ui);
    EXPECT_EQ(result.imagesSaved, 0);
    // One error for each file and one closing message, so the failure in a.sgy does not stop b.sgy
    // from being tried.
    ASSERT_EQ(ui.messages.size(), 3u);
    for (const char* name : {"a.sgy", "b.sgy"}) {
        const std::size_t k = name[0] == 'a' ? 0 : 1;
        EXPECT_EQ(ui.messages[k].kind, MessageKind::Error);
        EXPECT_EQ(ui.messages[k].text,
                  dir.file(name) + "  cannot load the module that draws the picture texts");
        // std::string(name, 1) keeps the first character, so "a.sgy" checks "a.jpg".
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(name, 1) + ".jpg")));
    }
}

TEST(SectionExport, AnExistingImageIsReplacedAndTheOutputFolderIsUsed) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("in"));
    std::filesystem::create_directory(dir.file("out"));
    const std::string path = dir.file("in/line.sgy");
    WriteSectionFile(path, 4, 10, 4000, [](int, int k) { return float(k); });
    // Three bytes that are not a JPEG: a successful load afterwards shows that the file was
    // replaced.
    WriteBytes(dir.file("out/line.jpg"), {1, 2, 3});
    SectionSettings s;
    s.outputFolder = dir.file("out");
    ScriptedInteraction ui;
    EXPECT_EQ(MakeImages({path}, s, nullptr, ui).imagesSaved, 1);
    DecodedJpeg jpeg;
    EXPECT_TRUE(LoadJpeg(dir.file("out/line.jpg"), jpeg));
    EXPECT_FALSE(FileExists(dir.file("in/line.jpg")));
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("out/line.jpg").c_str(), &info), 0);
    // umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The image gets the usual creation mode with the umask applied; with a mask of 022 that is
    // 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// An output folder that does not exist once sent the picture beside the input, and the run
// said "conversion completed".
TEST(SectionExport, AnOutputFolderThatDoesNotExistIsRefused) {
    TempDir dir;
    const std::string path = dir.file("line.sgy");
    WriteSectionFile(path, 4, 10, 4000, [](int, int k) { return float(k); });
    WriteBytes(dir.file("plain-file"), {1});
    // A missing path and a plain file are both refused in the same way.
    for (const std::string& folder : {dir.file("missing"), dir.file("plain-file")}) {
        SectionSettings s;
        s.outputFolder = folder;
        ScriptedInteraction ui;
        EXPECT_EQ(MakeImages({path}, s, nullptr, ui).imagesSaved, 0);
        // The refusal is the only message: no "conversion completed" follows it.
        EXPECT_EQ(ui.messageTexts(),
                  std::vector<std::string>{"The output folder " + folder +
                                           " does not exist (or is not a folder); no image was "
                                           "made."});
        EXPECT_FALSE(FileExists(dir.file("line.jpg")));
    }
}

TEST(SectionExport, ATraceThatCannotBeReadEndsTheDrawingAndThePartialPictureIsSaved) {
    TempDir dir;
    const std::string path = dir.file("cut.sgy");
    // Long traces, so that reading ahead holds only a few of them.
    WriteSectionFile(path, 20, 20000, 4000, [](int, int) { return 100.0f; });
    ScriptedInteraction ui;
    // The statistics pass pumps 20 times; during the drawing the file loses its second half.
    ui.onPump = [&](int pumps) {
        if (pumps == 22) {
            // 3600 header bytes plus ten whole traces: the file keeps traces 1 to 10 only.
            ASSERT_EQ(::truncate(path.c_str(), 3600 + 10 * (240 + 80000)), 0);
        }
    };
    SectionSettings s;
    s.width = 300;
    s.quality = 100;
    const ImageRunResult result = MakeImages({path}, s, nullptr, ui);
    // The partial picture still counts as saved, and the error comes before the closing message.
    EXPECT_EQ(result.imagesSaved, 1);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text.rfind(path + "  ", 0), 0u) << ui.messages[0].text;
    EXPECT_EQ(ui.messages[1].text, "conversion completed");
    DecodedJpeg jpeg;
    ASSERT_TRUE(LoadJpeg(dir.file("cut.jpg"), jpeg));
    const SectionGeometry g = ComputeSectionGeometry(300, 840, 20);
    // Traces 1 to 10 are drawn, the rest of the picture is white.
    EXPECT_TRUE(Near(PixelAt(jpeg, g.margin + g.spacing / 2 + 2, 400), kBlack, 60));
    // The column group at index 11 lies past the ten traces that could be read, so it is white.
    const int eleventh = g.margin + 11 * g.spacing + g.spacing / 2 + 2;
    EXPECT_TRUE(Near(PixelAt(jpeg, eleventh, 400), kWhiteRgb));
}

TEST(SectionExport, FilesWithoutTracesOrSamplesAreSkippedWithAMessage) {
    TempDir dir;
    const std::string empty = dir.file("empty.sgy");
    // No traces: the file check fails, and its message begins with the path.
    WriteSectionFile(empty, 0, 10, 4000, [](int, int) { return 0.0f; });
    const std::string good = dir.file("good.sgy");
    WriteSectionFile(good, 2, 10, 4000, [](int, int) { return 1.0f; });
    const std::string headersOnly = dir.file("headers.sgy");
    // Trace headers with no samples: skipped with a message that names the file.
    WriteSectionFile(headersOnly, 2, 0, 4000, [](int, int) { return 0.0f; });
    ScriptedInteraction ui;
    const ImageRunResult result =
        MakeImages({empty, headersOnly, good}, SectionSettings{}, nullptr, ui);
    EXPECT_EQ(result.imagesSaved, 1);
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text.rfind(empty, 0), 0u) << "the file check says why";
    EXPECT_NE(ui.messages[1].text.find(headersOnly), std::string::npos) << ui.messages[1].text;
    EXPECT_EQ(ui.messages[2].text, "conversion completed");
    EXPECT_FALSE(FileExists(dir.file("headers.jpg")));
}

TEST(SectionExport, AClosedWindowStopsWithoutSavingTheUnfinishedPicture) {
    TempDir dir;
    const std::string a = dir.file("a.sgy");
    const std::string b = dir.file("b.sgy");
    WriteSectionFile(a, 5, 10, 4000, [](int, int k) { return float(k); });
    WriteSectionFile(b, 5, 10, 4000, [](int, int k) { return float(k); });
    ScriptedInteraction ui;
    // The statistics pass over five traces comes first, so pump 8 falls in the drawing; b.sgy is
    // never started.
    ui.stopAfterPumps = 8;  // in the drawing of a.sgy
    const ImageRunResult result = MakeImages({a, b}, SectionSettings{}, nullptr, ui);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(FileExists(dir.file("a.jpg")));
    EXPECT_FALSE(FileExists(dir.file("b.jpg")));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The count in the message is of the images saved before the stop, none here.
    EXPECT_EQ(ui.messages[0].text,
              "Making images stopped in " + a +
                  "; no image was saved for it. 0 images were "
                  "saved before it.");
}

}  // namespace
