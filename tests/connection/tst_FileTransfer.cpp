#include "CJXFile.h"
#include "CJXReqBuffer.h"
#include "CJXRequestFactory.h"
#include "CJXRequestFile.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "CJXSocketInd.h"
#include "JXOfflineSocket.h"
#include "JXScratchFile.h"
#include "JXStandinServer.h"
#include "JXTestStrings.h"
#include "WNCompression.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

using JXTest::Bytes;
using JXTest::U8;

namespace
{
using Stream = std::string;

constexpr unsigned short kFileType = 3001;
// Bundles have no type of their own in the catalogue; a program's factory names them.
constexpr unsigned short kBundleType = 3003;
constexpr unsigned int kChunk = 131072;

// File-transfer messages of a type of this test's own.
class FileTypeFactory : public CJXRequestFactory
{
public:
    CJXRequest* CreateRequestObject(unsigned short type, bool response) override
    {
        if (type == kBundleType)
        {
            if (response)
                return new CJXRequestBundledRequestResponse(kBundleType);
            return new CJXRequestBundledRequest(kBundleType);
        }
        if (type != kFileType)
            return nullptr;
        if (response)
            return new CJXRequestFileTransferResponse(kFileType);
        return new CJXRequestFileTransfer(kFileType);
    }
};

void RegisterFactoryOnce()
{
    static const bool registered = [] {
        CJXRequestFactoryManager::instance()->RegisterFactory(new FileTypeFactory);
        return true;
    }();
    (void)registered;
}

// A socket over byte strings: what it sends is collected, what it receives is fed by the test.
class PipeSocket : public JXConnectionTest::OfflineSocket
{
public:
    PipeSocket() { SetSocketFlagBits(kFlagConnectSeen, true); }

    int Receive(void* data, unsigned int n, int flags, unsigned int) override
    {
        return static_cast<int>(TakeBytes(incoming.data(), incoming.size(), position, data, n, flags));
    }
    int Send(const void* data, unsigned int n, int) override
    {
        sent.append(static_cast<const char*>(data), n);
        return static_cast<int>(n);
    }
    unsigned int CheckPendingReadData() override { return 0; }
    int FlushPendingReadData() override { return 0; }

    using CJXSocketInd::SetSocketFlagBits;

    void Feed(const Stream& bytes)
    {
        incoming = bytes;
        position = 0;
    }

    Stream sent;
    Stream incoming;
    size_t position = 0;
};

using JXConnectionTest::ScratchFile;

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    unsigned int x = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 16);
    }
    return s;
}

std::string Compressible(size_t n)
{
    std::string s;
    while (s.size() < n)
        s += "the same words again and again ";
    s.resize(n);
    return s;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FolderIsEmpty(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return false;
    bool empty = true;
    while (dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            empty = false;
    }
    closedir(dir);
    return empty;
}

// A real socket with the test's access to its descriptor and flags.
struct TestSocket : CJXSocket
{
    using CJXSocket::AdoptDescriptor;
    using CJXSocket::SetSocketFlagBits;
};

bool ExistsOnDisk(const std::string& path)
{
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

unsigned int Crc(const std::string& bytes)
{
    return static_cast<unsigned int>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

unsigned int LE32At(const Stream& s, size_t at)
{
    unsigned int v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<unsigned int>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

void PutLE32At(Stream& s, size_t at, unsigned int v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where the file stream starts behind the first framed message.
size_t FileStreamStart(const Stream& s)
{
    return 16 + LE32At(s, 4) + 12;
}

std::unique_ptr<CJXRequestFileTransferResponse> ResponseFor(const std::string& path, unsigned short type = kFileType)
{
    std::unique_ptr<CJXRequestFileTransferResponse> response(new CJXRequestFileTransferResponse(type));
    response->SetOriginalFileName(U8("/srv/out/data.bin"));
    response->SetLocalPath(U8(path.c_str()));
    response->ValidateRequest();
    return response;
}

// ---- callbacks ----

struct CallbackLog
{
    std::vector<std::string> texts;
    std::vector<long long> done;
    int nulls = 0;
    // Progress message (counted from 1) on which to ask for an abort; 0 for none.
    int abortAt = 0;
    int progressSeen = 0;
};
CallbackLog g_log;

void LoggingCallback(void* object)
{
    if (object == nullptr)
    {
        ++g_log.nulls;
        return;
    }
    auto* status = dynamic_cast<CJXRequestStatusResponse*>(static_cast<CJXRequest*>(object));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFlags(), 0x405u);
    CJXString text;
    status->GetErrorText(text);
    g_log.texts.push_back(Bytes(text));
    g_log.done.push_back(status->GetDone());
    if (status->GetTotal() != 0)
    {
        ++g_log.progressSeen;
        if (g_log.abortAt != 0 && g_log.progressSeen == g_log.abortAt)
            status->SetErrorCode('L');
    }
}

void ResetLog(int abortAt = 0)
{
    g_log = CallbackLog();
    g_log.abortAt = abortAt;
}

// Sends the response and hands the whole stream to a fresh receiver.
Stream SendToStream(CJXRequest& message, JXSocketCallback callback = nullptr, PipeSocket* sender = nullptr)
{
    PipeSocket local;
    PipeSocket& socket = sender != nullptr ? *sender : local;
    socket.SendRequest(&message, callback);
    return socket.sent;
}

// A file of the contents sent behind a response, compressed with LZW12.
Stream CompressedStream(const std::string& contents)
{
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    response->SetFlagBits(CJXRequest::kFlagMayCompress, true);
    PipeSocket sender;
    sender.GetSocketCompressor()->SetMode(kCompressorModeLZW12);
    const Stream stream = SendToStream(*response, nullptr, &sender);
    EXPECT_TRUE(response->IsFileCompressed());
    return stream;
}

class FileTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFactoryOnce();
        char folder[] = "/tmp/jxrecvXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_folder += "/";
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Receives one message from the stream into a socket whose temporary files go to the test folder.
    bool ReceiveFrom(const Stream& stream, std::unique_ptr<CJXRequest>& out, PipeSocket& receiver,
                     JXSocketCallback callback = nullptr)
    {
        receiver.SetTempFileFolder(U8(m_folder.c_str()));
        receiver.Feed(stream);
        CJXRequest* object = nullptr;
        const bool ok = receiver.ReceiveRequest(&object, 5, false, callback);
        out.reset(object);
        return ok;
    }

    std::string m_folder;
};
} // namespace

// ---- chunk layout on the stream ----

TEST_F(FileTransfer, ChunkLayoutAtTheChunkBoundary)
{
    struct Row
    {
        const char* name;
        size_t size;
        std::vector<unsigned int> chunks;
    };
    const Row rows[] = {
        {"exactly one chunk", kChunk, {kChunk}},
        {"one byte more makes two", kChunk + 1, {kChunk, 1}},
        {"small file", 10, {10}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string contents = Pattern(row.size);
        ScratchFile file(contents);
        auto response = ResponseFor(file.Path());
        const Stream stream = SendToStream(*response);
        size_t at = FileStreamStart(stream);
        std::string carried;
        for (unsigned int chunk : row.chunks)
        {
            ASSERT_LE(at + 4, stream.size());
            EXPECT_EQ(LE32At(stream, at), chunk);
            carried += stream.substr(at + 4, chunk);
            at += 4 + chunk;
        }
        EXPECT_EQ(carried, contents);
        ASSERT_EQ(stream.size(), at + 4);
        EXPECT_EQ(LE32At(stream, at), Crc(contents));
    }
}

TEST_F(FileTransfer, EncryptedChunksKeepTheirLengthInClear)
{
    const std::string contents = Pattern(1000);
    ScratchFile file(contents);
    CJXBuffer key;
    key.AppendToBuffer("0123456789abcdef0123456789abcdef", 32);
    PipeSocket sender;
    ASSERT_TRUE(sender.SetEncryptionKey(key));
    sender.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
    auto response = ResponseFor(file.Path());
    const Stream stream = SendToStream(*response, nullptr, &sender);
    const size_t at = FileStreamStart(stream);
    EXPECT_EQ(LE32At(stream, at), 1000u);
    EXPECT_NE(stream.substr(at + 4, 1000), contents);
    EXPECT_EQ(LE32At(stream, at + 4 + 1000), Crc(contents));

    PipeSocket receiver;
    ASSERT_TRUE(receiver.SetEncryptionKey(key));
    receiver.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ReadWhole(Bytes(back->GetLocalPath())), contents);
}

// ---- round trips ----

TEST_F(FileTransfer, ResponseFileLandsInTheSocketsFolder)
{
    const std::string contents = Pattern(2 * kChunk + 77);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path(), 196);
    const Stream stream = SendToStream(*response);

    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestReportResultFileResp*>(got.get());
    ASSERT_NE(back, nullptr);
    const std::string path = Bytes(back->GetLocalPath());
    EXPECT_EQ(path.compare(0, m_folder.size(), m_folder), 0) << path;
    EXPECT_TRUE(ExistsOnDisk(path));
    EXPECT_EQ(ReadWhole(path), contents);
    EXPECT_TRUE(back->IsFileReceived());
    EXPECT_EQ(back->GetReceivedCRC(), Crc(contents));
    EXPECT_EQ(back->FileLength(), static_cast<long long>(contents.size()));
    back->LocalFilePtr()->Remove();
}

TEST_F(FileTransfer, RequestWithFileRoundTrip)
{
    const std::string contents = Pattern(kChunk + 5);
    ScratchFile file(contents);
    CJXRequestFileTransfer request(kFileType);
    request.SetOriginalFileName(U8("upload.bin"));
    request.SetLocalPath(U8(file.Path().c_str()));
    request.ValidateRequest();
    const Stream stream = SendToStream(request);

    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestFileTransfer*>(got.get());
    ASSERT_NE(back, nullptr);
    const std::string path = Bytes(back->GetLocalPath());
    EXPECT_NE(path, file.Path());
    EXPECT_EQ(ReadWhole(path), contents);
    back->LocalFilePtr()->Remove();
}

namespace
{
// A compressed file received whole in memory, and one large enough to go through a temporary file.
struct CompressedFileRow
{
    const char* name;
    size_t size;
};
const CompressedFileRow kCompressedFileRows[] = {
    {"below one chunk, through memory", 20000},
    {"above one chunk, through a temporary file", 3 * kChunk},
};
} // namespace

TEST_F(FileTransfer, CompressedFilesArriveDecompressed)
{
    for (const CompressedFileRow& row : kCompressedFileRows)
    {
        SCOPED_TRACE(row.name);
        const std::string contents = Compressible(row.size);
        const Stream stream = CompressedStream(contents);
        EXPECT_LT(stream.size(), contents.size());

        PipeSocket receiver;
        std::unique_ptr<CJXRequest> got;
        ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
        auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->FileLength(), static_cast<long long>(contents.size()));
        EXPECT_EQ(back->GetReceivedCRC(), Crc(contents));
        const std::string path = Bytes(back->GetLocalPath());
        EXPECT_EQ(ReadWhole(path), contents);
        back->LocalFilePtr()->Remove();
    }
}

TEST_F(FileTransfer, FileThatDecodesPastTheBoundLeavesNothing)
{
    for (const CompressedFileRow& row : kCompressedFileRows)
    {
        SCOPED_TRACE(row.name);
        const std::string contents = Compressible(row.size);
        const Stream stream = CompressedStream(contents);

        // One byte less than the file decodes to stands for the largest size this system compresses.
        PipeSocket receiver;
        receiver.GetSocketDecompressor()->SetMaxOutput(contents.size() - 1);
        std::unique_ptr<CJXRequest> got;
        EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
        EXPECT_EQ(receiver.GetErrorCode(), 8u);
        EXPECT_TRUE(receiver.GetSocketDecompressor()->WasMaxOutputExceeded());
        EXPECT_LE(receiver.GetSocketDecompressor()->GetDecompressedLength(), contents.size() - 1);
        EXPECT_TRUE(FolderIsEmpty(m_folder));
        if (auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get()))
        {
            EXPECT_EQ(Bytes(back->GetLocalPath()), "");
        }
    }
}

// ---- progress ----

TEST_F(FileTransfer, ProgressMessagesOnBothSides)
{
    struct Row
    {
        const char* name;
        size_t size;
        std::vector<long long> sendDone;
        std::vector<long long> receiveDone;
    };
    const long long c = kChunk;
    const Row rows[] = {
        {"one chunk: none", 100, {}, {}},
        {"two chunks: none when sending", static_cast<size_t>(c + 1), {}, {c, c + 1}},
        {"three chunks", static_cast<size_t>(2 * c + 9), {2 * c, 2 * c + 9}, {c, 2 * c, 2 * c + 9}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ScratchFile file(Pattern(row.size));
        auto response = ResponseFor(file.Path());
        ResetLog();
        const Stream stream = SendToStream(*response, LoggingCallback);
        EXPECT_EQ(g_log.done, row.sendDone);

        ResetLog();
        PipeSocket receiver;
        std::unique_ptr<CJXRequest> got;
        ASSERT_TRUE(ReceiveFrom(stream, got, receiver, LoggingCallback));
        // The file name goes first.
        ASSERT_FALSE(g_log.texts.empty());
        EXPECT_EQ(g_log.texts[0], "/srv/out/data.bin");
        EXPECT_EQ(std::vector<long long>(g_log.done.begin() + 1, g_log.done.end()), row.receiveDone);
        static_cast<CJXRequestFileTransferResponse*>(got.get())->LocalFilePtr()->Remove();
    }
}

TEST(FileTransferProgress, ProgressTexts)
{
    struct Row
    {
        const char* name;
        const char* file;
        long long done;
        long long total;
        const char* text;
    };
    const Row rows[] = {
        {"deep path shows its last two parts", "/a/b/c.txt", 2048, 4096, "2 of 4 KB  .../b/c.txt"},
        {"bare name", "c.txt", 2048, 4096, "2 of 4 KB  c.txt"},
        {"one separator", "/c.txt", 1023, 1024, "0 of 1 KB  /c.txt"},
        {"second-to-last separator first", "/b/c.txt", 0, 0, "0 of 0 KB  /b/c.txt"},
        {"backslashes count", "C:\\x\\y\\z.doc", 5120, 10240, "5 of 10 KB  ...\\y\\z.doc"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXString out;
        CJXSocketInd::BuildFileTransferProgressMessage(out, row.done, row.total, U8(row.file));
        EXPECT_EQ(Bytes(out), row.text);
    }
}

// ---- abort ----

TEST(FileTransferAbort, AbortBlocks)
{
    std::string block(1, '\0');
    block += "Wendmar file transfer aborted.";
    block.push_back('\0');
    ASSERT_EQ(block.size(), 32u);

    struct Row
    {
        const char* name;
        std::string bytes;
        bool abort;
    };
    const Row rows[] = {
        {"31 bytes never", block.substr(0, 31), false},
        {"one block", block, true},
        {"two blocks", block + block, true},
        {"second half differs", block + std::string(32, 'x'), false},
        {"trailing partial block ignored", block + "xyz", true},
        {"empty", std::string(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXBuffer buffer;
        buffer.AppendToBuffer(row.bytes.data(), static_cast<unsigned int>(row.bytes.size()));
        EXPECT_EQ(CJXSocketInd::CheckBufferForAbortFileTransfer(buffer), row.abort);
    }

    CJXBuffer small;
    small.AppendToBuffer(std::string(31, 'q').data(), 31);
    EXPECT_FALSE(CJXSocketInd::SetBufferToAbortFileTransfer(small));
    CJXBuffer forty;
    forty.AppendToBuffer(std::string(40, 'q').data(), 40);
    ASSERT_TRUE(CJXSocketInd::SetBufferToAbortFileTransfer(forty));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(forty.GetBufferPtr()), 40), block + std::string(8, 'q'));
}

TEST_F(FileTransfer, AbortAtAFullChunkReachesTheReceiverAsCodeL)
{
    const std::string contents = Pattern(4 * kChunk);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    // The first progress message comes after chunk 2, a full one.
    ResetLog(1);
    PipeSocket sender;
    EXPECT_TRUE(sender.SendRequest(response.get(), LoggingCallback));
    const Stream stream = sender.sent;
    const size_t secondChunk = FileStreamStart(stream) + (4 + kChunk);
    EXPECT_EQ(stream[secondChunk], '\0');
    EXPECT_EQ(stream.substr(secondChunk + 1, 30), "Wendmar file transfer aborted.");
    // Two chunks and the CRC, nothing more.
    EXPECT_EQ(stream.size(), secondChunk + 4 + kChunk + 4);

    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetErrorCode(), 'L');
    EXPECT_TRUE(back->IsFailed());
    EXPECT_FALSE(receiver.HasError());
    EXPECT_EQ(Bytes(back->GetLocalPath()), "");
    EXPECT_EQ(receiver.position, stream.size());
}

TEST_F(FileTransfer, AbortAtTheFinalPartialChunkIsIgnored)
{
    const std::string contents = Pattern(2 * kChunk + 100);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    // Progress 1 after chunk 2 (full, no abort asked), progress 2 after chunk 3 (partial).
    ResetLog(2);
    const Stream stream = SendToStream(*response, LoggingCallback);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetErrorCode(), 0);
    EXPECT_EQ(ReadWhole(Bytes(back->GetLocalPath())), contents);
    back->LocalFilePtr()->Remove();
}

TEST_F(FileTransfer, AbortedRequestFailsWithError10)
{
    ScratchFile file(Pattern(4 * kChunk));
    CJXRequestFileTransfer request(kFileType);
    request.SetLocalPath(U8(file.Path().c_str()));
    request.ValidateRequest();
    ResetLog(1);
    const Stream stream = SendToStream(request, LoggingCallback);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
    EXPECT_EQ(receiver.GetErrorCode(), 10u);
}

// ---- hostile and broken streams ----

TEST_F(FileTransfer, BrokenStreamsLeaveNoReceivedFile)
{
    const std::string contents = Pattern(kChunk + 500);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    const Stream good = SendToStream(*response);
    const size_t start = FileStreamStart(good);
    const size_t crcAt = good.size() - 4;

    struct Row
    {
        const char* name;
        Stream stream;
    };
    std::vector<Row> rows;
    {
        Stream s = good;
        PutLE32At(s, crcAt, Crc(contents) ^ 1u);
        rows.push_back({"closing CRC differs", s});
    }
    rows.push_back({"stream ends inside a chunk", good.substr(0, start + 1000)});
    rows.push_back({"stream ends before the CRC", good.substr(0, crcAt + 2)});
    {
        Stream s = good;
        PutLE32At(s, start, 0xFFFFFFFFu);
        rows.push_back({"chunk length beyond every limit", s});
    }
    {
        Stream s = good;
        PutLE32At(s, start, kChunk + 501);
        rows.push_back({"chunk length beyond the file", s});
    }
    {
        Stream s = good;
        PutLE32At(s, start, 0);
        rows.push_back({"zero chunk length", s});
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PipeSocket receiver;
        std::unique_ptr<CJXRequest> got;
        EXPECT_FALSE(ReceiveFrom(row.stream, got, receiver));
        EXPECT_EQ(receiver.GetErrorCode(), 6u);
        auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(got.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Bytes(back->GetLocalPath()), "");
        // Nothing half-written stays in the folder.
        EXPECT_TRUE(FolderIsEmpty(m_folder));
    }
}

TEST_F(FileTransfer, ZeroCRCIsAcceptedWhateverTheFileHolds)
{
    const std::string contents = Pattern(3000);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    Stream stream = SendToStream(*response);
    PutLE32At(stream, stream.size() - 4, 0);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = static_cast<CJXRequestFileTransferResponse*>(got.get());
    EXPECT_EQ(ReadWhole(Bytes(back->GetLocalPath())), contents);
    back->LocalFilePtr()->Remove();
}

TEST_F(FileTransfer, HugeStatedLengthWithNothingBehindIt)
{
    // A response that claims an enormous file and then ends.
    ScratchFile file("abc");
    auto response = ResponseFor(file.Path());
    response->SetFileLength(0x7FFFFFFFFFFFLL);
    // Sent without its file, then marked as carrying one: the flag bit leaves the checksum as it is.
    response->SetFlagBits(CJXRequest::kFlagFileFollows, false);
    PipeSocket sender;
    sender.SendRequest(response.get(), nullptr);
    Stream stream = sender.sent;
    stream[16 + 7] = static_cast<char>(stream[16 + 7] | 0x10);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
    EXPECT_EQ(receiver.GetErrorCode(), 6u);
}

TEST_F(FileTransfer, ShortFileIsMadeGoodWithFillerAndTheStreamStaysInStep)
{
    const std::string contents = Pattern(kChunk + 10);
    ScratchFile file(contents);
    auto response = ResponseFor(file.Path());
    // States more than the file holds.
    response->SetFileLength(3 * kChunk);
    PipeSocket sender;
    EXPECT_FALSE(sender.SendRequest(response.get(), nullptr));
    EXPECT_EQ(sender.GetErrorCode(), 6u);
    EXPECT_EQ(Bytes(sender.GetErrorText()), "Error reading from file. File Transfer Error.");
    const size_t start = FileStreamStart(sender.sent);
    // One whole chunk, filler for the rest, then CRC 1.
    EXPECT_EQ(sender.sent.size(), start + 4 + kChunk + (2 * kChunk) + 4);
    EXPECT_EQ(sender.sent.substr(start + 4 + kChunk, 8), std::string(8, '?'));
    EXPECT_EQ(LE32At(sender.sent, sender.sent.size() - 4), 1u);

    CJXRequestDisconnect next;
    sender.SendRequest(&next, nullptr);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(sender.sent, got, receiver));
    EXPECT_EQ(receiver.GetErrorCode(), 6u);
    CJXRequest* after = nullptr;
    ASSERT_TRUE(receiver.ReceiveRequest(&after, 5, false, nullptr));
    std::unique_ptr<CJXRequest> owned(after);
    EXPECT_EQ(after->GetRequestType(), 2);
}

TEST_F(FileTransfer, FileGoneBeforeSendingGoesOutAsFillerWithCRC1)
{
    std::unique_ptr<CJXRequestFileTransferResponse> response;
    {
        ScratchFile file(Pattern(5000));
        response = ResponseFor(file.Path());
    }
    ASSERT_EQ(response->FileLength(), 5000);
    PipeSocket sender;
    EXPECT_FALSE(sender.SendRequest(response.get(), nullptr));
    const size_t start = FileStreamStart(sender.sent);
    EXPECT_EQ(sender.sent.substr(start, 5000), std::string(5000, '?'));
    ASSERT_EQ(sender.sent.size(), start + 5000 + 4);
    EXPECT_EQ(LE32At(sender.sent, start + 5000), 1u);
}

TEST_F(FileTransfer, FlagWithoutAFileTransferClass)
{
    CJXRequestResponse plain(static_cast<unsigned short>(3002));
    plain.SetFlagBits(CJXRequest::kFlagFileFollows, true);
    PipeSocket sender;
    EXPECT_FALSE(sender.SendRequest(&plain, nullptr));
    EXPECT_EQ(Bytes(sender.GetErrorText()), "Not a file transfer response. File Transfer Error.");
    // Only the CRC follows the message.
    EXPECT_EQ(sender.sent.size(), FileStreamStart(sender.sent) + 4);

    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(sender.sent, got, receiver));
    EXPECT_EQ(receiver.GetErrorCode(), 6u);
}

// ---- bundles ----

TEST_F(FileTransfer, ResponseBundleWithAFileMember)
{
    const std::string contents = Pattern(5000);
    ScratchFile file(contents);
    CJXRequestBundledRequestResponse bundle(kBundleType);
    bundle.AddResponse(ResponseFor(file.Path()).release());
    bundle.AddResponse(new CJXRequestGetCGIURLResp);
    const Stream stream = SendToStream(bundle);

    ResetLog();
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver, LoggingCallback));
    auto* back = dynamic_cast<CJXRequestBundledRequestResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetMemberCount(), 2u);
    EXPECT_EQ(g_log.nulls, 2);
    auto* member = dynamic_cast<CJXRequestFileTransferResponse*>(back->GetResponseAt(1));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(ReadWhole(Bytes(member->GetLocalPath())), contents);
    EXPECT_EQ(back->GetResponseAt(2)->GetRequestType(), 461);
    member->LocalFilePtr()->Remove();
}

TEST_F(FileTransfer, BundleMissingAMember)
{
    CJXRequestBundledRequestResponse bundle(kBundleType);
    bundle.AddResponse(new CJXRequestGetCGIURLResp);
    bundle.AddResponse(new CJXRequestGetCGIURLResp);
    Stream stream = SendToStream(bundle);
    // Drop the last member.
    const size_t first = 16 + LE32At(stream, 4) + 12;
    const size_t second = first + 16 + LE32At(stream, first + 4) + 12;
    stream.resize(second);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestBundledRequestResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMemberCount(), 1u);
    EXPECT_TRUE(receiver.HasError());
}

TEST_F(FileTransfer, BundleMemberWithABrokenFileIsMarkedFailed)
{
    const std::string contents = Pattern(3000);
    ScratchFile file(contents);
    CJXRequestBundledRequestResponse bundle(kBundleType);
    bundle.AddResponse(ResponseFor(file.Path()).release());
    bundle.AddResponse(new CJXRequestGetCGIURLResp);
    Stream stream = SendToStream(bundle);
    // The first member's closing CRC sits right before the second member's head.
    const size_t first = 16 + LE32At(stream, 4) + 12;
    const size_t crcAt = first + 16 + LE32At(stream, first + 4) + 12 + 4 + contents.size();
    PutLE32At(stream, crcAt, Crc(contents) ^ 0x80u);

    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestBundledRequestResponse*>(got.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetMemberCount(), 1u);
    CJXRequestResponse* member = back->GetResponseAt(1);
    EXPECT_TRUE(member->IsFailed());
    EXPECT_EQ(member->GetErrorCode(), 16);
    CJXString text;
    member->GetErrorText(text);
    EXPECT_EQ(Bytes(text), "File Transfer Error.");
    EXPECT_EQ(Bytes(static_cast<CJXRequestFileTransferResponse*>(member)->GetLocalPath()), "");
}

TEST_F(FileTransfer, RequestBundleRoundTrip)
{
    CJXRequestBundledRequest bundle(kBundleType);
    bundle.AddRequest(new CJXRequestDisconnect);
    bundle.AddRequest(new CJXRequestDisconnect);
    const Stream stream = SendToStream(bundle);
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    ASSERT_TRUE(ReceiveFrom(stream, got, receiver));
    auto* back = dynamic_cast<CJXRequestBundledRequest*>(got.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMemberCount(), 2u);
}

TEST_F(FileTransfer, BundlesNestedWithoutEndAreRefused)
{
    // Every member is itself a bundle of one.
    Stream stream;
    for (int i = 0; i < 40; ++i)
    {
        CJXRequestBundledRequestResponse* inner = new CJXRequestBundledRequestResponse(kBundleType);
        CJXRequestBundledRequestResponse holder(kBundleType);
        holder.AddResponse(inner);
        PipeSocket socket;
        socket.SendRequest(&holder, nullptr);
        // Keep only the holder's own frame.
        stream += socket.sent.substr(0, 16 + LE32At(socket.sent, 4) + 12);
    }
    PipeSocket receiver;
    std::unique_ptr<CJXRequest> got;
    EXPECT_FALSE(ReceiveFrom(stream, got, receiver));
    EXPECT_TRUE(receiver.HasError());
}

// ---- over loopback ----

TEST_F(FileTransfer, LoopbackRoundTripOfAThreeChunkFile)
{
    const std::string contents = Pattern(2 * kChunk + 4321);
    ScratchFile file(contents);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const unsigned short port = ntohs(address.sin_port);

    bool sentOk = false;
    std::thread peer([&] {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        TestSocket server;
        server.AdoptDescriptor(fd);
        auto response = ResponseFor(file.Path());
        sentOk = server.SendRequest(response.get(), nullptr);
        // Wait for the client to close, bounded by the receive time-out.
        char byte = 0;
        server.Receive(&byte, 1, 0, 10);
        server.Close();
    });

    TestSocket client;
    ASSERT_TRUE(client.ConnectToServer(CJXString("127.0.0.1"), port));
    client.SetTempFileFolder(U8(m_folder.c_str()));
    CJXRequest* object = nullptr;
    // The peer sends without a connect; this test takes the connect as done.
    client.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    const bool received = client.ReceiveRequest(&object, 10, false, nullptr);
    std::unique_ptr<CJXRequest> owned(object);
    client.Close();
    peer.join();
    close(listener);

    EXPECT_TRUE(sentOk);
    ASSERT_TRUE(received);
    auto* back = dynamic_cast<CJXRequestFileTransferResponse*>(object);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ReadWhole(Bytes(back->GetLocalPath())), contents);
    EXPECT_EQ(back->GetReceivedCRC(), Crc(contents));
    back->LocalFilePtr()->Remove();
}

TEST_F(FileTransfer, StandinAnswersAResultFileOverAnEncryptedConnection)
{
    const std::string contents = Pattern(3 * kChunk + 11);
    ScratchFile file(contents);
    JXTest::StandinServerOptions options;
    options.resultFile = file.Path();
    options.lifetimeSeconds = 15;
    JXTest::CJXStandinServer server(options);
    ASSERT_TRUE(server.Start());

    CJXSocket client;
    ASSERT_TRUE(client.ConnectToServer(CJXString("127.0.0.1"), server.GetPort()));
    client.SetTempFileFolder(U8(m_folder.c_str()));
    CJXRequestExtensibleConnect connect;
    connect.SetClientType(35);
    ASSERT_TRUE(client.SendRequest(&connect, nullptr));
    CJXRequestResponse* first = nullptr;
    ASSERT_TRUE(client.ReceiveRequest(&first, 5, false, nullptr));
    delete first;
    ASSERT_TRUE(client.IsEncrypting());

    CJXRequestReportResultFile request;
    request.SetRequestId(CJXRequest::GenerateRequestId());
    ASSERT_TRUE(client.SendRequest(&request, nullptr));
    ResetLog();
    CJXRequestResponse* answer = nullptr;
    ASSERT_TRUE(client.ReceiveRequest(&answer, 10, false, LoggingCallback));
    std::unique_ptr<CJXRequestResponse> owned(answer);
    auto* result = dynamic_cast<CJXRequestReportResultFileResp*>(answer);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetRequestId(), request.GetRequestId());
    EXPECT_EQ(ReadWhole(Bytes(result->GetLocalPath())), contents);
    EXPECT_EQ(result->GetReceivedCRC(), Crc(contents));
    // The name, then one message per chunk.
    EXPECT_EQ(g_log.texts.size(), 5u);
    EXPECT_TRUE(server.WasEncrypting());
    result->LocalFilePtr()->Remove();

    CJXRequestDisconnect bye;
    client.SendRequest(&bye, nullptr);
    client.Close();
    server.Stop();
}
