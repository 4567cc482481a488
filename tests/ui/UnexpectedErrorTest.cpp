#include "ui/UnexpectedError.h"

#include "tests/support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

// An exception out of an event handler ended the program ("Unhandled unknown exception") and the
// unsaved sound with it: the window's handler tells it instead, whatever its kind.
TEST(UnexpectedError, AnyExceptionIsToldInOneBox) {
    RecordingMessageSink sink;
    try {
        throw std::filesystem::filesystem_error("cannot look", std::filesystem::path("/x"),
                                                std::make_error_code(std::errc::filename_too_long));
    } catch (...) {
        UnexpectedError::tell(sink);
    }
    try {
        throw 42;
    } catch (...) {
        UnexpectedError::tell(sink);
    }
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].second, UnexpectedError::caption);
    EXPECT_NE(sink.messages[0].first.find("cannot look"), std::string::npos);
    EXPECT_NE(sink.messages[0].first.find("File name too long"), std::string::npos);
    EXPECT_NE(sink.messages[1].first.find("unknown kind"), std::string::npos);
    EXPECT_NE(sink.messages[1].first.find("The window stays open"), std::string::npos);
}

} // namespace
