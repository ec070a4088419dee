// Messages to the user inside failure handlers: they never throw, out of memory included.

#include "base/memory_reserve.h"
#include "base/message_box.h"
#include "base/string_table.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace {

// A platform whose message boxes fail as they would with no memory left.
class NoMemoryPlatform final : public platform::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    platform::MessageAnswer ShowMessage(const std::u16string& text, platform::MessageKind kind,
                                        platform::MessageButtons buttons) override {
        // When failing is set, the box throws bad_alloc as if showing it needed memory; otherwise
        // the headless platform handles it and records it in Messages().
        if (failing)
            throw std::bad_alloc();
        return HeadlessPlatform::ShowMessage(text, kind, buttons);
    }
    bool failing = false;
};

class MessageBoxTest : public ::testing::Test {
protected:
    // Each test gets a platform of its own, installed by the scope below for the test's life.
    NoMemoryPlatform system{std::filesystem::temp_directory_path() / "selvage-message-box-test"};
    platform::ScopedPlatform scope{system};
};

TEST_F(MessageBoxTest, OutOfMemoryIsReportedWithTheKeptTextAndTheReserveIsTakenAgain) {
    KeepOutOfMemoryText();
    TMemoryReserve::Instance().Take();
    // Both forms must be recognised as out of memory: the bad_alloc itself, and a runtime_error
    // that only carries bad_alloc's what() text.
    ReportException(std::bad_alloc(), platform::MessageKind::Warning);
    ReportException(std::runtime_error(std::bad_alloc().what()), platform::MessageKind::Warning);
    ASSERT_EQ(system.Messages().size(), 2u);
    for (const auto& message : system.Messages())
        EXPECT_EQ(message.text, strings::LoadWide(15003));
    // After both reports the reserve must hold memory again.
    EXPECT_GT(TMemoryReserve::Instance().Size(), 0u);
    TMemoryReserve::Instance().Give();
}

TEST_F(MessageBoxTest, ABoxThatCannotBeShownBeepsSevenTimesAndNeverThrows) {
    system.failing = true;
    // Each of the four calls here fails to show its box, and none may throw.
    EXPECT_NO_THROW(ShowMessageBox("lost", platform::MessageKind::Stop));
    EXPECT_NO_THROW(ShowStringMessage(15003, platform::MessageKind::Stop));
    EXPECT_NO_THROW(ReportException(std::bad_alloc(), platform::MessageKind::Stop));
    // A question whose box cannot be shown gets the answer None.
    EXPECT_EQ(AskStringMessage(15003, platform::MessageKind::Warning,
                               platform::MessageButtons::YesNoCancel),
              platform::MessageAnswer::None);
    // Four failed boxes at seven beeps each make 28.
    EXPECT_EQ(system.Beeps(), 4 * 7);
}

} // namespace
