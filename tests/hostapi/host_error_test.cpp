/*
 * Checks how host and suite result codes become exceptions. CheckHostError gives nothing for 0,
 * XCancel, std::bad_alloc, or an XPlugInError that carries both a system code and the original
 * host code. XPlugInError::SystemCodeFor maps host codes through a fixed table. CheckSuiteError
 * throws suites exceptions whose what() text depends on the four-character code.
 */
#include "hostapi/plugin_error.h"
#include "hostapi/suite_error.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckHostError, MapsCancelMemoryAndOtherCodes) {
    EXPECT_NO_THROW(CheckHostError(0));
    try {
        CheckHostError(-128);
        FAIL();
    } catch (const XCancel& cancel) {
        // The cancel carries a system code too, taken from the same mapping as the table below.
        EXPECT_EQ(cancel.Code(), 1223u);
    }
    EXPECT_THROW(CheckHostError(-108), std::bad_alloc);
    try {
        CheckHostError(-43);
        FAIL();
    } catch (const XPlugInError& error) {
        EXPECT_EQ(error.Code(), 2u);
        // HostCode keeps the value passed in, while Code gives the mapped system code.
        EXPECT_EQ(error.HostCode(), -43);
    }
}

TEST(XPlugInError, SystemCodeTable) {
    const std::pair<int16_t, uint32_t> table[] = {
        {-128, 1223}, {-19, 30},  {-20, 29},   {-23, 110}, {-34, 39}, {-36, 1117},
        {-43, 2},     {-46, 108}, {-45, 6009}, {-50, 87},  {-108, 8}, {-109, 6},
    };
    for (const auto& [hostCode, systemCode] : table)
        EXPECT_EQ(XPlugInError::SystemCodeFor(hostCode), systemCode) << hostCode;
    // A code the table does not list is kept as it is.
    EXPECT_EQ(XPlugInError(-30901).Code(), uint32_t(int32_t(-30901)));
}

TEST(CheckSuiteError, ExceptionsAndTexts) {
    EXPECT_NO_THROW(CheckSuiteError(0));
    EXPECT_THROW(CheckSuiteError(-148), suites::bad_alloc);
    EXPECT_THROW(CheckSuiteError(int32_t(0x53544F50)), suites::user_canceled); // 'STOP'
    EXPECT_THROW(CheckSuiteError(int32_t(0x73746F70)), suites::user_canceled); // 'stop'
    const std::pair<const char*, const char*> texts[] = {
        {"!IMP", "Suite is unimplemented"}, {"BkRg", "Block size out of range"},
        {"Parm", "Bad parameter"},          {"fbar", "Logic error"},
        {"intr", "Operation interrupted"},  {"xyzw", "Unknown suite error"},
    };
    for (const auto& [code, text] : texts) {
        // Packs the four characters with the first in the top byte, so "Parm" puts 'P' in bits 24
        // to 31.
        const int32_t value =
            int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                    uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]));
        try {
            CheckSuiteError(value);
            FAIL() << code;
        } catch (const suites::generic_exception& error) {
            // A code outside the listed ones, such as "xyzw", still throws and reads "Unknown
            // suite error".
            EXPECT_STREQ(error.what(), text);
        }
    }
}

} // namespace
