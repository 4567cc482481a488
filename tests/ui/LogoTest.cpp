#include "tests/ui/FrameTest.h"
#include "tests/ui/WxTestEnvironment.h"
#include "tools/logo/BmpFile.h"
#include "tools/logo/IconPainter.h"
#include "tools/logo/LogoPainter.h"
#include "tools/logo/PngFile.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

TEST(Logo, WritesA130By110BitmapThatReadsBackPixelForPixel) {
    // The picture is read back through the toolkit's BMP reader, which comes up with the display.
    SKIP_WITHOUT_DISPLAY();
    const RgbImage painted = LogoPainter::paint();
    ASSERT_EQ(painted.width(), 130);
    ASSERT_EQ(painted.height(), 110);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("logo-test-" + std::to_string(getpid()) + ".bmp"))
                                 .string();
    ASSERT_TRUE(BmpFile::write(path, painted));

    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_BMP));
    std::filesystem::remove(path);
    ASSERT_EQ(image.GetWidth(), 130);
    ASSERT_EQ(image.GetHeight(), 110);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < 110; ++y) {
        for (int x = 0; x < 130; ++x) {
            const Rgb pixel = painted.at(x, y);
            ASSERT_EQ(image.GetRed(x, y), pixel.r) << x << "," << y;
            ASSERT_EQ(image.GetGreen(x, y), pixel.g) << x << "," << y;
            ASSERT_EQ(image.GetBlue(x, y), pixel.b) << x << "," << y;
            colours.insert({pixel.r, pixel.g, pixel.b});
        }
    }
    // A drawn picture, not a flat fill.
    EXPECT_GT(colours.size(), 100u);
}

// Icons, written as PNG and read back through the toolkit's PNG reader (libpng, which also
// checks every chunk's CRC): square, exactly the pixels painted, transparent where the logo's
// panel is not (the bands above and below, the rounded corners) and opaque inside it.
TEST(Logo, IconsAreSquarePngFilesThatReadBackPixelForPixelWithTheirTransparency) {
    SKIP_WITHOUT_DISPLAY();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    for (const int size : {1, 16, 22, 48, 128, IconPainter::largest}) {
        SCOPED_TRACE(size);
        const RgbaImage painted = IconPainter::paint(size);
        ASSERT_EQ(painted.width(), size);
        ASSERT_EQ(painted.height(), size);
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("icon-test-" + std::to_string(getpid()) + ".png"))
                                     .string();
        ASSERT_TRUE(PngFile::write(path, painted));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
        std::filesystem::remove(path);
        ASSERT_EQ(image.GetSize(), wxSize(size, size));
        ASSERT_TRUE(image.HasAlpha());
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgba pixel = painted.at(x, y);
                ASSERT_EQ(image.GetAlpha(x, y), pixel.a) << x << "," << y;
                if (pixel.a == 0) continue;
                ASSERT_EQ(image.GetRed(x, y), pixel.r) << x << "," << y;
                ASSERT_EQ(image.GetGreen(x, y), pixel.g) << x << "," << y;
                ASSERT_EQ(image.GetBlue(x, y), pixel.b) << x << "," << y;
                colours.insert({pixel.r, pixel.g, pixel.b});
            }
        }
        if (size < 16) continue;
        // The logo is wider than high: fitted to the width, it leaves bands of transparency.
        for (int x = 0; x < size; ++x) {
            EXPECT_EQ(painted.at(x, 0).a, 0) << x;
            EXPECT_EQ(painted.at(x, size - 1).a, 0) << x;
        }
        EXPECT_EQ(painted.at(size / 2, size / 2).a, 255);
        EXPECT_EQ(painted.at(0, size / 2).a, 255) << "the panel reaches the left edge";
        // The rounded corner of the panel: transparent at the very corner of the picture.
        const int pictureTop = static_cast<int>((size - size * 110.0 / 130.0) / 2.0 + 1.0);
        EXPECT_LT(painted.at(0, pictureTop).a, 255);
        EXPECT_GT(colours.size(), 20u) << "a drawn picture, not a flat fill";
    }
}

TEST(Logo, IconSizesBeyondTheLogoOrBelowOnePixelAreRefused) {
    for (const int size : {0, -1, IconPainter::largest + 1})
        EXPECT_THROW(IconPainter::paint(size), std::invalid_argument) << size;
}

TEST(Logo, TheBuildPlacesItBesideTheProgram) {
    SKIP_WITHOUT_DISPLAY();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(SYNTH_PROGRAM_DIR "/Logo.bmp", wxBITMAP_TYPE_BMP));
    EXPECT_EQ(image.GetSize(), wxSize(130, 110));
}

enum class LogoKind { missing, file, fifo, folder };

struct BadLogo {
    const char* name;
    LogoKind kind;
    std::string bytes;
};

// The text of the error wx logged naming the logo, or empty.
wxString logoError() {
    for (const LogCapture::Record& record : WxTestEnvironment::log().records) {
        if (record.level == wxLOG_Error && record.text.Contains("Logo.bmp")) return record.text;
    }
    return {};
}

TEST_F(FrameTest, AMissingEmptyOrCorruptLogoLeavesTheWindowCompleteWithAnEmptyPicture) {
    // A FIFO used to block the program in open() before any window showed.
    const BadLogo cases[] = {
        {"missing", LogoKind::missing, ""},
        {"empty", LogoKind::file, ""},
        {"corrupt", LogoKind::file, std::string("BM\x40\x00\x00\x00garbage that is no bitmap", 30)},
        {"fifo", LogoKind::fifo, ""},
        {"folder", LogoKind::folder, ""},
    };
    wxString corruptReport;
    for (const BadLogo& c : cases) {
        SCOPED_TRACE(c.name);
        removeLogo();
        switch (c.kind) {
        case LogoKind::missing:
            break;
        case LogoKind::file:
            writeLogo(c.bytes);
            break;
        case LogoKind::fifo:
            ASSERT_EQ(mkfifo("Logo.bmp", 0600), 0);
            break;
        case LogoKind::folder:
            ASSERT_TRUE(std::filesystem::create_directory("Logo.bmp"));
            break;
        }
        WxTestEnvironment::log().records.clear();

        makeFrame();

        ASSERT_NE(frame->logoPicture(), nullptr);
        EXPECT_FALSE(frame->logoPicture()->GetBitmap().IsOk());
        EXPECT_EQ(frame->GetChildren().GetCount(), 72u);
        for (std::size_t row = 0; row < 34; ++row)
            ASSERT_NE(frame->sliderAt(row), nullptr);
        EXPECT_NE(frame->outputDeviceList(), nullptr);
        EXPECT_NE(frame->signalObjects().envelope(), nullptr);
        EXPECT_TRUE(sink.messages.empty()) << "no message of our own";
        // wx reports the failed read itself, naming the file; what is no file at all is
        // reported in the same words as a file that is no picture.
        const wxString report = logoError();
        EXPECT_FALSE(report.empty());
        if (c.name == std::string("corrupt")) corruptReport = report;
        if (c.kind == LogoKind::fifo || c.kind == LogoKind::folder) {
            EXPECT_EQ(report, corruptReport);
        }
        destroyFrame();
    }
}

} // namespace
