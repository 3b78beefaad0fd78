// Administration records and lists read from arbitrary bytes, then written and read once more.
#include "CJXReqBuffer.h"
#include "JXFuzzReadWriteRead.h"
#include "WNSingleSignOn.h"
#include "WNUser.h"
#include "WNUserGroups.h"
#include "WNUserLists.h"

#include <cstddef>
#include <cstdint>

using JXFuzz::ReadWriteRead;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CJXReqBuffer input;
    for (size_t i = 1; i < size; ++i)
        input += static_cast<unsigned char>(data[i]);
    input.SetCursor(CJXReqBuffer::kHeaderSize);

    switch (data[0] % 6)
    {
    case 0:
        ReadWriteRead<CWNUserList>(
            input, [](CWNUserList& list, CJXReqBuffer& buffer) { list.ReadFromReqBuffer(buffer); },
            [](const CWNUserList& list, CJXReqBuffer& buffer) { list.WriteToReqBuffer(buffer); });
        break;
    case 1:
        ReadWriteRead<CWNUserList>(
            input, [](CWNUserList& list, CJXReqBuffer& buffer) { list.ReadFilteredBaseListFromReqBuffer(buffer); },
            [](const CWNUserList& list, CJXReqBuffer& buffer) { list.WriteToReqBuffer(buffer); });
        break;
    case 2:
        ReadWriteRead<CWNUser>(
            input, [](CWNUser& user, CJXReqBuffer& buffer) { user.ReadLimitedFromReqBuffer(buffer); },
            [](const CWNUser& user, CJXReqBuffer& buffer) { user.WriteLimitedToReqBuffer(buffer); });
        break;
    case 3:
        ReadWriteRead<CUserBaseList>(
            input, [](CUserBaseList& list, CJXReqBuffer& buffer) { list.ReadFromReqBuffer(buffer); },
            [](const CUserBaseList& list, CJXReqBuffer& buffer) { list.WriteToReqBuffer(buffer); });
        break;
    case 4:
        ReadWriteRead<CClientAuthData>(
            input, [](CClientAuthData& auth, CJXReqBuffer& buffer) { auth.ReadFromReqBuffer(buffer); },
            [](const CClientAuthData& auth, CJXReqBuffer& buffer) { auth.WriteToReqBuffer(buffer); });
        break;
    default:
        ReadWriteRead<CUserGroupAssociations>(
            input, [](CUserGroupAssociations& groups, CJXReqBuffer& buffer) { groups.ReadFromReqBuffer(buffer); },
            [](const CUserGroupAssociations& groups, CJXReqBuffer& buffer) { groups.WriteToReqBuffer(buffer); });
        break;
    }
    return 0;
}
