#include "WNAccessLevels.h"

#include "CJXString.h"

#include <cstring>

namespace
{
struct LevelTexts
{
    const char* inMemory;
    const char* stored;
};

const LevelTexts kManageUsersOnly = {"2,3", "2"};
const LevelTexts kRetrieveGlobalUsers = {"1,2", "3"};
const LevelTexts kNoAccess = {"1,2,3", "1,2"};

bool Is(const CJXString& level, const char* text)
{
    const unsigned int length = unsigned(std::strlen(text));
    return level.GetLength() == length && std::memcmp(level.GetBufferPtr(), text, length) == 0;
}
} // namespace

bool LSCannotLogonToLSAdmin(const CJXString& level) { return Is(level, kNoAccess.inMemory); }
bool LSCanManageUsersOnly(const CJXString& level) { return Is(level, kManageUsersOnly.inMemory); }
bool LSCanRetrieveGlobalUsers(const CJXString& level) { return Is(level, kRetrieveGlobalUsers.inMemory); }
bool LSCanManageAllFunctions(const CJXString& level) { return level.GetLength() == 0 || Is(level, " "); }

void LSSetCannotLogon(CJXString& level) { level = kNoAccess.inMemory; }
void LSSetCanManageUsersOnly(CJXString& level) { level = kManageUsersOnly.inMemory; }
void LSSetCanRetrieveGlobalUsers(CJXString& level) { level = kRetrieveGlobalUsers.inMemory; }
void LSSetCanManageAllFunctions(CJXString& level) { level.Empty(); }

void LSConvertCacheValueToDiskValue(const CJXString& inMemory, CJXString& stored)
{
    for (const LevelTexts* texts : {&kManageUsersOnly, &kRetrieveGlobalUsers, &kNoAccess})
    {
        if (Is(inMemory, texts->inMemory))
        {
            stored = texts->stored;
            return;
        }
    }
    // An unknown level must never widen into all functions.
    if (LSCanManageAllFunctions(inMemory))
        stored.Empty();
    else
        stored = kNoAccess.stored;
}

void LSConvertDiskValueToCacheValue(const CJXString& stored, CJXString& inMemory)
{
    for (const LevelTexts* texts : {&kManageUsersOnly, &kRetrieveGlobalUsers, &kNoAccess})
    {
        if (Is(stored, texts->stored))
        {
            inMemory = texts->inMemory;
            return;
        }
    }
    // An unknown stored level must never widen into all functions.
    if (stored.GetLength() == 0)
        inMemory.Empty();
    else
        inMemory = kNoAccess.inMemory;
}
