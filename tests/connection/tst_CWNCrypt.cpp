/*
 * Checks a family of ciphers and two Diffie-Hellman key agreements by comparing their bytes with
 * results obtained straight from OpenSSL, with fixed known answers, or with plain integer
 * arithmetic. Small helpers move data between vectors and CJXBuffer objects and build ciphers
 * through the factory, so a test sets a key, runs a buffer or stream through the cipher and
 * compares vectors. Failure cases also check that the buffer and the earlier key keep their
 * contents. The agreement tests run two ciphers, or a cipher and a raw DH peer, against each
 * other. The define has to precede the OpenSSL headers, which read it to silence deprecation
 * warnings for the DH and RAND_METHOD calls used below.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "CWNCrypt_Base.h"
#include "StCryptoLibraryWarmUp.h"
#include "JXTestCipher.h"
#include "WNCryptConstants.h"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/dh.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// A null pointer from the buffer becomes an empty vector, so emptied buffers can be compared like
// others. Strings pass through here too, as the text checks further down do.
Bytes ToBytes(const CJXBuffer& buffer)
{
    const unsigned char* p = buffer.GetBufferPtr();
    return p == nullptr ? Bytes() : Bytes(p, p + buffer.GetLength());
}

void Fill(CJXBuffer& buffer, const Bytes& bytes)
{
    // AppendToBuffer adds to what is there, so the old content goes first; tests refill one buffer
    // several times and expect only the new bytes.
    buffer.FreeBuffer();
    buffer.AppendToBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// Builds repeatable test data that steps by 7 modulo 256. Since 7 is odd, the values repeat only
// after 256 bytes, so a shifted or repeated block shows up. Pattern(4, 250) would give 250, 1, 8,
// 15.
Bytes Pattern(size_t n, unsigned char seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(seed + i * 7);
    return out;
}

// AES-256-OFB written against the library directly.
using JXTest::ReferenceAES256OFB;

// The raw pointer from the factory is owned here, and type 1 is the value the factory test ties to
// AES-256.
std::unique_ptr<CWNCrypt_Base> NewCipher()
{
    return std::unique_ptr<CWNCrypt_Base>(CWNCrypt_Factory::EncryptionClassFactory(1));
}

// Uses the buffer overload of SetKey, which takes keys of any length, including ones with zero
// bytes inside.
void SetKeyBytes(CWNCrypt_Base& cipher, const Bytes& key)
{
    CJXBuffer buffer;
    Fill(buffer, key);
    cipher.SetKey(buffer);
}
}

TEST(CWNCryptFactory, BuildsAES256OnlyForTypeOne)
{
    struct Row { const char* name; unsigned int type; bool built; };
    // Zero, the neighbour 2 and the largest unsigned value must each give a null pointer, not some
    // default cipher.
    const Row rows[] = {{"aes256", 1, true}, {"none", 0, false}, {"two", 2, false}, {"huge", 0xFFFFFFFFu, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CWNCrypt_Base> cipher(CWNCrypt_Factory::EncryptionClassFactory(row.type));
        EXPECT_EQ(row.built, cipher != nullptr);
        if (cipher)
        {
            EXPECT_EQ(1u, cipher->GetEncryptionType());
            EXPECT_NE(nullptr, dynamic_cast<CWNCrypt_AES256*>(cipher.get()));
        }
    }
}

TEST(CWNCryptAES256, MatchesRawOpenSSLByteForByte)
{
    struct Row { const char* name; Bytes key; size_t length; };
    // Key lengths run from 1 to 256 bytes, so the 32-byte AES key has to be derived from the
    // material. The data lengths cover both block cases: 1237 is 77 blocks of 16 plus 5 bytes,
    // while 4096 is exactly 256 blocks.
    const Row rows[] = {
        {"one byte key, one byte", {0x42}, 1},
        {"u32 key, 100 bytes", {0x78, 0x56, 0x34, 0x12}, 100},
        {"256-byte key, odd length", Pattern(256, 3), 1237},
        {"text key, block multiple", {'s', 'e', 'c', 'r', 'e', 't'}, 4096},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        SetKeyBytes(*cipher, row.key);
        const Bytes plain = Pattern(row.length, 11);
        const Bytes expected = ReferenceAES256OFB(row.key, plain, true);
        CJXBuffer buffer;
        Fill(buffer, plain);
        // A length of 0 means the whole buffer. The last argument is false here and true for the
        // decryption below, and the expected bytes do not depend on it.
        ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
        EXPECT_EQ(expected, ToBytes(buffer));

        // Decryption matches the library as well, independently of our own encryption.
        const Bytes cipherText = Pattern(row.length, 200);
        Fill(buffer, cipherText);
        ASSERT_TRUE(cipher->DecryptBuffer(buffer, 0, true));
        EXPECT_EQ(ReferenceAES256OFB(row.key, cipherText, false), ToBytes(buffer));
    }
}

TEST(CWNCryptAES256, KnownAnswerPinsTheKeyDerivation)
{
    // Derived apart from our code: EVP_BytesToKey (SHA-1, 14 rounds, salt 6a78574e634b6466) of the bytes
    // 04 03 02 01 computed in python3 with hashlib, then 16 zero bytes through
    // `openssl enc -aes-256-ofb -K <key> -iv <iv> -nosalt`.
    auto cipher = NewCipher();
    // The integer becomes key bytes with the low byte first, 04 03 02 01, which is the input the
    // expected value was derived from.
    cipher->SetKey(0x01020304u);
    CJXBuffer buffer;
    // XOR with zeros leaves the key stream itself, so the 16 expected bytes are its first block
    // and depend on both the derived key and the derived IV.
    Fill(buffer, Bytes(16, 0));
    ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
    const Bytes expected = {0x0e, 0x9f, 0xcd, 0x10, 0x54, 0xbe, 0x08, 0x2b,
                            0x3f, 0xc1, 0xd3, 0x2a, 0xd8, 0x56, 0x1f, 0x97};
    EXPECT_EQ(ToBytes(buffer), expected);
}

TEST(CWNCryptAES256, EveryBufferStartsTheKeyStreamAfresh)
{
    auto cipher = NewCipher();
    cipher->SetKey(0x01020304u);
    const Bytes plain = Pattern(100, 1);
    CJXBuffer first;
    CJXBuffer second;
    Fill(first, plain);
    Fill(second, plain);
    // Both calls name the full length of 100 and differ only in the last argument. Equal output
    // shows that neither the flag nor the first call moves the start of the key stream.
    ASSERT_TRUE(cipher->EncryptBuffer(first, 100, false));
    ASSERT_TRUE(cipher->EncryptBuffer(second, 100, true));
    EXPECT_EQ(ToBytes(first), ToBytes(second));
    EXPECT_NE(plain, ToBytes(first));
    ASSERT_TRUE(cipher->DecryptBuffer(first, 0, false));
    EXPECT_EQ(plain, ToBytes(first));
}

// One cipher object keeps its contexts between bodies: a new key, or a body of another length after a
// partial block, must still give what a fresh set-up gives.
TEST(CWNCryptAES256, ContextsKeptBetweenBodiesFollowKeyAndLength)
{
    struct Row { const char* name; Bytes key; size_t length; };
    // The order of the rows matters. The first body of 21 bytes is one block plus 5, leaving 11
    // unused key stream bytes in the context; if they survived, the next body would start with
    // them. The third row then repeats a key, and the fourth has no bytes at all yet must still
    // succeed.
    const Row rows[] = {
        {"partial block first", {1, 2, 3}, 21},
        {"new key, longer body", Pattern(256, 9), 1000},
        {"same key again, one byte", Pattern(256, 9), 1},
        {"u32 key, empty body", {0x78, 0x56, 0x34, 0x12}, 0},
        {"text key, two blocks", {'k', 'e', 'y'}, 32},
    };
    // One object serves all rows on purpose; a new one per row would hide state left over from the
    // row before.
    auto cipher = NewCipher();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetKeyBytes(*cipher, row.key);
        const Bytes plain = Pattern(row.length, 40);
        CJXBuffer buffer;
        Fill(buffer, plain);
        ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
        EXPECT_EQ(ReferenceAES256OFB(row.key, plain, true), ToBytes(buffer));
        ASSERT_TRUE(cipher->DecryptBuffer(buffer, 0, false));
        EXPECT_EQ(plain, ToBytes(buffer));
    }
}

// A buffer's key stream taken piece by piece gives the library's whole-buffer bytes, whatever the
// piece boundaries (inside a block, on one, or one byte long).
TEST(CWNCryptAES256, StreamInPiecesMatchesTheWholeBuffer)
{
    struct Row { const char* name; Bytes key; std::vector<size_t> pieces; };
    // The cuts are chosen around the 16-byte block. In the second row, 1 and 15 meet at offset 16,
    // 17 more end at 33, inside a block, and 3 more at 36. In the fourth, 7 and 9 reach 16 with an
    // empty piece between them, which must not advance the stream.
    const Row rows[] = {
        {"one piece", {1, 2, 3}, {1000}},
        {"odd pieces inside blocks", Pattern(256, 9), {1, 15, 17, 3, 4096, 5}},
        {"block multiples", {'k', 'e', 'y'}, {16, 32, 4096}},
        {"empty pieces between", {0x78, 0x56, 0x34, 0x12}, {7, 0, 9, 0, 0, 100}},
        {"large pieces with a short tail", Pattern(256, 3), {131072, 131072, 131072, 13}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The pieces of a row are slices of one message, so its size is their sum, for example 7 +
        // 0 + 9 + 0 + 0 + 100 = 116.
        size_t total = 0;
        for (size_t piece : row.pieces)
            total += piece;
        const Bytes plain = Pattern(total, 77);
        const Bytes cipherText = Pattern(total, 150);
        auto cipher = NewCipher();
        SetKeyBytes(*cipher, row.key);

        // Both directions run at once, each in its own context.
        Bytes encrypted = plain;
        Bytes decrypted = cipherText;
        ASSERT_TRUE(cipher->StartEncryptStream());
        ASSERT_TRUE(cipher->StartDecryptStream());
        size_t at = 0;
        for (size_t piece : row.pieces)
        {
            // Pieces are transformed in place. The two calls alternate, so a context shared by
            // both directions would hand each of them the other's key stream bytes. A piece of
            // length 0 has to return true.
            ASSERT_TRUE(cipher->EncryptStreamPiece(encrypted.data() + at, static_cast<unsigned int>(piece)));
            ASSERT_TRUE(cipher->DecryptStreamPiece(decrypted.data() + at, static_cast<unsigned int>(piece)));
            at += piece;
        }
        EXPECT_EQ(ReferenceAES256OFB(row.key, plain, true), encrypted);
        EXPECT_EQ(ReferenceAES256OFB(row.key, cipherText, false), decrypted);

        // The whole-buffer form of the same cipher object gives the same bytes afterwards.
        CJXBuffer buffer;
        Fill(buffer, plain);
        // Must start from the beginning of the key stream although the stream above has already
        // consumed it up to the total length.
        ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
        EXPECT_EQ(encrypted, ToBytes(buffer));
    }
}

TEST(CWNCryptAES256, StreamPiecesNeedAStartedStream)
{
    // The same bytes are offered to each refused call and compared with the copy, so a call that
    // returned false after changing data would be caught.
    Bytes bytes = Pattern(64, 1);
    const Bytes plain = bytes;
    auto cipher = NewCipher();
    // No key material: the stream cannot start, and no piece goes through.
    EXPECT_FALSE(cipher->StartEncryptStream());
    EXPECT_FALSE(cipher->EncryptStreamPiece(bytes.data(), 64));
    EXPECT_FALSE(cipher->StartDecryptStream());
    EXPECT_FALSE(cipher->DecryptStreamPiece(bytes.data(), 64));
    EXPECT_EQ(plain, bytes);

    // Setting a key makes a stream possible but does not start one; StartEncryptStream is still
    // needed before the first piece.
    SetKeyBytes(*cipher, {5, 6, 7});
    // Never started.
    EXPECT_FALSE(cipher->EncryptStreamPiece(bytes.data(), 64));
    EXPECT_EQ(plain, bytes);
    // A whole buffer ends the stream it started: a piece after it would continue that key stream.
    ASSERT_TRUE(cipher->StartEncryptStream());
    CJXBuffer buffer;
    Fill(buffer, plain);
    ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
    EXPECT_FALSE(cipher->EncryptStreamPiece(bytes.data(), 64));
    EXPECT_EQ(plain, bytes);
    // A null piece fails and closes the stream.
    ASSERT_TRUE(cipher->StartDecryptStream());
    // After the null piece a valid one is refused as well, so a caller who ignores the first
    // failure cannot carry on with a stream that has lost its place.
    EXPECT_FALSE(cipher->DecryptStreamPiece(nullptr, 16));
    EXPECT_FALSE(cipher->DecryptStreamPiece(bytes.data(), 64));
    EXPECT_EQ(plain, bytes);
    // Starting again begins a fresh key stream.
    ASSERT_TRUE(cipher->StartEncryptStream());
    ASSERT_TRUE(cipher->EncryptStreamPiece(bytes.data(), 64));
    // The match with the reference from its first byte shows that neither the whole buffer nor the
    // refused pieces left an offset behind.
    EXPECT_EQ(ReferenceAES256OFB({5, 6, 7}, plain, true), bytes);
}

TEST(CWNCryptAES256, LengthArgumentCutsTheBuffer)
{
    struct Row { const char* name; unsigned int n; unsigned int expectedLength; };
    // The argument is an upper limit with 0 as a special case. Of 40 bytes, 10 keeps the first 10
    // and drops the rest, while 41 is more than there is and keeps all 40.
    const Row rows[] = {{"prefix", 10, 10}, {"zero means all", 0, 40}, {"beyond means all", 41, 40}, {"exact", 40, 40}};
    const Bytes key = {9, 8, 7};
    const Bytes plain = Pattern(40, 5);
    // One reference is enough for all rows, since in OFB the output for a prefix is the prefix of
    // the whole output.
    const Bytes whole = ReferenceAES256OFB(key, plain, true);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        SetKeyBytes(*cipher, key);
        CJXBuffer buffer;
        Fill(buffer, plain);
        ASSERT_TRUE(cipher->EncryptBuffer(buffer, row.n, false));
        EXPECT_EQ(Bytes(whole.begin(), whole.begin() + row.expectedLength), ToBytes(buffer));
    }
}

TEST(CWNCryptAES256, EmptyKeyFailsAndLeavesTheBufferAlone)
{
    auto cipher = NewCipher();
    const Bytes plain = Pattern(32, 1);
    CJXBuffer buffer;
    // No key has been set at this point. The same buffer goes through all three calls, so a change
    // made by one of them would also show in the checks after it.
    Fill(buffer, plain);
    EXPECT_FALSE(cipher->EncryptBuffer(buffer, 0, false));
    EXPECT_EQ(plain, ToBytes(buffer));
    EXPECT_FALSE(cipher->DecryptBuffer(buffer, 0, false));
    EXPECT_EQ(plain, ToBytes(buffer));
    // A failed encryption must not pass for an encrypted buffer with its length.
    EXPECT_FALSE(cipher->EncryptBufferWithLength(buffer, 0, false));
    // Equality with the 32 original bytes also rules out an appended length: a trailer would make
    // the buffer 36 bytes long.
    EXPECT_EQ(plain, ToBytes(buffer));
}

TEST(CWNCryptAES256, SetKeyForms)
{
    auto cipher = NewCipher();
    cipher->SetKey(0x11223344u);
    // Integers are stored low byte first, so 0x11223344 becomes 44 33 22 11. Both ends have to
    // agree on this order, as the cipher key is derived from these bytes.
    EXPECT_EQ((Bytes{0x44, 0x33, 0x22, 0x11}), ToBytes(cipher->GetKeyConst()));
    CJXString text("key!");
    cipher->SetKey(text);
    // Only the four characters become key material, with no terminating zero; an extra byte would
    // derive a different key.
    EXPECT_EQ((Bytes{'k', 'e', 'y', '!'}), ToBytes(cipher->GetKeyConst()));
    // The zero in the middle must survive, so the key's length has to come from the buffer and not
    // from a search for a terminator.
    SetKeyBytes(*cipher, {1, 0, 2});
    EXPECT_EQ((Bytes{1, 0, 2}), ToBytes(cipher->GetKeyConst()));

    CJXString shown;
    CWNCrypt_Base::DEBUG_GetKeyAsString(CJXString("abc"), shown);
    // The key is shown as Base64: the bytes 61 62 63 split into the 6-bit values 24, 22, 9 and 35,
    // which are Y, W, J and j.
    EXPECT_EQ(std::string("YWJj"), std::string(reinterpret_cast<const char*>(shown.GetBufferPtr()), shown.GetLength()));
}

TEST(CWNCryptWithLength, RoundTripAppendsTheLengthInClear)
{
    auto cipher = NewCipher();
    SetKeyBytes(*cipher, {5, 5, 5});
    const Bytes plain = Pattern(37, 2);
    CJXBuffer buffer;
    Fill(buffer, plain);
    ASSERT_TRUE(cipher->EncryptBufferWithLength(buffer, 0, false));
    Bytes wire = ToBytes(buffer);
    // 37 encrypted bytes plus a 4-byte length make 41. The length is written low byte first, hence
    // 37, 0, 0, 0, and only the first 37 bytes go through the cipher.
    ASSERT_EQ(41u, wire.size());
    EXPECT_EQ((Bytes{37, 0, 0, 0}), Bytes(wire.end() - 4, wire.end()));
    EXPECT_EQ(ReferenceAES256OFB({5, 5, 5}, plain, true), Bytes(wire.begin(), wire.end() - 4));

    // Starts from a value that differs from 37, so the check below fails if the call leaves its
    // output argument alone.
    unsigned int n = 99;
    ASSERT_TRUE(cipher->DecryptBufferWithLength(buffer, n, false));
    EXPECT_EQ(37u, n);
    EXPECT_EQ(plain, ToBytes(buffer));

    // Text form.
    CJXString word("h\xC3\xA9llo");
    CJXBuffer textBuffer;
    Fill(textBuffer, Bytes(word.GetBufferPtr(), word.GetBufferPtr() + word.GetLength()));
    ASSERT_TRUE(cipher->EncryptBufferWithLength(textBuffer, 0, false));
    // Holds old text so that the result shows replacement and not appending. The word contains a
    // two-byte UTF-8 character, so it is 6 bytes long and must come back byte for byte.
    CJXString back("stale");
    ASSERT_TRUE(cipher->DecryptBufferToStr(textBuffer, back));
    EXPECT_EQ(ToBytes(word), ToBytes(back));
}

TEST(CWNCryptWithLength, HostileTrailers)
{
    struct Row { const char* name; Bytes wire; bool ok; unsigned int n; size_t lengthAfter; };
    // The last four bytes are read as a little-endian length and checked against the bytes in
    // front of them. With AA BB in front, 3 is refused and 2 accepted; a smaller length cuts the
    // data, so three bytes with length 1 leave one. An empty buffer counts as an empty message.
    // For FFFFFFFF, adding the trailer's 4 in 32 bits would wrap to 3 and seem to fit in 5 bytes,
    // so that sum cannot serve as the check.
    const Row rows[] = {
        {"empty buffer", {}, true, 0, 0},
        {"three bytes", {1, 2, 3}, false, 0, 3},
        {"bare zero length", {0, 0, 0, 0}, true, 0, 0},
        {"length beyond the data", {0xAA, 0xBB, 3, 0, 0, 0}, false, 0, 6},
        {"huge length", {0xAA, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 5},
        {"length of exactly the data", {0xAA, 0xBB, 2, 0, 0, 0}, true, 2, 2},
        {"shorter length", {0xAA, 0xBB, 0xCC, 1, 0, 0, 0}, true, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        cipher->SetKey(7u);
        CJXBuffer buffer;
        Fill(buffer, row.wire);
        // A refused buffer must set this to 0, so a caller who overlooks the return value does not
        // go on with an old length.
        unsigned int n = 12345;
        EXPECT_EQ(row.ok, cipher->DecryptBufferWithLength(buffer, n, false));
        EXPECT_EQ(row.n, n);
        EXPECT_EQ(row.lengthAfter, ToBytes(buffer).size());
        if (!row.ok)
        {
            // On refusal nothing is decrypted and the trailer stays in place; the whole input is
            // still there unchanged.
            EXPECT_EQ(row.wire, ToBytes(buffer));
        }
    }
}

namespace
{
// OpenSSL reads 0 from a generator function as failure, and 0 from the status function below as
// not seeded.
int FailingBytes(unsigned char*, int)
{
    return 0;
}
int FailingStatus()
{
    return 0;
}
}

TEST(CWNCryptRandom, SizesAndNoFallbackWhenTheGeneratorFails)
{
    struct Row { const char* name; unsigned short bits; unsigned int bytes; };
    // Bits are divided by 8 and rounded down, with one byte as the minimum: 20 gives 2, while 0
    // and 7 would give 0 and are raised to 1.
    const Row rows[] = {{"zero bits", 0, 1}, {"seven bits", 7, 1}, {"eight bits", 8, 1},
                        {"odd bits", 20, 2}, {"256 bits", 256, 32}, {"2048 bits", 2048, 256}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXBuffer buffer;
        ASSERT_TRUE(CWNCrypt_Base::GenerateRandomKeyBuffer(buffer, row.bits));
        EXPECT_EQ(row.bytes, buffer.GetLength());
    }
    CJXBuffer a;
    CJXBuffer b;
    ASSERT_TRUE(CWNCrypt_Base::GenerateRandomKeyBuffer(a, 256));
    ASSERT_TRUE(CWNCrypt_Base::GenerateRandomKeyBuffer(b, 256));
    // Two random 256-bit keys are equal with a chance of 1 in 2^256, so equality here would mean
    // the generator was not used.
    EXPECT_NE(ToBytes(a), ToBytes(b));

    RAND_METHOD failing = {};
    failing.bytes = FailingBytes;
    failing.pseudorand = FailingBytes;
    failing.status = FailingStatus;
    // The method is set for the whole process, so the current one is kept and put back right after
    // the single call under test, before the results are checked. Later tests need the working
    // generator.
    const RAND_METHOD* previous = RAND_get_rand_method();
    ASSERT_EQ(1, RAND_set_rand_method(&failing));
    CJXBuffer key;
    // The buffer starts with three bytes so that the length of 0 at the end proves it was emptied;
    // a caller must not mistake old content for a new key.
    Fill(key, {1, 2, 3});
    const bool generated = CWNCrypt_Base::GenerateRandomKeyBuffer(key, 256);
    RAND_set_rand_method(previous);
    EXPECT_FALSE(generated);
    EXPECT_EQ(0u, key.GetLength());
}

TEST(CWNCryptLegacyDH, BothSidesAgreeOnTheSameKey)
{
    // 5^(a*b) mod m computed with plain 64-bit multiplication.
    auto expected = [](unsigned long long a, unsigned long long b) {
        unsigned long long r = 1;
        for (unsigned long long i = 0; i < a * b; ++i)
            r = r * 5 % WNCrypt::kDHLegacyModulus;
        return static_cast<unsigned int>(r);
    };
    struct Row { const char* name; unsigned int a; unsigned int b; };
    const Row rows[] = {{"small", 2, 3}, {"one", 1, 1}, {"largest private key", 30975, 40}, {"middle", 777, 15000}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto alice = NewCipher();
        auto bob = NewCipher();
        // Both sides need their own pair before either can use the other's public key.
        ASSERT_TRUE(alice->SetPrivateAndPublicKeys(row.a));
        ASSERT_TRUE(bob->SetPrivateAndPublicKeys(row.b));
        EXPECT_EQ(row.a, alice->GetPrivateKey());
        ASSERT_TRUE(alice->SetSecretKeyFromPublic(bob->GetPublicKey()));
        ASSERT_TRUE(bob->SetSecretKeyFromPublic(alice->GetPublicKey()));
        const unsigned int k = expected(row.a, row.b);
        // The agreed number becomes key bytes low byte first, as SetKey does with an integer.
        const Bytes le = {static_cast<unsigned char>(k), static_cast<unsigned char>(k >> 8),
                          static_cast<unsigned char>(k >> 16), static_cast<unsigned char>(k >> 24)};
        EXPECT_EQ(le, ToBytes(alice->GetKeyConst()));
        EXPECT_EQ(le, ToBytes(bob->GetKeyConst()));
    }
}

TEST(CWNCryptLegacyDH, RangesOfKeys)
{
    struct PrivateRow { const char* name; unsigned int key; bool ok; };
    // Accepted private keys run from 1 to 30975, both included.
    const PrivateRow privateRows[] = {{"zero", 0, false}, {"one", 1, true}, {"last", 30975, true}, {"beyond", 30976, false}};
    for (const PrivateRow& row : privateRows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        EXPECT_EQ(row.ok, cipher->SetPrivateAndPublicKeys(row.key));
    }

    const unsigned int m = WNCrypt::kDHLegacyModulus;
    struct PeerRow { const char* name; unsigned int peer; bool ok; };
    // A peer value must lie between 1 and the modulus less one. Multiples of the modulus are
    // refused as well, since they reduce to 0 and would give the secret 0 whatever the private key
    // is.
    const PeerRow peerRows[] = {{"zero", 0, false}, {"modulus", m, false}, {"twice the modulus", 2 * m, false},
                                {"one", 1, true}, {"modulus less one", m - 1, true}};
    for (const PeerRow& row : peerRows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        ASSERT_TRUE(cipher->SetPrivateAndPublicKeys(4321));
        // A marker key, stored as FE CA 00 00, shows that a refused peer value does not overwrite
        // the key already set.
        cipher->SetKey(0xCAFEu);
        EXPECT_EQ(row.ok, cipher->SetSecretKeyFromPublic(row.peer));
        if (!row.ok)
        {
            EXPECT_EQ((Bytes{0xFE, 0xCA, 0, 0}), ToBytes(cipher->GetKeyConst()));
            const std::string error(reinterpret_cast<const char*>(cipher->GetErrorText().GetBufferPtr()),
                                    cipher->GetErrorText().GetLength());
            // The error text names the refused peer value, which is public, but must not contain
            // the private key 4321.
            EXPECT_NE(std::string::npos, error.find(std::to_string(row.peer)));
            EXPECT_EQ(std::string::npos, error.find("4321"));
        }
    }

    auto fresh = NewCipher();
    EXPECT_EQ(0u, fresh->GetPrivateKey());
    // Agreement does not create a pair by itself. The first GetPublicKey call does, and later
    // calls return the same value; a new pair would invalidate the public key already handed out.
    EXPECT_FALSE(fresh->SetSecretKeyFromPublic(5u));
    const unsigned int once = fresh->GetPublicKey();
    EXPECT_EQ(once, fresh->GetPublicKey());
    EXPECT_GE(fresh->GetPrivateKey(), 1u);
    EXPECT_LE(fresh->GetPrivateKey(), 30974u);
}

namespace
{
// A Diffie-Hellman peer built only from OpenSSL calls, on the 2048-bit RFC 3526 group with
// generator 2, so that agreement can be checked without a second cipher object.
struct RawDH
{
    DH* dh = DH_new();
    RawDH()
    {
        BIGNUM* g = BN_new();
        BN_set_word(g, 2);
        // DH_set0_pqg takes over the prime and the generator, so neither is freed here; DH_free in
        // the destructor releases them with the rest.
        DH_set0_pqg(dh, BN_get_rfc3526_prime_2048(nullptr), nullptr, g);
        DH_generate_key(dh);
    }
    ~RawDH() { DH_free(dh); }
    Bytes PublicKey() const
    {
        const BIGNUM* pub = nullptr;
        // The number returned still belongs to dh and must not be freed. It is written big-endian
        // in as few bytes as it needs, so a public key can be shorter than 256 bytes.
        DH_get0_key(dh, &pub, nullptr);
        Bytes out(static_cast<size_t>(BN_num_bytes(pub)));
        BN_bn2bin(pub, out.data());
        return out;
    }
    // The secret as the library pads it to the group size.
    Bytes PaddedSecret(const Bytes& peer) const
    {
        BIGNUM* p = BN_bin2bn(peer.data(), static_cast<int>(peer.size()), nullptr);
        Bytes out(256);
        // Keeps leading zeros and thus always fills 256 bytes on success. EXPECT is used because
        // ASSERT returns without a value, which does not compile in a function returning Bytes.
        EXPECT_EQ(256, DH_compute_key_padded(out.data(), p, dh));
        BN_free(p);
        return out;
    }
};

// Asking for the public key also creates the 2014 key pair if the cipher has none, and some tests
// call this only for that effect.
Bytes PublicKeyOf(CWNCrypt_Base& cipher)
{
    CJXBuffer out;
    cipher.GetPublicKey(out);
    return ToBytes(out);
}

Bytes Prime()
{
    BIGNUM* p = BN_get_rfc3526_prime_2048(nullptr);
    // The prime has its top bit set, so its big-endian form fills exactly 256 bytes.
    Bytes out(256);
    BN_bn2bin(p, out.data());
    BN_free(p);
    return out;
}
}

TEST(CWNCrypt2014DH, TwoParticipantsAgreeOnTheSame256Bytes)
{
    auto alice = NewCipher();
    auto bob = NewCipher();
    const Bytes alicePublic = PublicKeyOf(*alice);
    const Bytes bobPublic = PublicKeyOf(*bob);
    ASSERT_FALSE(alicePublic.empty());
    EXPECT_LE(alicePublic.size(), 256u);
    // Public keys are sent without leading zeros, so their length may fall below 256. The repeated
    // call below must return the same pair's key.
    EXPECT_NE(0, alicePublic.front());
    EXPECT_EQ(alicePublic, PublicKeyOf(*alice));

    CJXBuffer peer;
    Fill(peer, bobPublic);
    ASSERT_TRUE(alice->SetSecretKeyFromPublic(peer));
    Fill(peer, alicePublic);
    ASSERT_TRUE(bob->SetSecretKeyFromPublic(peer));
    // The key has a fixed length of 256 bytes even when the shared number itself is shorter.
    EXPECT_EQ(256u, alice->GetKeyConst().GetLength());
    EXPECT_EQ(ToBytes(alice->GetKeyConst()), ToBytes(bob->GetKeyConst()));
    ASSERT_NE(nullptr, alice->GetKeyAgreement());
    EXPECT_TRUE(alice->GetKeyAgreement()->IsEncryptionKeySet());

    // The agreed key encrypts on one side and decrypts on the other.
    const Bytes plain = Pattern(300, 9);
    CJXBuffer message;
    Fill(message, plain);
    ASSERT_TRUE(alice->EncryptBuffer(message, 0, false));
    ASSERT_TRUE(bob->DecryptBuffer(message, 0, false));
    EXPECT_EQ(plain, ToBytes(message));
}

TEST(CWNCrypt2014DH, SecretWithLeadingZeroIsAtTheStartFollowedByZeros)
{
    auto cipher = NewCipher();
    const Bytes ownPublic = PublicKeyOf(*cipher);
    bool found = false;
    // About one secret in 256 starts with a zero byte, so new peers are tried until one does. The
    // chance that 6000 tries find none is about (255/256)^6000, less than one in ten billion.
    for (int attempt = 0; attempt < 6000 && !found; ++attempt)
    {
        RawDH peer;
        const Bytes padded = peer.PaddedSecret(ownPublic);
        if (padded[0] != 0)
            continue;
        found = true;
        size_t zeros = 0;
        while (zeros < padded.size() && padded[zeros] == 0)
            ++zeros;
        // The cipher's layout differs from the padded form: the significant bytes come first and
        // the zeros follow. A padded secret 00 AB CD ... becomes AB CD ... 00. Both ends must use
        // the same layout, or about one exchange in 256 would give them different keys.
        Bytes expected(padded.begin() + static_cast<long>(zeros), padded.end());
        expected.resize(256, 0);
        CJXBuffer key;
        Fill(key, peer.PublicKey());
        ASSERT_TRUE(cipher->SetSecretKeyFromPublic(key));
        EXPECT_EQ(expected, ToBytes(cipher->GetKeyConst()));
    }
    EXPECT_TRUE(found);
}

TEST(CWNCrypt2014DH, RefusesDegeneratePeerKeys)
{
    Bytes pMinus1 = Prime();
    // The prime is odd, so lowering the last byte by one needs no borrow.
    pMinus1.back() -= 1;
    Bytes p = Prime();
    Bytes tooLong(257, 0xFF);
    struct Row { const char* name; Bytes key; };
    // Peer values 0, 1 and p-1 confine the secret to 0, 1 or p-1 whatever the private key is, and
    // p or more lies outside the group. The value counts and not its length, so 00 00 01 is
    // refused just like 01.
    const Row rows[] = {{"empty", {}}, {"zero", {0}}, {"one", {1}}, {"one with leading zeros", {0, 0, 1}},
                        {"p-1", pMinus1}, {"p", p}, {"beyond p", tooLong}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto cipher = NewCipher();
        // Creates the key pair first; without it the call would fail for lack of a pair and the
        // peer value would not be tested.
        PublicKeyOf(*cipher);
        cipher->SetKey(0x0BADu);
        CJXBuffer peer;
        Fill(peer, row.key);
        EXPECT_FALSE(cipher->SetSecretKeyFromPublic(peer));
        EXPECT_EQ((Bytes{0xAD, 0x0B, 0, 0}), ToBytes(cipher->GetKeyConst()));
        EXPECT_EQ(std::string("SetSecretKeyFromPublic failed."),
                  std::string(reinterpret_cast<const char*>(cipher->GetErrorText().GetBufferPtr()),
                              cipher->GetErrorText().GetLength()));
    }

    // Without a key pair of the 2014 variant there is nothing to agree with.
    auto legacyOnly = NewCipher();
    // The overload without arguments creates only the small integer pair, which the 256-byte
    // agreement cannot use.
    legacyOnly->GetPublicKey();
    CJXBuffer peer;
    Fill(peer, PublicKeyOf(*NewCipher()));
    EXPECT_FALSE(legacyOnly->SetSecretKeyFromPublic(peer));
}

TEST(CWNCrypt2014DH, ExternalKeyPairAndCopyKeys)
{
    auto owner = NewCipher();
    auto server = NewCipher();
    CJXBuffer ownerPublic;
    Fill(ownerPublic, PublicKeyOf(*owner));
    CJXBuffer serverPublic;
    Fill(serverPublic, PublicKeyOf(*server));
    // The server combines its own private key with the owner's public key. The borrower below does
    // the reverse with the owner's private key and the server's public key, so both must reach the
    // same secret.
    ASSERT_TRUE(server->SetSecretKeyFromPublic(ownerPublic));

    auto borrower = NewCipher();
    borrower->GetPublicKey(); // a legacy object is replaced
    ASSERT_TRUE(borrower->SetSecretKeyFromExternalWNCrypt(serverPublic, *owner));
    EXPECT_EQ(ToBytes(server->GetKeyConst()), ToBytes(borrower->GetKeyConst()));

    auto noPair = NewCipher();
    auto other = NewCipher();
    // The lender must already have a pair: none is created for it, and the error is recorded on
    // the object that asked.
    EXPECT_FALSE(other->SetSecretKeyFromExternalWNCrypt(serverPublic, *noPair));
    EXPECT_EQ(std::string("SetSecretKeyFromExternalWNCrypt failed."),
              std::string(reinterpret_cast<const char*>(other->GetErrorText().GetBufferPtr()),
                          other->GetErrorText().GetLength()));

    auto copy = NewCipher();
    // The copy takes over the agreement state as well as the key bytes, so it reports an
    // encryption key as set without an exchange of its own.
    copy->CopyKeys(*server);
    EXPECT_EQ(ToBytes(server->GetKeyConst()), ToBytes(copy->GetKeyConst()));
    ASSERT_NE(nullptr, copy->GetKeyAgreement());
    EXPECT_TRUE(copy->GetKeyAgreement()->IsEncryptionKeySet());

    auto legacy = NewCipher();
    ASSERT_TRUE(legacy->SetPrivateAndPublicKeys(10));
    ASSERT_TRUE(legacy->SetSecretKeyFromPublic(7u));
    auto legacyCopy = NewCipher();
    legacyCopy->CopyKeys(*legacy);
    EXPECT_EQ(ToBytes(legacy->GetKeyConst()), ToBytes(legacyCopy->GetKeyConst()));

    auto untouched = NewCipher();
    untouched->SetKey(3u);
    // A source with no keys leaves the target's key as it was instead of clearing it.
    untouched->CopyKeys(*NewCipher());
    EXPECT_EQ((Bytes{3, 0, 0, 0}), ToBytes(untouched->GetKeyConst()));
}

TEST(CWNAutoPtr, DeletesOnlyWhatItOwns)
{
    struct Counted
    {
        int* deaths;
        ~Counted() { ++*deaths; }
    };
    int deaths = 0;
    {
        // Objects leave this scope in reverse order: borrowing deletes nothing, kept then dies as
        // a local variable for 1, and owning deletes its object for 2. If borrowing also deleted,
        // the count would be 3 and a stack object would have been freed.
        CWNAutoPtr<Counted> owning(new Counted{&deaths});
        Counted kept{&deaths};
        CWNAutoPtr<Counted> borrowing(&kept, false);
    }
    EXPECT_EQ(2, deaths); // the owned one, then the stack object itself
}

TEST(CWNCryptPrepareLibrary, WarmUpOnAnotherThreadWhileEncryptingGivesTheLibrarysBytes)
{
    // The first fetch of the algorithms may run on the warm-up thread and on this one at once.
    const Bytes key = {0x78, 0x56, 0x34, 0x12};
    const Bytes plain = Pattern(1237, 5);
    const Bytes expected = ReferenceAES256OFB(key, plain, true);
    // Runs once with the warm-up thread and once without, since the cipher must give the same
    // bytes whether or not the library was prepared beforehand.
    for (const bool start : {true, false})
    {
        SCOPED_TRACE(start ? "started" : "not started");
        StCryptoLibraryWarmUp warmUp(start);
        EXPECT_EQ(start, warmUp.IsStarted());
        auto cipher = NewCipher();
        SetKeyBytes(*cipher, key);
        CJXBuffer buffer;
        Fill(buffer, plain);
        ASSERT_TRUE(cipher->EncryptBuffer(buffer, 0, false));
        EXPECT_EQ(expected, ToBytes(buffer));
    }
    // Called here directly, after ciphers have already run, so preparation has to tolerate a
    // library in use. A status of 1 means the random generator is seeded.
    CWNCrypt_AES256::PrepareLibrary();
    EXPECT_EQ(1, RAND_status());
}
