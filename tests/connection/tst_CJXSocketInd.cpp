/*
 * Exercises the framed message protocol of CJXSocketInd without a network. FakeSocket hands the
 * class under test bytes chosen by the test and keeps each write apart, so both the content and
 * the write boundaries can be compared. Expected frames are built by hand from the helpers Frame
 * and PlainBody, so an error shared by sender and receiver would still show. Send tests compare
 * written bytes, receive tests feed frames and check the object, the error code and the stream
 * position, and handshake tests carry the bytes of one socket to another. The callback counters
 * are globals, so a test must reset them before use.
 */
#include "CJXReqBuffer.h"
#include "CJXRequest.h"
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CJXSocket.h"
#include "CJXSocketInd.h"
#include "CWNCrypt_Base.h"
#include "JXOfflineSocket.h"
#include "JXTestCipher.h"
#include "JXTestStrings.h"
#include "JXSocketConstants.h"
#include "WNCompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using Bytes = std::string;
// Header, connection id and the length fields of a request's two texts.
constexpr unsigned int kTwoTextRequestOverhead = CJXReqBuffer::kHeaderSize + 4 + 4 + 4;

// A socket over a byte string: what it receives is set by the test, what it sends is kept per write.
class FakeSocket : public JXConnectionTest::OfflineSocket
{
public:
    int Receive(void* data, unsigned int n, int flags, unsigned int) override
    {
        // The read offset is handed over along with the stream, and the tests later compare it
        // with the stream's size to prove how far a message was consumed.
        const unsigned int got = TakeBytes(incoming.data(), incoming.size(), position, data, n, flags);
        if (got < n && !closedAtEnd)
            SetError(kSocketErrorTimeout, "Receive(): ");
        // A count below n tells the caller that the stream has ended. With closedAtEnd set, no
        // error is latched here, so the receiving code has to draw its own conclusion from the
        // short count.
        return static_cast<int>(got);
    }
    int Send(const void* data, unsigned int n, int) override
    {
        // The bytes are copied, so the sender may reuse or overwrite its buffer for the next
        // piece. One entry per call keeps the write boundaries visible to the tests.
        writes.emplace_back(static_cast<const char*>(data), n);
        // Every write is reported as complete, so the tests here never exercise a partial send.
        return static_cast<int>(n);
    }
    unsigned int CheckPendingReadData() override { return static_cast<unsigned int>(incoming.size() - position); }
    int FlushPendingReadData() override
    {
        // Counted even when nothing is pending, because tests ask whether a send flushed at all,
        // not how much it threw away.
        ++flushes;
        const int n = static_cast<int>(incoming.size() - position);
        position = incoming.size();
        return n;
    }

    using CJXSocketInd::Receive;
    using CJXSocketInd::Send;
    using CJXSocketInd::SetSocketFlagBits;

    // Replaces the whole stream and rewinds it, dropping unread bytes. Recorded writes, socket
    // flags and a latched error stay as they were, so one socket can receive several streams in a
    // row.
    void Feed(const Bytes& bytes)
    {
        incoming = bytes;
        position = 0;
    }
    // Joins all writes since the last writes.clear() into one stream. To hand over only the newest
    // message, the list must be cleared after the previous one.
    Bytes AllWritten() const
    {
        Bytes all;
        for (const Bytes& w : writes)
            all += w;
        return all;
    }

    Bytes incoming;
    size_t position = 0;
    bool closedAtEnd = true;
    std::vector<Bytes> writes;
    int flushes = 0;
};

// ---- frames made by hand, apart from the classes under test ----

void PutLE32(Bytes& out, unsigned int value)
{
    // Low byte first by shifting, so the result doesn't depend on the byte order of the machine:
    // 0x408 becomes 08 04 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Needs four bytes from the offset on, as there is no range check.
unsigned int LE32At(const Bytes& bytes, size_t offset)
{
    unsigned int value = 0;
    // The step through unsigned char matters: where char is signed, a byte such as 0xFF would
    // widen to 0xFFFFFFFF and fill the higher bytes of the result.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<unsigned int>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

// Mirrors the frame checksum, which is the number of bytes whose lowest bit is set. The bytes 67
// 07 02 FF give 3, as only 02 is even. The order of the bytes has no influence on it.
unsigned int OddBytes(const Bytes& bytes)
{
    unsigned int count = 0;
    for (char c : bytes)
        count += static_cast<unsigned char>(c) & 1u;
    return count;
}

// Describes a frame by its deviations from a valid one; a default object gives a correct frame.
// The numbers are long long so that -1 can mean "derive it" while the whole 32-bit range, such as
// 0xFFFFFFF0, can still be forced.
struct FrameParts
{
    Bytes headMagic1 = "TEST";
    Bytes headMagic2 = "DRIM";
    Bytes tailMagic1 = "test";
    Bytes tailMagic2 = "drim";
    long long length = -1;          // -1: the body's length
    long long headChecksum = -1;    // -1: the body's odd-byte count
    long long tailChecksum = -1;    // -1: the head's
    bool withTail = true;
};

// Builds 16 bytes of head (magic, length, checksum, magic), the body, and 12 bytes of tail (magic,
// checksum, magic). For an encrypted body the caller must pass the checksum of the plain bytes,
// because the derived one would count the encrypted bytes.
Bytes Frame(const Bytes& body, const FrameParts& parts = FrameParts())
{
    const unsigned int checksum =
        parts.headChecksum >= 0 ? static_cast<unsigned int>(parts.headChecksum) : OddBytes(body);
    Bytes frame = parts.headMagic1;
    PutLE32(frame, parts.length >= 0 ? static_cast<unsigned int>(parts.length) : static_cast<unsigned int>(body.size()));
    PutLE32(frame, checksum);
    frame += parts.headMagic2;
    frame += body;
    if (parts.withTail)
    {
        frame += parts.tailMagic1;
        // The tail repeats the head's checksum, even a forced one, so changing headChecksum alone
        // leaves head and tail in agreement.
        PutLE32(frame, parts.tailChecksum >= 0 ? static_cast<unsigned int>(parts.tailChecksum) : checksum);
        frame += parts.tailMagic2;
    }
    return frame;
}

// The plain request buffer of a message: header, connection id, details.
Bytes PlainBody(char version, unsigned int id, unsigned short type, unsigned int flags, const Bytes& details)
{
    // The fields take 1 + 4 + 2 + 4 + 4 = 15 bytes before the details, which puts the type at
    // offset 5 and the flags at offset 7.
    Bytes body(1, version);
    PutLE32(body, id);
    // The type is two bytes, low byte first: 461 is 0x01CD and goes out as CD 01.
    body.push_back(static_cast<char>(type & 0xFF));
    body.push_back(static_cast<char>(type >> 8));
    PutLE32(body, flags);
    PutLE32(body, 0xFFFFFFFFu);
    return body + details;
}

// Details of a plain response: error code, connection id, empty error text.
Bytes ResponseDetails()
{
    // Nine bytes in all: one for the error code, four for the connection id, four for a text
    // length of zero. Tests that cut inside this part use three bytes.
    Bytes details(1, '\0');
    PutLE32(details, 0xFFFFFFFFu);
    PutLE32(details, 0);
    return details;
}

// Details of a web-address answer: the response part, the web base, and the project id unless cut.
Bytes WebAddressDetails(bool withProjectId)
{
    Bytes details = ResponseDetails();
    PutLE32(details, 9);
    details += "https://x";
    if (withProjectId)
        PutLE32(details, 7);
    return details;
}

// Returns a copy, so the bytes stay usable after the buffer is gone.
Bytes BufferBytes(const CJXReqBuffer& buffer)
{
    return Bytes(reinterpret_cast<const char*>(buffer.GetBufferPtr()), buffer.GetLength());
}

CJXString Text(const char* text)
{
    return CJXString(text);
}

// Shared by all tests that pass CountingCallback; each of them has to reset both variables first.
int g_callbackCalls = 0;
std::vector<long long> g_callbackDone;

void CountingCallback(void* object)
{
    // All calls are counted, but only status messages leave a value. A callback for any other kind
    // of message would therefore make the two results disagree.
    ++g_callbackCalls;
    // The pointer arrives as void*, which dynamic_cast does not accept, so it is first turned back
    // into the CJXRequest it is taken to be.
    if (auto* status = dynamic_cast<CJXRequestStatusResponse*>(static_cast<CJXRequest*>(object)))
        g_callbackDone.push_back(status->GetDone());
}

// Key material of 256 bytes, as an agreed 2014 key is long.
Bytes LongKey()
{
    Bytes key(256, '\0');
    // Since 13 is odd, the 256 values modulo 256 are all different, so a key that is cut short or
    // shifted differs from the right one.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(i * 13 + 5);
    return key;
}

// Sets the key only. The socket starts to encrypt when kFlagEncrypting is set as well, which the
// tests do separately.
void SetKey(CJXSocketInd& socket, const Bytes& key)
{
    CJXBuffer buffer;
    buffer.AppendToBuffer(key.data(), static_cast<unsigned int>(key.size()));
    socket.SetEncryptionKey(buffer);
}

// Letters that change from byte to byte, so a piece out of place shows.
Bytes Letters(size_t n)
{
    Bytes text(n, 'a');
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// ---- sending ----

TEST(SocketIndSend, GoldenFrameOfADisconnect)
{
    // The whole frame is compared byte by byte. The body is 15 bytes (0x0F) with no details, and
    // its checksum is 6: the version 'g' (0x67), the id byte 7 and the four 0xFF bytes of the
    // connection id are odd.
    FakeSocket socket;
    CJXRequestDisconnect request;
    request.SetRequestId(7);
    ASSERT_TRUE(socket.SendRequest(&request, nullptr));
    ASSERT_EQ(socket.writes.size(), 1u);
    const Bytes body = PlainBody('g', 7, 2, 0x408, Bytes());
    EXPECT_EQ(OddBytes(body), 6u);
    const Bytes expected = Bytes("TEST\x0F\x00\x00\x00\x06\x00\x00\x00" "DRIM", 16) + body +
                           Bytes("test\x06\x00\x00\x00" "drim", 12);
    EXPECT_EQ(socket.writes[0], expected);
    EXPECT_EQ(socket.flushes, 1);
    EXPECT_FALSE(socket.IsBusy());
}

// Small messages go out in one write, larger ones as head, body and tail. A request with text has
// 23 bytes besides the text, so 1976 letters give a body of 1999 and one write of 16 + 1999 + 12 =
// 2027 bytes, while one letter more gives three writes.
TEST(SocketIndSend, WriteSplitAtTwoThousandBytes)
{
    struct Case
    {
        const char* name;
        unsigned int textLength;
        std::vector<size_t> writes;
    } cases[] = {
        {"1999-byte body: one write", 1976, {2027}},
        {"2000-byte body: head, body, tail", 1977, {16, 2000, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSocket socket;
        CJXRequestGetCGIURL request;
        request.SetText1(CJXString(Bytes(c.textLength, 'p').c_str()));
        ASSERT_TRUE(socket.SendRequest(&request, nullptr));
        ASSERT_EQ(socket.writes.size(), c.writes.size());
        for (size_t i = 0; i < c.writes.size(); ++i)
            EXPECT_EQ(socket.writes[i].size(), c.writes[i]);
        // The length field counts the body alone, without the 28 bytes of head and tail, and is
        // the same however the writes are split.
        EXPECT_EQ(LE32At(socket.AllWritten(), 4), c.textLength + 23);
    }
}

// The checksum is taken before encryption, so the receiver can check it only after decrypting.
// Head and tail both carry the plain value.
TEST(SocketIndSend, EncryptedBodyKeepsThePlainChecksum)
{
    FakeSocket socket;
    CJXBuffer key;
    key.AppendToBuffer("0123456789abcdef", 16);
    ASSERT_TRUE(socket.SetEncryptionKey(key));
    socket.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);

    CJXRequestGetCGIURL request;
    request.SetRequestId(99);
    request.SetText1(Text("Project Alpha"));
    ASSERT_TRUE(socket.SendRequest(&request, nullptr));
    const Bytes wire = socket.AllWritten();

    CJXRequestGetCGIURL twin;
    twin.SetRequestId(99);
    twin.SetText1(Text("Project Alpha"));
    // The flags are copied after the send, so the twin serialises with whatever flags the sent
    // request ended up with. Otherwise the two bodies could differ in the flags field alone.
    twin.SetFlags(request.GetFlags());
    CJXReqBuffer* plain = nullptr;
    twin.ConvertRequestToBuffer(&plain, true);
    std::unique_ptr<CJXReqBuffer> owner(plain);
    const Bytes plainBytes = BufferBytes(*plain);

    // Encryption keeps the length, so only the 16 bytes of head and 12 of tail are added.
    ASSERT_EQ(wire.size(), plainBytes.size() + 28);
    EXPECT_EQ(LE32At(wire, 4), plainBytes.size());
    EXPECT_EQ(LE32At(wire, 8), OddBytes(plainBytes));
    // The tail is 12 bytes long and its checksum follows four bytes of magic, which puts it eight
    // bytes before the end.
    EXPECT_EQ(LE32At(wire, wire.size() - 8), OddBytes(plainBytes));
    const Bytes body = wire.substr(16, plainBytes.size());
    EXPECT_NE(body, plainBytes);
    EXPECT_EQ(body.find("Project Alpha"), Bytes::npos);

    // A cipher apart from the socket's own, given only the key, has to recover the plain body.
    // This shows that decryption needs no state left over from the sending side.
    std::unique_ptr<CWNCrypt_Base> cipher(CWNCrypt_Factory::EncryptionClassFactory(1));
    cipher->SetKey(key);
    CJXBuffer decrypted;
    decrypted.AppendToBuffer(body.data(), static_cast<unsigned int>(body.size()));
    ASSERT_TRUE(cipher->DecryptBuffer(decrypted, 0, false));
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(decrypted.GetBufferPtr()), decrypted.GetLength()), plainBytes);
}

// A long body is encrypted piece by piece as it goes out: the stream carries exactly the whole body
// encrypted at once, and no write carries plain text.
TEST(SocketIndSend, LongEncryptedBodyGoesOutAsTheWholeBodyEncrypted)
{
    const struct
    {
        const char* name;
        unsigned int bodyLength;
    } rows[] = {
        {"just above one write", JXSocket::kSingleWriteMaxBody + 1},
        {"two pieces and an odd tail", 2 * JXSocket::kCipherPieceSize + 777},
        {"beyond one receive piece", JXSocket::kReceivePieceSize + 5},
    };
    const Bytes key = LongKey();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FakeSocket socket;
        SetKey(socket, key);
        socket.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
        // The text is chosen so that the serialised body has exactly the length in the row; the
        // check on plainBytes.size() below fails if the overhead constant no longer fits the
        // format.
        const Bytes text = Letters(row.bodyLength - kTwoTextRequestOverhead);
        CJXRequestGetCGIURL request;
        request.SetRequestId(41);
        request.SetText1(Text(text.c_str()));
        ASSERT_TRUE(socket.SendRequest(&request, nullptr));

        CJXRequestGetCGIURL twin;
        twin.SetRequestId(41);
        twin.SetText1(Text(text.c_str()));
        twin.SetFlags(request.GetFlags());
        CJXReqBuffer* plain = nullptr;
        twin.ConvertRequestToBuffer(&plain, true);
        std::unique_ptr<CJXReqBuffer> owner(plain);
        const Bytes plainBytes = BufferBytes(*plain);
        ASSERT_EQ(plainBytes.size(), row.bodyLength);

        FrameParts parts;
        // Frame would otherwise count the odd bytes of the encrypted body it is given, while the
        // wire carries the checksum of the plain one.
        parts.headChecksum = OddBytes(plainBytes);
        EXPECT_EQ(socket.AllWritten(), Frame(JXTest::ReferenceAES256OFB(key, plainBytes, true), parts));
        ASSERT_GE(socket.writes.size(), 3u);
        EXPECT_EQ(socket.writes.front().size(), JXSocket::kHeadSize);
        EXPECT_EQ(socket.writes.back().size(), JXSocket::kTailSize);
        // Skips the head and the tail, which are never encrypted, and looks at the body pieces
        // only.
        for (size_t i = 1; i + 1 < socket.writes.size(); ++i)
        {
            EXPECT_LE(socket.writes[i].size(), JXSocket::kCipherPieceSize);
            // The text repeats the alphabet every 26 letters, so any plain stretch of 51 letters
            // holds a full "a" to "z". Searching for that one run is enough to find plain text in
            // a piece.
            EXPECT_EQ(socket.writes[i].find(text.substr(0, 26)), Bytes::npos);
        }
    }
}

// A socket that uses its own cipher for a whole buffer while the first piece of a body goes out,
// which ends the body's key stream under the send.
class CipherTakenMidBodySocket : public FakeSocket
{
public:
    int Send(const void* data, unsigned int n, int flags) override
    {
        const int sent = FakeSocket::Send(data, n, flags);
        // The first write is the head, so a count of two means that the first body piece has just
        // been recorded. The check comes after the recording, which keeps that piece in the list.
        if (writes.size() == 2)
        {
            CJXBuffer other;
            other.AppendToBuffer("other", 5);
            GetCipher()->EncryptBuffer(other, 0, false);
        }
        return sent;
    }
};

// A key stream lost between two pieces must stop the send. Going on would put bytes on the wire
// that the receiver can't decrypt. Three pieces of text make sure that there is more to encrypt
// after the interruption.
TEST(SocketIndSend, PieceThatCannotBeEncryptedEndsTheSend)
{
    const Bytes key = LongKey();
    CipherTakenMidBodySocket socket;
    SetKey(socket, key);
    socket.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
    const Bytes text = Letters(3 * JXSocket::kCipherPieceSize);
    CJXRequestGetCGIURL request;
    request.SetText1(Text(text.c_str()));
    EXPECT_FALSE(socket.SendRequest(&request, nullptr));
    EXPECT_TRUE(socket.HasError());
    EXPECT_EQ(socket.GetErrorCode(), 11u);
    EXPECT_EQ(JXTest::Bytes(socket.GetErrorText()),
              "The message could not be encrypted to its end; the rest was not sent.");
    // The head and the one piece encrypted before the failure; nothing after them, no tail.
    ASSERT_EQ(socket.writes.size(), 2u);
    EXPECT_EQ(socket.writes[0].size(), JXSocket::kHeadSize);
    EXPECT_EQ(socket.writes[1].size(), JXSocket::kCipherPieceSize);
    EXPECT_EQ(socket.AllWritten().find(text.substr(0, 26)), Bytes::npos);
    // The busy mark has to be released on the failure path too.
    EXPECT_FALSE(socket.IsBusy());
}

// Encryption failing before the first piece leaves no trace on the wire, not even a head. The
// error text differs from that of a failure halfway, so the caller can tell whether the peer has
// received part of a message.
TEST(SocketIndSend, NothingGoesOutThatCannotBeEncrypted)
{
    // Encrypting, but no key: the cipher cannot work, and the request must not leave in clear.
    FakeSocket socket;
    socket.SetSocketFlagBits(CJXSocketInd::kFlagEncrypting, true);
    CJXRequestGetCGIURL request;
    request.SetText1(Text("Secret Project"));
    EXPECT_FALSE(socket.SendRequest(&request, nullptr));
    EXPECT_TRUE(socket.writes.empty());
    EXPECT_TRUE(socket.HasError());
    EXPECT_EQ(JXTest::Bytes(socket.GetErrorText()), "The message could not be encrypted; nothing was sent.");
}

// The sender applies the limit that the receiver enforces. A body of exactly the cap passes, and
// one byte more is refused before the head is written, so the stream stays usable.
TEST(SocketIndSend, BodyAboveTheReceiversCapIsRefused)
{
    const struct
    {
        const char* name;
        unsigned int bodyLength;
        bool sent;
    } rows[] = {
        {"at the cap", JXSocket::kMaxReceivedBodyLength, true},
        {"one byte above the cap", JXSocket::kMaxReceivedBodyLength + 1, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FakeSocket socket;
        CJXRequestGetCGIURL request;
        request.SetText1(Text(Bytes(row.bodyLength - kTwoTextRequestOverhead, 'p').c_str()));
        EXPECT_EQ(socket.SendRequest(&request, nullptr), row.sent);
        if (row.sent)
        {
            ASSERT_EQ(socket.writes.size(), 3u);
            EXPECT_EQ(LE32At(socket.writes[0], 4), row.bodyLength);
        }
        else
        {
            EXPECT_TRUE(socket.writes.empty());
            EXPECT_EQ(JXTest::Bytes(socket.GetErrorText()),
                      "The message is larger than the receiver accepts; nothing was sent.");
        }
    }
}

// The limit applies to the whole serialised buffer, not to the text: 1000 letters make 1023 bytes
// and stay below it, 1001 make 1024 and reach it.
TEST(SocketIndSend, CompressionIsOfferedFrom1024Bytes)
{
    struct Case
    {
        const char* name;
        unsigned int textLength;
        bool offered;
    } cases[] = {
        {"1023-byte buffer", 1000, false},
        {"1024-byte buffer", 1001, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSocket socket;
        socket.SetSocketFlagBits(CJXSocketInd::kFlagCompressAll, true);
        CJXRequestGetCGIURL request;
        request.SetText1(CJXString(Bytes(c.textLength, 'c').c_str()));
        ASSERT_TRUE(socket.SendRequest(&request, nullptr));
        const Bytes wire = socket.AllWritten();
        ASSERT_EQ(LE32At(wire, 4), c.textLength + 23);
        // The compressor's default stage fails, so the body travels plain, marked as compressible.
        EXPECT_EQ(wire[16], 'g');
        // The body starts at offset 16 of the frame and its flags at offset 7 of the body, behind
        // version, id and type.
        EXPECT_NE(LE32At(wire, 16 + 7) & CJXRequest::kFlagMayCompress, 0u);
        // The compressor's error text serves as the witness that it was tried at all; below the
        // limit it stays null.
        const CJXString* error = socket.GetSocketCompressor()->GetErrorText();
        EXPECT_EQ(error != nullptr, c.offered);
    }
}

// The key exchange has to start unencrypted, since no common key exists yet. The test sets no
// public key itself, and afterwards finds one in the request and the same bytes on the wire.
TEST(SocketIndSend, ConnectRequestCarriesTheKeyInClear)
{
    FakeSocket socket;
    CJXRequestExtensibleConnect request;
    request.SetClientType(35);
    ASSERT_TRUE(socket.SendRequest(&request, nullptr));
    ASSERT_TRUE(request.IsPublicKeySet());
    const CJXBuffer& key = request.GetPublicKey();
    const Bytes keyBytes(reinterpret_cast<const char*>(key.GetBufferPtr()), key.GetLength());
    EXPECT_NE(socket.AllWritten().find(keyBytes), Bytes::npos);
    EXPECT_FALSE(socket.IsEncrypting());
}

// A null request counts as success, so a true result does not prove that anything was sent.
TEST(SocketIndSend, NullRequestSendsNothing)
{
    FakeSocket socket;
    EXPECT_TRUE(socket.SendRequest(nullptr, nullptr));
    EXPECT_TRUE(socket.writes.empty());
}

// An ordinary request discards unread input before it goes out, so that old bytes are not taken
// for its answer. A status message is sent while other traffic may be under way and must leave
// waiting bytes alone.
TEST(SocketIndSend, StatusMessagesDoNotFlush)
{
    FakeSocket socket;
    socket.Feed("waiting bytes");
    CJXRequestStatusResponse status;
    ASSERT_TRUE(socket.SendRequest(&status, nullptr));
    EXPECT_EQ(socket.flushes, 0);
    CJXRequestDisconnect request;
    ASSERT_TRUE(socket.SendRequest(&request, nullptr));
    EXPECT_EQ(socket.flushes, 1);
}

// Messages whose serialisation throws, as an allocation failure would.
class ThrowingResponse : public CJXRequestResponse
{
public:
    // The id is set to 33 so that an id of 0 in the replacement can be told from one carried over.
    ThrowingResponse() : CJXRequestResponse(static_cast<unsigned short>(461)) { SetRequestId(33); }
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer&) const override { throw std::bad_alloc(); }
};

class ThrowingRequest : public CJXRequestNoDetails
{
public:
    ThrowingRequest() : CJXRequestNoDetails(461) {}
    bool GetRequestDetailsIntoBuffer(CJXReqBuffer&) const override { throw std::bad_alloc(); }
};

// An exception during serialisation must not escape from SendRequest. A request simply fails with
// nothing written, while a response is replaced, because the peer is waiting for an answer. The
// second send uses the same socket, so the first failure must not block it.
TEST(SocketIndSend, SerialisationFailure)
{
    FakeSocket socket;
    ThrowingRequest request;
    EXPECT_FALSE(socket.SendRequest(&request, nullptr));
    EXPECT_TRUE(socket.writes.empty());
    EXPECT_FALSE(socket.IsBusy());

    // A response is replaced by a plain failure that keeps neither its id nor its type.
    ThrowingResponse response;
    ASSERT_TRUE(socket.SendRequest(&response, nullptr));
    // No connect flag is set on this receiver. The replacement has type 0, which is one of the
    // versionless types and is accepted without a connect.
    FakeSocket receiver;
    receiver.Feed(socket.AllWritten());
    CJXRequestResponse* received = nullptr;
    ASSERT_TRUE(receiver.ReceiveRequest(&received, 1, false, nullptr));
    std::unique_ptr<CJXRequestResponse> owner(received);
    EXPECT_EQ(received->GetRequestType(), 0);
    EXPECT_EQ(received->GetRequestId(), 0u);
    EXPECT_TRUE(received->IsFailed());
    EXPECT_EQ(received->GetErrorCode(), 255);
    CJXString text;
    received->GetErrorText(text);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.GetBufferPtr()), "Server Error - exception during processing.");
}

// ---- receiving ----

TEST(SocketIndReceive, ErrorTable)
{
    // Base messages for the table below, each valid in itself, so that a row fails for the one
    // deviation it names.
    const Bytes type461 = PlainBody('g', 5, 461, 0x401, WebAddressDetails(true));
    const Bytes type5 = PlainBody('g', 5, 5, 0x400, Bytes());
    const Bytes type392 = PlainBody('g', 5, 392, 0x400, Bytes());
    Bytes wrongVersion = type461;
    // Changed before framing, so Frame computes a checksum that fits the changed body and only the
    // version byte is wrong.
    wrongVersion[0] = 'h';
    FrameParts badTail;
    badTail.tailMagic2 = "drin";
    FrameParts tailChecksum;
    tailChecksum.tailChecksum = OddBytes(type461) + 1;
    FrameParts bodyChecksum;
    // Head and tail agree with each other here, so the tail check passes and only counting the
    // body's odd bytes reveals the difference. That gives error 2, where a tail that differs from
    // the head gives error 3.
    bodyChecksum.headChecksum = OddBytes(type461) + 1;
    bodyChecksum.tailChecksum = OddBytes(type461) + 1;
    FrameParts noTail;
    noTail.withTail = false;
    FrameParts shortBody;
    // The stream holds the body and 12 bytes of tail, so a reader that trusts the length takes the
    // tail as body and still runs out 88 bytes early.
    shortBody.length = static_cast<long long>(type461.size()) + 100;
    FrameParts hugeLength;
    // Must be refused by comparison with the cap, not by trying to reserve nearly 4 GB.
    hugeLength.length = 0xFFFFFFF0ll;
    FrameParts badHead;
    badHead.headMagic2 = "DRIX";

    // A false result does not always latch an error: half a head or a wrong head magic leaves the
    // socket without one, while a peer that closed before any head gives error 4. Rows with bytes
    // of zero inside a literal pass an explicit length, as the text would otherwise end at the
    // first zero.
    struct Case
    {
        const char* name;
        Bytes stream;
        bool connectSeen;
        bool result;
        bool latched;
        unsigned int error;
    } cases[] = {
        {"peer closed before a head", Bytes(), true, false, true, 4},
        {"half a head, then closed", Bytes("TEST\x01\x00", 6), true, false, false, 0},
        {"bad head magic without resync", Frame(type461, badHead), true, false, false, 0},
        {"bad tail magic", Frame(type461, badTail), true, false, true, 3},
        {"tail checksum differs from head", Frame(type461, tailChecksum), true, false, true, 3},
        {"no tail", Frame(type461, noTail), true, false, true, 3},
        {"stream ends inside the body", Frame(type461, shortBody), true, false, true, 3},
        {"body length beyond the cap", Frame(type461, hugeLength), true, false, true, 3},
        {"buffer checksum differs", Frame(type461, bodyChecksum), true, false, true, 2},
        {"version byte not g", Frame(wrongVersion), true, false, true, 7},
        {"body shorter than a header", Frame(Bytes("g1234")), true, false, true, 2},
        {"empty body", Frame(Bytes()), true, false, true, 7},
        {"compressed container", Frame(Bytes("SZLIB\0\x20\x00\x00\x00garbage-garbage", 25)), true, false, true, 8},
        {"type 5 before any connect", Frame(type5), false, false, true, 9},
        {"type 392 before any connect", Frame(type392), false, true, false, 0},
        {"type 461 after a connect", Frame(type461), true, true, false, 0},
        {"type 461 cut after the web address", Frame(PlainBody('g', 5, 461, 0x401, WebAddressDetails(false))), true,
         false, true, 7},
        {"type 461 cut inside the response part", Frame(PlainBody('g', 5, 461, 0x401, Bytes(3, '\0'))), true, false,
         true, 7},
        {"failed type 461 with only the response part", Frame(PlainBody('g', 5, 461, 0x80000401u, ResponseDetails())),
         true, true, false, 0},
        {"failed type 461 cut inside the response part", Frame(PlainBody('g', 5, 461, 0x80000401u, Bytes(3, '\0'))),
         true, false, true, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSocket socket;
        // A false value clears the flag, which lets the table cover messages that arrive before a
        // connect.
        socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, c.connectSeen);
        socket.Feed(c.stream);
        CJXRequest* object = nullptr;
        EXPECT_EQ(socket.ReceiveRequest(&object, 1, false, nullptr), c.result);
        // Takes over the received object, which the caller has to delete. A null pointer is fine
        // here.
        std::unique_ptr<CJXRequest> owner(object);
        EXPECT_EQ(object != nullptr, c.result);
        EXPECT_EQ(socket.HasError(), c.latched);
        if (c.latched)
        {
            EXPECT_EQ(socket.GetErrorCode(), c.error);
        }
        // Checked in each row, because every way out of the receive has to release the busy mark.
        EXPECT_FALSE(socket.IsBusy());
    }
}

// A body is read in pieces, so the lengths around a piece and around the cap are tried. Anything
// above the cap fails with error 3, the same code as a bad tail.
TEST(SocketIndReceive, BodiesBeyondOnePieceAndAtTheCap)
{
    const struct
    {
        const char* name;
        unsigned int bodyLength;
        bool received;
    } rows[] = {
        {"one byte more than a receive piece", JXSocket::kReceivePieceSize + 1, true},
        {"exactly the cap", JXSocket::kMaxReceivedBodyLength, true},
        {"one byte above the cap", JXSocket::kMaxReceivedBodyLength + 1, false},
    };
    // Header, connection id, the response part and the web base's length field; the project id behind.
    constexpr unsigned int kOverhead = CJXReqBuffer::kHeaderSize + 4 + 1 + 4 + 4 + 4 + 4;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const unsigned int textLength = row.bodyLength - kOverhead;
        // The project id is placed behind the long text on purpose: it reads as 7 only if the text
        // was taken in at its exact length across the piece boundary.
        Bytes details = ResponseDetails();
        PutLE32(details, textLength);
        details += Bytes(textLength, 'w');
        PutLE32(details, 7);
        const Bytes body = PlainBody('g', 5, 461, 0x401, details);
        ASSERT_EQ(body.size(), row.bodyLength);
        FakeSocket socket;
        socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
        socket.Feed(Frame(body));
        CJXRequest* object = nullptr;
        EXPECT_EQ(socket.ReceiveRequest(&object, 1, false, nullptr), row.received);
        std::unique_ptr<CJXRequest> owner(object);
        // A dynamic_cast of a null pointer gives null, so this line also serves the row in which
        // nothing is received.
        auto* web = dynamic_cast<CJXRequestGetCGIURLResp*>(object);
        ASSERT_EQ(web != nullptr, row.received);
        if (web != nullptr)
        {
            EXPECT_EQ(web->GetWebBaseAddress().GetLength(), textLength);
            EXPECT_EQ(web->GetProjectId(), 7u);
        }
        else
        {
            EXPECT_EQ(socket.GetErrorCode(), 3u);
        }
    }
}

// An encrypted body is decrypted piece by piece as it arrives; the last piece is short, and the
// pieces cross the boundaries in which the body's room grows.
TEST(SocketIndReceive, EncryptedBodiesDecryptAsTheyArrive)
{
    const struct
    {
        const char* name;
        unsigned int textLength;
    } rows[] = {
        {"shorter than one write", 20},
        {"two pieces and an odd tail", 2 * JXSocket::kCipherPieceSize + 777},
        {"beyond one receive piece", JXSocket::kReceivePieceSize + JXSocket::kCipherPieceSize + 3},
    };
    const Bytes key = LongKey();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Bytes text = Letters(row.textLength);
        Bytes details = ResponseDetails();
        PutLE32(details, row.textLength);
        details += text;
        PutLE32(details, 7);
        const Bytes body = PlainBody('g', 5, 461, 0x401, details);
        FrameParts parts;
        // Taken from the plain body, because the receiver counts odd bytes after decryption.
        parts.headChecksum = OddBytes(body);
        FakeSocket socket;
        socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen | CJXSocketInd::kFlagEncrypting, true);
        SetKey(socket, key);
        // The body is encrypted by the reference routine rather than by a second socket, so a
        // fault common to sending and receiving can't cancel itself out.
        socket.Feed(Frame(JXTest::ReferenceAES256OFB(key, body, true), parts));
        CJXRequest* object = nullptr;
        EXPECT_TRUE(socket.ReceiveRequest(&object, 1, false, nullptr));
        std::unique_ptr<CJXRequest> owner(object);
        auto* web = dynamic_cast<CJXRequestGetCGIURLResp*>(object);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(JXTest::Bytes(web->GetWebBaseAddress()), text);
        EXPECT_EQ(web->GetProjectId(), 7u);
        // The whole frame including the tail has been consumed; a byte left over would be taken as
        // the start of the next head.
        EXPECT_EQ(socket.position, socket.incoming.size());
    }
}

// Without a key the body cannot be decrypted: it is still read to its end, so the stream stays in
// step, and a bad tail is reported before the failed decryption.
TEST(SocketIndReceive, BodyThatCannotBeDecryptedIsReadThrough)
{
    const Bytes key = LongKey();
    Bytes details = ResponseDetails();
    // 300000 letters make the body long enough to show that a failed decryption doesn't end the
    // reading early.
    PutLE32(details, 300000);
    details += Letters(300000);
    PutLE32(details, 7);
    const Bytes body = PlainBody('g', 5, 461, 0x401, details);
    FrameParts goodTail;
    goodTail.headChecksum = OddBytes(body);
    // Copied from goodTail, so it keeps the right plain checksum and differs in one letter of the
    // magic.
    FrameParts badTail = goodTail;
    badTail.tailMagic1 = "tesT";
    const struct
    {
        const char* name;
        FrameParts parts;
        unsigned int error;
        const char* text;
    } rows[] = {
        {"good tail", goodTail, 11, "The message could not be decrypted."},
        {"bad tail", badTail, 3, "Tail/Checksum Error."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FakeSocket socket;
        // The socket is told to encrypt but gets no key, which makes the decryption fail.
        socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen | CJXSocketInd::kFlagEncrypting, true);
        socket.Feed(Frame(JXTest::ReferenceAES256OFB(key, body, true), row.parts));
        CJXRequest* object = nullptr;
        EXPECT_FALSE(socket.ReceiveRequest(&object, 1, false, nullptr));
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(socket.GetErrorCode(), row.error);
        EXPECT_EQ(JXTest::Bytes(socket.GetErrorText()), row.text);
        EXPECT_EQ(socket.position, socket.incoming.size());
    }
}

// The prefix that SetError can put before a message is not part of these texts. A code outside the
// known ones, such as 40, falls back to the text for unknown errors instead of leaving the string
// empty.
TEST(SocketIndReceive, ErrorTexts)
{
    struct Case
    {
        CJXSocketInd::socketErrors code;
        const char* text;
    } cases[] = {
        {CJXSocketInd::kSocketErrorChecksum, "Checksum Error."},
        {CJXSocketInd::kSocketErrorTailChecksum, "Tail/Checksum Error."},
        {CJXSocketInd::kSocketErrorClosed, "Socket closed."},
        {CJXSocketInd::kSocketErrorTimeout, "Timeout."},
        {CJXSocketInd::kSocketErrorFileTransfer, "File Transfer Error."},
        {CJXSocketInd::kSocketErrorBufferFormat, "Unrecognized Buffer Format."},
        {CJXSocketInd::kSocketErrorCompression, "Compression/Decompression Error."},
        {CJXSocketInd::kSocketErrorSequence, "Sequence error. Missing connect request."},
        {CJXSocketInd::kSocketErrorFileTransferAborted, "File Transfer Aborted."},
        {CJXSocketInd::kSocketErrorUnknown, "Unknown CJXSocket Error."},
        {static_cast<CJXSocketInd::socketErrors>(40), "Unknown CJXSocket Error."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CJXString text;
        CJXSocketInd::GetErrorMessage(c.code, text);
        EXPECT_STREQ(reinterpret_cast<const char*>(text.GetBufferPtr()), c.text);
    }
}

// The first error is the cause and later ones are mostly its effects, so a second SetError changes
// neither code nor text. Clearing the latch only resets HasError; the old code remains readable,
// so HasError has to be asked before the code is trusted.
TEST(SocketIndReceive, FirstErrorStays)
{
    FakeSocket socket;
    socket.SetError(CJXSocketInd::kSocketErrorTimeout, "Receive(): ");
    socket.SetError(CJXSocketInd::kSocketErrorChecksum);
    EXPECT_EQ(socket.GetErrorCode(), 5u);
    EXPECT_EQ(JXTest::Bytes(socket.GetErrorText()), "Receive(): Timeout.");
    socket.ClearErrorLatch();
    EXPECT_FALSE(socket.HasError());
    EXPECT_EQ(socket.GetErrorCode(), 5u);
}

// The rows fit a search that first takes 16 bytes as a head and then moves on by two. Of 20 bytes
// of garbage 4 remain, and the real head lines up; of 21, 5 remain, and it is stepped over. In the
// second row a false "TE" stands at offset 18, and a head of 16 bytes read from there reaches
// offset 34, past the start of the real one at 22.
TEST(SocketIndReceive, ResyncSkipsToTheNextHead)
{
    const Bytes type461 = PlainBody('g', 5, 461, 0x401, WebAddressDetails(true));
    struct Case
    {
        const char* name;
        Bytes garbage;
        bool resync;
        bool found;
    } cases[] = {
        {"20 bytes of garbage, resync on", Bytes(20, 'x'), true, true},
        {"a false TE in the garbage swallows the head behind it", Bytes(16, 'x') + "ABTExx", true, false},
        {"20 bytes of garbage, resync off", Bytes(20, 'x'), false, false},
        {"odd-length garbage never lines up", Bytes(21, 'x'), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSocket socket;
        socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
        socket.Feed(c.garbage + Frame(type461));
        CJXRequest* object = nullptr;
        // Read into a variable first, so that the owner below takes the object before any check
        // runs.
        const bool result = socket.ReceiveRequest(&object, 1, c.resync, nullptr);
        std::unique_ptr<CJXRequest> owner(object);
        EXPECT_EQ(result, c.found);
        EXPECT_EQ(object != nullptr, c.found);
        if (c.found)
        {
            EXPECT_EQ(object->GetRequestType(), 461);
        }
    }
}

// One receive call consumes both progress messages and returns the answer behind them. The caller
// therefore gets one object per exchange, and progress is seen through the callback alone.
TEST(SocketIndReceive, StatusMessagesReachOnlyTheCallback)
{
    FakeSocket sender;
    Bytes stream;
    for (int i = 1; i <= 2; ++i)
    {
        CJXRequestStatusResponse status(461);
        status.SetRequestId(5);
        status.SetProgress(i, 3);
        ASSERT_TRUE(sender.SendRequest(&status, nullptr));
    }
    CJXRequestGetCGIURLResp answer;
    answer.SetRequestId(5);
    answer.SetWebBaseAddress(Text("https://web.example.test"));
    answer.SetProjectId(12);
    ASSERT_TRUE(sender.SendRequest(&answer, nullptr));

    FakeSocket receiver;
    receiver.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    receiver.Feed(sender.AllWritten());
    // Reset because the counters outlive the tests.
    g_callbackCalls = 0;
    g_callbackDone.clear();
    CJXRequestResponse* response = nullptr;
    ASSERT_TRUE(receiver.ReceiveRequest(&response, 1, false, &CountingCallback));
    std::unique_ptr<CJXRequestResponse> owner(response);
    EXPECT_EQ(g_callbackCalls, 2);
    // The order matters as well: the callback gets the messages as they were sent, with 1 before
    // 2.
    EXPECT_EQ(g_callbackDone, (std::vector<long long>{1, 2}));
    auto* web = dynamic_cast<CJXRequestGetCGIURLResp*>(response);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetProjectId(), 12u);

    // Without a callback they are dropped all the same.
    receiver.Feed(sender.AllWritten());
    CWNAutoPtr<CJXRequestResponse> held;
    ASSERT_TRUE(receiver.ReceiveRequest(held, 1, false, nullptr));
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->HasFlags(CJXRequest::kFlagStatus));
}

// The overload for responses reads a plain request, throws it away and still returns true. Success
// can therefore come with a null pointer, and callers have to check the pointer too.
TEST(SocketIndReceive, ResponseOverloadDropsRequests)
{
    FakeSocket sender;
    CJXRequestGetCGIURL request;
    ASSERT_TRUE(sender.SendRequest(&request, nullptr));
    FakeSocket receiver;
    receiver.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    receiver.Feed(sender.AllWritten());
    // A deliberately wrong, non-null value: finding null afterwards proves that the call itself
    // wrote it. It must never be used or deleted as a response.
    CJXRequestResponse* response = reinterpret_cast<CJXRequestResponse*>(&receiver);
    EXPECT_TRUE(receiver.ReceiveRequest(&response, 1, false, nullptr));
    EXPECT_EQ(response, nullptr);
}

// What the peer supports is learned from the flags of its connect message and kept on the socket.
// The two rows differ in the bits 0x408, and both set the mark that a connect was seen.
TEST(SocketIndReceive, ConnectTypesSetThePeerFlags)
{
    struct Case
    {
        const char* name;
        unsigned int flags;
        bool utf8;
        bool aes;
    } cases[] = {
        {"UTF-8 and AES", 0x409, true, true},
        {"neither", 0x001, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes details = ResponseDetails();
        FakeSocket socket;
        socket.Feed(Frame(PlainBody('g', 1, 707, c.flags, details)));
        CJXRequest* object = nullptr;
        // The result is left unchecked, since the subject is only the flags on the socket.
        // Deleting the object is fine whether or not one was made.
        socket.ReceiveRequest(&object, 1, false, nullptr);
        delete object;
        EXPECT_TRUE(socket.HasSocketFlags(CJXSocketInd::kFlagConnectSeen));
        EXPECT_EQ(socket.HasSocketFlags(CJXSocketInd::kFlagPeerUsesUTF8), c.utf8);
        EXPECT_EQ(socket.HasSocketFlags(CJXSocketInd::kFlagAESSupported), c.aes);
    }
}

// Both halves of the handshake, bytes carried between two sockets by the test.
TEST(SocketIndHandshake, KeyAgreementAndWrappedResponse)
{
    FakeSocket client;
    FakeSocket server;

    CJXRequestExtensibleConnect connect;
    connect.SetClientType(35);
    connect.SetRequestId(1);
    ASSERT_TRUE(client.SendRequest(&connect, nullptr));
    server.Feed(client.AllWritten());
    // Without this, AllWritten would put the connect request in front of the next message carried
    // to the server.
    client.writes.clear();

    CJXRequest* received = nullptr;
    ASSERT_TRUE(server.ReceiveRequest(&received, 1, false, nullptr));
    // The owner must live as long as offered is used, which points into the same object.
    std::unique_ptr<CJXRequest> receivedOwner(received);
    auto* offered = dynamic_cast<CJXRequestExtensibleConnect*>(received);
    ASSERT_NE(offered, nullptr);

    CJXRequestExtensibleConnectResp answer;
    answer.PrepareFor(*received);
    answer.SetText(0, Text("inner text"));
    CJXBuffer serverKey;
    // The server computes the common key from the client's public key and gets back its own public
    // key. That key has to be placed in the answer before sending, as the client can't reach the
    // same key without it.
    ASSERT_TRUE(server.SetupEncryptionWithClientsPublicKey(offered->GetPublicKey(), serverKey));
    answer.SetPublicKey(serverKey);
    ASSERT_TRUE(server.SendRequest(&answer, nullptr));
    EXPECT_TRUE(server.IsEncrypting());
    const Bytes wrapped = server.AllWritten();
    // The answer that carries the server's key already has its content encrypted, so only the key
    // needed to open it travels in clear.
    EXPECT_EQ(wrapped.find("inner text"), Bytes::npos);
    server.writes.clear();

    client.Feed(wrapped);
    CJXRequestResponse* response = nullptr;
    // The client agrees on the key and opens the wrapped answer within this one call; the caller
    // receives the inner response and doesn't see the wrapping.
    ASSERT_TRUE(client.ReceiveRequest(&response, 1, false, nullptr));
    std::unique_ptr<CJXRequestResponse> responseOwner(response);
    EXPECT_TRUE(client.IsEncrypting());
    auto* inner = dynamic_cast<CJXRequestExtensibleConnectResp*>(response);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(inner->GetText(0).GetBufferPtr()), "inner text");
    EXPECT_EQ(inner->GetRequestId(), 1u);
    // Both sides must reach the same key independently; the key itself is never sent.
    EXPECT_TRUE(client.GetCipher()->GetKeyConst().BufferCompare(server.GetCipher()->GetKeyConst()));

    // Later messages are encrypted both ways.
    CJXRequestGetCGIURL request;
    request.SetText1(Text("Secret Project"));
    ASSERT_TRUE(client.SendRequest(&request, nullptr));
    EXPECT_EQ(client.AllWritten().find("Secret Project"), Bytes::npos);
    server.Feed(client.AllWritten());
    CJXRequest* second = nullptr;
    ASSERT_TRUE(server.ReceiveRequest(&second, 1, false, nullptr));
    std::unique_ptr<CJXRequest> secondOwner(second);
    auto* webRequest = dynamic_cast<CJXRequestGetCGIURL*>(second);
    ASSERT_NE(webRequest, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(webRequest->GetText1().GetBufferPtr()), "Secret Project");
}

// The answer does carry a valid key, but the ignore mark outweighs it on both sides: the server
// doesn't start to encrypt when it sends, nor the client when it receives.
TEST(SocketIndHandshake, IgnoredKeyStaysInClear)
{
    FakeSocket client;
    CJXRequestExtensibleConnect connect;
    ASSERT_TRUE(client.SendRequest(&connect, nullptr));

    FakeSocket server;
    CJXRequestExtensibleConnectResp answer;
    answer.PrepareFor(connect);
    CJXBuffer serverKey;
    server.GetCipher()->GetPublicKey(serverKey);
    answer.SetPublicKey(serverKey);
    answer.SetIgnorePublicKey(true);
    ASSERT_TRUE(server.SendRequest(&answer, nullptr));
    EXPECT_FALSE(server.IsEncrypting());

    client.Feed(server.AllWritten());
    CJXRequestResponse* response = nullptr;
    ASSERT_TRUE(client.ReceiveRequest(&response, 1, false, nullptr));
    std::unique_ptr<CJXRequestResponse> owner(response);
    EXPECT_FALSE(client.IsEncrypting());
}

// A failed agreement has to fail the receive rather than fall back to clear text. In a
// Diffie-Hellman exchange 1 raised to any power is 1, so the result would not depend on the
// client's private key.
TEST(SocketIndHandshake, KeyThatAdmitsNoAgreementFailsTheReceive)
{
    FakeSocket client;
    CJXRequestExtensibleConnect connect;
    ASSERT_TRUE(client.SendRequest(&connect, nullptr));

    // 1 is no public key of the group.
    FakeSocket server;
    CJXRequestExtensibleConnectResp answer;
    answer.PrepareFor(connect);
    CJXBuffer one;
    const unsigned char byte = 1;
    one.AppendToBuffer(&byte, 1);
    answer.SetPublicKey(one);
    ASSERT_TRUE(server.SendRequest(&answer, nullptr));

    client.Feed(server.AllWritten());
    CJXRequestResponse* response = nullptr;
    EXPECT_FALSE(client.ReceiveRequest(&response, 1, false, nullptr));
    // Owned in spite of the failed call, so an object handed out along with the failure would
    // still be freed.
    std::unique_ptr<CJXRequestResponse> owner(response);
    EXPECT_FALSE(client.IsEncrypting());
    EXPECT_TRUE(client.HasError());
    EXPECT_EQ(JXTest::Bytes(client.GetErrorText()), "No connection key could be agreed with the peer's public key.");
}

TEST(SocketIndReceive, ExchangeDeadlineEndsProgressThatArrivesAtOnce)
{
    // Progress messages already waiting never make a read wait, so only the deadline can end them.
    Bytes stream;
    // Flags 0x405 differ from the 0x401 of an ordinary answer in the bit 0x004, and the details
    // continue with four zero numbers after the response part.
    for (int i = 0; i < 50; ++i)
    {
        Bytes details = ResponseDetails();
        PutLE32(details, 0);
        PutLE32(details, 0);
        PutLE32(details, 0);
        PutLE32(details, 0);
        stream += Frame(PlainBody('g', 5, 461, 0x405, details));
    }
    FakeSocket socket;
    socket.SetSocketFlagBits(CJXSocketInd::kFlagConnectSeen, true);
    socket.Feed(stream);
    // The deadline has passed by the first read. Hence the position stays 0 below: time is checked
    // before any byte is taken, and the result is the timeout code 5.
    socket.SetExchangeDeadline(1);
    CJXRequest* object = nullptr;
    EXPECT_FALSE(socket.ReceiveRequest(&object, 1, false, nullptr));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(socket.GetErrorCode(), 5u);
    EXPECT_EQ(socket.position, 0u);
}

// Versionless types are accepted before a connect was seen: in the error table 392 passes without
// one, while 5 gives a sequence error. The second list includes direct neighbours such as 3, 706
// and 708, so a range test in place of single values would be noticed.
TEST(SocketIndStatics, VersionlessTypes)
{
    const unsigned short versionless[] = {0, 1, 2, 392, 489, 490, 707};
    const unsigned short versioned[] = {3, 5, 91, 461, 706, 708, 0xEEEE};
    for (unsigned short type : versionless)
        EXPECT_TRUE(CJXSocketInd::IsVersionlessRequestType(type)) << type;
    for (unsigned short type : versioned)
        EXPECT_FALSE(CJXSocketInd::IsVersionlessRequestType(type)) << type;
}

TEST(SocketIndStatics, CanonicalAddresses)
{
    struct Case
    {
        const char* input;
        bool numeric;
        const char* output;
    } cases[] = {
        {"127.0.0.1", true, "127.0.0.1"},
        {"0:0:0:0:0:0:0:1", true, "::1"},
        {"2001:DB8:0:0:0:0:0:1", true, "2001:db8::1"},
        {"::ffff:10.0.0.1", true, "::ffff:10.0.0.1"},
        {"server.example.test", false, "server.example.test"},
        {"256.1.1.1", false, "256.1.1.1"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        CJXString address(c.input);
        EXPECT_EQ(CJXSocketInd::GetCanonicalIPAddress(address), c.numeric);
        EXPECT_STREQ(reinterpret_cast<const char*>(address.GetBufferPtr()), c.output);
    }
}

TEST(SocketIndStatics, DumpReadBufferStopsAtTheEnd)
{
    FakeSocket socket;
    // Each byte is 1 and therefore odd, so the checksum equals the number of bytes read.
    socket.Feed(Bytes(100000, '\x01'));
    CJXReqBuffer scratch;
    // A start value other than zero shows that the call sets the checksum and doesn't add to it.
    unsigned int checksum = 77;
    EXPECT_EQ(socket.DumpReadBuffer(scratch, 1, 70000, checksum), 70000u);
    EXPECT_EQ(checksum, 70000u);
    // Only 100000 - 70000 = 30000 bytes are left. The call returns that smaller count, and the
    // checksum covers this call alone, not both.
    EXPECT_EQ(socket.DumpReadBuffer(scratch, 1, 70000, checksum), 30000u);
    EXPECT_EQ(checksum, 30000u);
}
} // namespace
