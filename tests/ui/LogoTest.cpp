#include "BmpFile.h"
#include "FrameTest.h"
#include "LogoPainter.h"
#include "WxTestEnvironment.h"

#include <wx/image.h>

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
            const RgbImage::Rgb pixel = painted.at(x, y);
            ASSERT_EQ(image.GetRed(x, y), pixel.r) << x << "," << y;
            ASSERT_EQ(image.GetGreen(x, y), pixel.g) << x << "," << y;
            ASSERT_EQ(image.GetBlue(x, y), pixel.b) << x << "," << y;
            colours.insert({pixel.r, pixel.g, pixel.b});
        }
    }
    // A drawn picture, not a flat fill.
    EXPECT_GT(colours.size(), 100u);
}

TEST(Logo, TheBuildPlacesItBesideTheProgram) {
    SKIP_WITHOUT_DISPLAY();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(SYNTH_PROGRAM_DIR "/Logo.bmp", wxBITMAP_TYPE_BMP));
    EXPECT_EQ(image.GetSize(), wxSize(130, 110));
}

struct BadLogo {
    const char* name;
    bool present;
    std::string bytes;
};

TEST_F(FrameTest, AMissingEmptyOrCorruptLogoLeavesTheWindowCompleteWithAnEmptyPicture) {
    const BadLogo cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"corrupt", true, std::string("BM\x40\x00\x00\x00garbage that is no bitmap", 30)},
    };
    for (const BadLogo& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.present) {
            writeLogo(c.bytes);
        } else {
            removeLogo();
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
        // wx reports the failed read itself, naming the file.
        bool reported = false;
        for (const LogCapture::Record& record : WxTestEnvironment::log().records) {
            reported =
                reported || (record.level == wxLOG_Error && record.text.Contains("Logo.bmp"));
        }
        EXPECT_TRUE(reported);
        destroyFrame();
    }
}

} // namespace
