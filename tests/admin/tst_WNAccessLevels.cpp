#include "WNAccessLevels.h"

#include "CJXString.h"

#include <gtest/gtest.h>

TEST(WNAccessLevels, InMemoryTests)
{
    struct Row { const char* name; const char* text; bool none; bool usersOnly; bool globalOnly; bool all; };
    const Row rows[] = {
        {"empty", "", false, false, false, true},
        {"single blank", " ", false, false, false, true},
        {"manage users only", "2,3", false, true, false, false},
        {"retrieve global users", "1,2", false, false, true, false},
        {"no access", "1,2,3", true, false, false, false},
        {"stored spelling of users only", "2", false, false, false, false},
        {"two blanks", "  ", false, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CJXString level(row.text);
        EXPECT_EQ(row.none, LSCannotLogonToLSAdmin(level));
        EXPECT_EQ(row.usersOnly, LSCanManageUsersOnly(level));
        EXPECT_EQ(row.globalOnly, LSCanRetrieveGlobalUsers(level));
        EXPECT_EQ(row.all, LSCanManageAllFunctions(level));
    }
}

TEST(WNAccessLevels, Setters)
{
    CJXString level;
    LSSetCannotLogon(level);
    EXPECT_STREQ("1,2,3", level.GetLatin1Ptr());
    LSSetCanManageUsersOnly(level);
    EXPECT_STREQ("2,3", level.GetLatin1Ptr());
    LSSetCanRetrieveGlobalUsers(level);
    EXPECT_STREQ("1,2", level.GetLatin1Ptr());
    LSSetCanManageAllFunctions(level);
    EXPECT_EQ(0u, level.GetLength());
}

TEST(WNAccessLevels, ConversionTable)
{
    struct Row { const char* name; const char* inMemory; const char* stored; };
    const Row toDisk[] = {
        {"users only", "2,3", "2"},
        {"global users", "1,2", "3"},
        {"no access", "1,2,3", "1,2"},
        {"all functions", "", ""},
        {"single blank", " ", ""},
    };
    for (const Row& row : toDisk)
    {
        SCOPED_TRACE(row.name);
        CJXString stored("previous");
        LSConvertCacheValueToDiskValue(CJXString(row.inMemory), stored);
        EXPECT_STREQ(row.stored, stored.GetLatin1Ptr());
    }
    const Row fromDisk[] = {
        {"users only", "2,3", "2"},
        {"global users", "1,2", "3"},
        {"stored 1,2 is no access", "1,2,3", "1,2"},
        {"empty", "", ""},
    };
    for (const Row& row : fromDisk)
    {
        SCOPED_TRACE(row.name);
        CJXString inMemory("previous");
        LSConvertDiskValueToCacheValue(CJXString(row.stored), inMemory);
        EXPECT_STREQ(row.inMemory, inMemory.GetLatin1Ptr());
    }
    CJXString inMemory;
    LSConvertDiskValueToCacheValue(CJXString("1,2"), inMemory);
    EXPECT_TRUE(LSCannotLogonToLSAdmin(inMemory));
}

// Texts that a column does not know: converting them must deny, never grant all functions.
TEST(WNAccessLevels, UnknownTextsFailClosed)
{
    struct Row { const char* name; const char* text; };
    const Row unknownInMemory[] = {
        {"numbers in the other order", "3,2"},
        {"one number", "1"},
        {"stored spelling of users only", "2"},
        {"garbage", "x"},
        {"two blanks", "  "},
        {"trailing blank", "2,3 "},
        {"longer list", "1,2,3,4"},
        {"non-ASCII", "\xC3\xA9"},
    };
    for (const Row& row : unknownInMemory)
    {
        SCOPED_TRACE(row.name);
        CJXString stored("previous");
        LSConvertCacheValueToDiskValue(CJXString(row.text), stored);
        EXPECT_STREQ("1,2", stored.GetLatin1Ptr());
    }
    const Row unknownStored[] = {
        {"in-memory spelling of no access", "1,2,3"},
        {"numbers in the other order", "3,2"},
        {"one number", "1"},
        {"in-memory spelling of users only", "2,3"},
        {"garbage", "x"},
        {"single blank", " "},
        {"non-ASCII", "\xC3\xA9"},
    };
    for (const Row& row : unknownStored)
    {
        SCOPED_TRACE(row.name);
        CJXString inMemory("previous");
        LSConvertDiskValueToCacheValue(CJXString(row.text), inMemory);
        EXPECT_STREQ("1,2,3", inMemory.GetLatin1Ptr());
        EXPECT_TRUE(LSCannotLogonToLSAdmin(inMemory));
    }
}
