// A hostile web-address answer on the redirector's road: the input after its first byte is the
// answer's details behind the response part, read as a 461 response; a complete answer's web base
// and project id are converted with one of a few valid links (picked by the first byte), as the
// redirector does.
#include "CJXHyperlink.h"
#include "CJXReqBuffer.h"
#include "CJXRequestGen.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
const char* const kLinks[] = {
    "jxstudio://srv:8080//Proj/dfct?recordID=12",
    "jxstudio://bob:s%40cret@srv:1//p/rdmt?RecordID=5&VER=2",
    "jxstudio://srv:1//p/tskb?groupBy=4&entityType=1718578276&recursive=1&entityID=3&ownerID=9",
    "jxstudio://srv:1//p/rprt?name=r&run=&recordID=2",
    "jxstudio://srv:1//p/user?username=u&recordID=8",
    "jxstudio://srv:1//My%20Project/home",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CJXReqBuffer buffer(1, 461, 0x401);
    buffer += static_cast<int>(-1);
    buffer += static_cast<unsigned char>(0);
    buffer += static_cast<int>(-1);
    buffer += CJXString("");
    if (size > 1)
        buffer.AddDetail(data + 1, static_cast<unsigned int>(size - 1));
    bool complete = false;
    std::unique_ptr<CJXRequest> message(CJXRequest::ConstructRequestFromBuffer(buffer, complete));
    auto* answer = dynamic_cast<CJXRequestGetCGIURLResp*>(message.get());
    if (answer == nullptr || !complete)
        return 0;
    const CJXString link(kLinks[data[0] % (sizeof kLinks / sizeof kLinks[0])]);
    CJXString address;
    CJXString error;
    CJXHyperlink::ConvertJXStudioToHTTP(link, answer->GetWebBaseAddress(), address, error, answer->GetProjectId());
    return 0;
}
