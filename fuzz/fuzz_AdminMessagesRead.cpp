// Administrative messages and the administration records they carry, read from arbitrary bytes in
// either string encoding, written back and read once more.
//
// Byte 0: bit 0 the UTF-8 header flag, bit 1 a response rather than a request.
// Byte 1: what to read: one of the administrative message types, or one of the records below.
// The rest: the details behind the header.
#include "CJXReqBuffer.h"
#include "CJXRequest.h"
#include "CJXRequestAdmin.h"
#include "CServerDbLocation.h"
#include "JXFuzzReadWriteRead.h"
#include "WNDbProjects.h"
#include "WNOptions.h"
#include "WNPasswordRules.h"
#include "WNServerObjects.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace
{
using JXFuzz::Check;
using JXFuzz::ReadWriteRead;

// Every type of the administrative catalogue.
const unsigned short kAdminTypes[] = {
    72,  73,  77,  80,  81,  82,  83,  84,  85,  86,  87,  90,  98,  144, 145, 146, 147, 148, 150, 211, 212, 217,
    219, 261, 287, 288, 289, 290, 291, 296, 297, 298, 299, 300, 301, 302, 303, 304, 313, 314, 315, 316, 318, 319,
    320, 321, 322, 323, 324, 325, 326, 328, 329, 330, 331, 332, 333, 334, 350, 351, 353, 373, 704, 705,
};
constexpr size_t kAdminTypeCount = std::size(kAdminTypes);
constexpr size_t kRecordKinds = 12;

std::unique_ptr<CJXReqBuffer> Written(CJXRequest& message)
{
    CJXReqBuffer* buffer = nullptr;
    message.ConvertRequestToBuffer(&buffer, true);
    Check(buffer != nullptr);
    return std::unique_ptr<CJXReqBuffer>(buffer);
}

// Read through the factory, written, read into a fresh object and written again: the same bytes.
void Message(CJXReqBuffer& input, unsigned short type, bool response)
{
    CJXAdminRequestFactory factory;
    std::unique_ptr<CJXRequest> first(factory.CreateRequestObject(type, response));
    if (!first)
        return; // a response the framework reads as a plain one
    first->ConvertBufferToRequest(input);
    std::unique_ptr<CJXReqBuffer> echo = Written(*first);

    std::unique_ptr<CJXRequest> second(factory.CreateRequestObject(type, response));
    Check(second != nullptr);
    echo->SetCursor(CJXReqBuffer::kHeaderSize);
    second->ConvertBufferToRequest(*echo);
    Check(second->GetRequestType() == type && second->IsResponse() == response);
    std::unique_ptr<CJXReqBuffer> again = Written(*second);
    Check(JXFuzz::SameBytes(*echo, *again));
}

template <typename Record>
void ReadMembers(CJXReqBuffer& input)
{
    ReadWriteRead<Record>(
        input, [](Record& record, CJXReqBuffer& buffer) { record.ReadMembersFromReqBuffer(buffer); },
        [](const Record& record, CJXReqBuffer& buffer) { record.WriteMembersToReqBuffer(buffer); }, true);
}

template <typename List>
void ReadList(CJXReqBuffer& input)
{
    ReadWriteRead<List>(
        input, [](List& list, CJXReqBuffer& buffer) { list.ReadFromReqBuffer(buffer); },
        [](const List& list, CJXReqBuffer& buffer) { list.WriteToReqBuffer(buffer); }, true);
}

void ReadRecord(CJXReqBuffer& input, size_t kind)
{
    switch (kind)
    {
    case 0: ReadMembers<CJXServerUser>(input); break;
    case 1: ReadList<CJXServerUserList>(input); break;
    case 2: ReadMembers<CJXLogMessage>(input); break;
    case 3: ReadList<CJXLogMessageList>(input); break;
    case 4: ReadMembers<CServerDbOptions>(input); break;
    case 5:
        ReadWriteRead<CFreqAccessedServDbOpts>(
            input, [](CFreqAccessedServDbOpts& options, CJXReqBuffer& buffer) { options.ReadMembersFromReqBuff(buffer); },
            [](const CFreqAccessedServDbOpts& options, CJXReqBuffer& buffer) { options.WriteMembersToReqBuff(buffer); },
            true);
        break;
    case 6: ReadMembers<CServerDbLocation>(input); break;
    case 7: ReadMembers<CJXPasswordOptions>(input); break;
    case 8: ReadMembers<CJXDbProject>(input); break;
    case 9: ReadList<CJXDbProjectList>(input); break;
    case 10: ReadMembers<CJXDbRDBMSConnection>(input); break;
    default: ReadList<CJXDbRDBMSConnectionList>(input); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const bool utf8 = (data[0] & 0x1) != 0;
    const bool response = (data[0] & 0x2) != 0;
    const size_t target = data[1] % (kAdminTypeCount + kRecordKinds);
    const unsigned short type = target < kAdminTypeCount ? kAdminTypes[target] : 0;

    CJXReqBuffer input(1, type, (utf8 ? CJXReqBuffer::kFlagUTF8 : 0u) | (response ? CJXReqBuffer::kFlagResponse : 0u));
    input.SetCursor(CJXReqBuffer::kHeaderSize);
    input.AddDetail(data + 2, static_cast<unsigned int>(size - 2));
    input.SetCursor(CJXReqBuffer::kHeaderSize);
    Check(input.IsUTF8Encoded() == utf8);

    if (target < kAdminTypeCount)
        Message(input, type, response);
    else
        ReadRecord(input, target - kAdminTypeCount);
    return 0;
}
