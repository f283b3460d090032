/*
 * Checks the text headerMessage returns for each header result: none for Ok, and a newline-ended
 * line for each failure.
 */
#include <gtest/gtest.h>

#include "core/container/container_header.hpp"

namespace zarrow {

TEST(HeaderMessages, AreTheTextsTheUserSees)
{
    EXPECT_EQ(headerMessage(HeaderResult::Ok), nullptr);
    EXPECT_STREQ(headerMessage(HeaderResult::BadFormat), "Bad file format\n");
    EXPECT_STREQ(headerMessage(HeaderResult::UnsupportedVersion), "File is of unsupported version\n");
}

} // namespace zarrow
