#include "CJXBuffer.h"
#include "CJXFile.h"
#include "CJXMemFile.h"
#include "CJXString.h"
#include "WNCompression.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::string;

const Bytes kMarker("LZW12\0", 6);

class CompressionTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }

    void WriteFile(const std::string& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes ReadFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Compresses in mode 0 and returns the container's bytes.
    Bytes Compress(const Bytes& plain, int* result = nullptr)
    {
        WriteFile(Path("plain"), plain);
        CJXFile in(Path("plain").c_str());
        CJXFile out(Path("packed").c_str());
        CWNCompressor compressor;
        compressor.SetMode(kCompressorModeLZW12);
        const int code = compressor.CompressFile(in, out);
        if (result != nullptr)
            *result = code;
        return ReadFile(Path("packed"));
    }

    int Decompress(const Bytes& packed, Bytes& plain, CWNDecompressor& decompressor)
    {
        WriteFile(Path("packed-in"), packed);
        CJXFile in(Path("packed-in").c_str());
        CJXFile out(Path("unpacked").c_str());
        const int code = decompressor.DecompressFile(in, out);
        plain = ReadFile(Path("unpacked"));
        return code;
    }

    QTemporaryDir m_dir;
};

// Codes of a container, read apart from the decoder under test.
std::vector<unsigned int> UnpackCodes(const Bytes& packed)
{
    std::vector<unsigned int> codes;
    const auto* b = reinterpret_cast<const unsigned char*>(packed.data()) + 6;
    const size_t n = packed.size() - 6;
    for (size_t i = 0; i + 1 < n; i += 3)
    {
        codes.push_back((static_cast<unsigned int>(b[i]) << 4) | (b[i + 1] >> 4));
        if (i + 2 < n)
            codes.push_back((static_cast<unsigned int>(b[i + 1] & 0xF) << 8) | b[i + 2]);
    }
    return codes;
}

// Packs 12-bit codes the way the container holds them.
Bytes PackCodes(const std::vector<unsigned int>& codes)
{
    Bytes out = kMarker;
    for (size_t i = 0; i < codes.size(); i += 2)
    {
        const unsigned int a = codes[i];
        out.push_back(static_cast<char>(a >> 4));
        if (i + 1 < codes.size())
        {
            const unsigned int b = codes[i + 1];
            out.push_back(static_cast<char>(((a & 0xF) << 4) | ((b >> 8) & 0xF)));
            out.push_back(static_cast<char>(b & 0xFF));
        }
        else
        {
            out.push_back(static_cast<char>((a & 0xF) << 4));
        }
    }
    return out;
}

Bytes RandomBytes(size_t n, unsigned int seed)
{
    std::mt19937 generator(seed);
    Bytes out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(generator() & 0xFF);
    return out;
}

Bytes Text(size_t n)
{
    static const char* const kWords[] = {"requirement ", "issue ", "test run ", "project ", "server\n",
                                         "Corvanta ", "the ", "of ", "link ", "address "};
    std::mt19937 generator(7);
    Bytes out;
    while (out.size() < n)
        out += kWords[generator() % 10];
    out.resize(n);
    return out;
}

unsigned int CRCOf(const Bytes& bytes)
{
    unsigned int crc = 0;
    CJXFile::baseCRC32(bytes.data(), static_cast<unsigned int>(bytes.size()), crc);
    return crc;
}

TEST_F(CompressionTest, PinnedStreams)
{
    struct Case
    {
        const char* name;
        Bytes plain;
        Bytes packed;
    } cases[] = {
        {"empty input: codes 256 and 256", Bytes(), kMarker + Bytes("\x10\x01\x00", 3)},
        {"AAA: codes 41, 258, 256", Bytes("AAA"), kMarker + Bytes("\x04\x11\x02\x10\x00", 5)},
        {"one byte: codes 41, 256", Bytes("A"), kMarker + Bytes("\x04\x11\x00", 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int result = -1;
        EXPECT_EQ(Compress(c.plain, &result), c.packed);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(CompressionTest, RoundTrips)
{
    struct Case
    {
        const char* name;
        Bytes plain;
        bool expectReset;
    } cases[] = {
        {"one byte", Bytes("z"), false},
        {"long run", Bytes(100000, 'a'), false},
        {"200 KB of random bytes", RandomBytes(200 * 1024, 11), true},
        {"1 MB of text", Text(1024 * 1024), false},
        {"every byte value", [] {
             Bytes all;
             for (int i = 0; i < 256; ++i)
                 all.push_back(static_cast<char>(i));
             return all + all;
         }(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int result = -1;
        const Bytes packed = Compress(c.plain, &result);
        ASSERT_EQ(result, 0);
        ASSERT_EQ(packed.substr(0, 6), kMarker);
        const std::vector<unsigned int> codes = UnpackCodes(packed);
        ASSERT_FALSE(codes.empty());
        bool sawReset = false;
        for (unsigned int code : codes)
            sawReset = sawReset || code == 257;
        if (c.expectReset)
        {
            EXPECT_TRUE(sawReset) << "random data must force a dictionary reset";
        }

        CWNDecompressor decompressor;
        Bytes plain;
        EXPECT_EQ(Decompress(packed, plain, decompressor), 0);
        EXPECT_TRUE(plain == c.plain);
        EXPECT_EQ(decompressor.GetDecompressedLength(), c.plain.size());
        EXPECT_EQ(decompressor.GetDecompressedCRC(), CRCOf(c.plain));
        EXPECT_EQ(decompressor.GetErrorText(), nullptr);
    }
}

TEST_F(CompressionTest, DecompressIntoAMemoryFile)
{
    const Bytes plain = Text(100000);
    const Bytes packed = Compress(plain);
    WriteFile(Path("packed-in"), packed);
    CJXFile in(Path("packed-in").c_str());
    CJXMemFile out;
    CWNDecompressor decompressor;
    ASSERT_EQ(decompressor.DecompressFile(in, out), 0);
    ASSERT_EQ(out.GetLength(), plain.size());
    const CJXBuffer& contents = out.GetContents();
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(contents.GetBufferPtr()), out.GetLength()), plain);
    EXPECT_EQ(decompressor.GetDecompressedCRC(), CRCOf(plain));
}

TEST_F(CompressionTest, TextCompressesWell)
{
    const Bytes plain = Text(256 * 1024);
    const Bytes packed = Compress(plain);
    EXPECT_LT(packed.size(), plain.size() / 2);
}

TEST_F(CompressionTest, HostileStreamsFail)
{
    const Bytes good = Compress(Text(5000));
    struct Case
    {
        const char* name;
        Bytes packed;
        int expected;
    } cases[] = {
        {"fewer than six bytes", Bytes("LZW1"), 1},
        {"foreign marker", Bytes("LZW13\0\x04\x11\x00", 9), 1},
        {"marker only", kMarker, 3},
        {"truncated after one code", good.substr(0, 8), 3},
        {"truncated in the middle", good.substr(0, good.size() / 2), 3},
        {"missing end code", good.substr(0, good.size() - 3), 3},
        {"code beyond the next free code", PackCodes({0x41, 0x42, 300, 256}), 1},
        {"string code as the first code", PackCodes({300, 256}), 1},
        {"reset code as the first code", PackCodes({257, 0x41, 256}), 1},
        {"string code right after a reset", PackCodes({0x41, 257, 258, 256}), 1},
        {"a valid hand-packed stream", PackCodes({0x41, 0x42, 258, 259, 256}), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWNDecompressor decompressor;
        Bytes plain;
        EXPECT_EQ(Decompress(c.packed, plain, decompressor), c.expected);
        if (c.expected != 0)
        {
            EXPECT_NE(decompressor.GetErrorText(), nullptr);
        }
    }
}

TEST_F(CompressionTest, ErrorTextFollowsTheLastResult)
{
    CWNDecompressor decompressor;
    Bytes plain;
    ASSERT_EQ(Decompress(Bytes("LZW1"), plain, decompressor), 1);
    ASSERT_NE(decompressor.GetErrorText(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(decompressor.GetErrorText()->GetBufferPtr()), "General error.");
    ASSERT_EQ(Decompress(kMarker, plain, decompressor), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(decompressor.GetErrorText()->GetBufferPtr()), "File read error.");
    ASSERT_EQ(Decompress(Compress("abc"), plain, decompressor), 0);
    EXPECT_EQ(decompressor.GetErrorText(), nullptr);
}

TEST_F(CompressionTest, DefaultSettingsCompressNothing)
{
    WriteFile(Path("plain"), Text(4096));
    CJXFile in(Path("plain").c_str());
    CJXFile out(Path("packed").c_str());
    CWNCompressor compressor;
    EXPECT_EQ(compressor.GetMode(), kCompressorModeZLIB);
    EXPECT_EQ(compressor.CompressFile(in, out), 1);
    ASSERT_NE(compressor.GetErrorText(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(compressor.GetErrorText()->GetBufferPtr()), "General error.");

    CJXBuffer plainBuffer(2048);
    CJXBuffer packedBuffer;
    EXPECT_EQ(compressor.CompressBuffer(plainBuffer, packedBuffer), 1);

    compressor.SetMode(static_cast<compressorMode>(7));
    EXPECT_EQ(compressor.CompressFile(in, out), 1);

    CJXBuffer szlib;
    szlib.AppendToBuffer("SZLIB\0\x10\x00\x00\x00xyz", 13);
    CWNDecompressor decompressor;
    EXPECT_TRUE(CWNDecompressor::IsBufferCompressed(szlib));
    CJXBuffer unpacked;
    EXPECT_EQ(decompressor.DecompressBuffer(szlib, unpacked), 1);
    Bytes plain;
    EXPECT_EQ(Decompress(Bytes("SZLIB\0\x01\x00\x00\x00x", 11), plain, decompressor), 1);

    CJXBuffer sixBytes;
    sixBytes.AppendToBuffer("SZLIB\0", 6);
    EXPECT_FALSE(CWNDecompressor::IsBufferCompressed(sixBytes));
    CJXBuffer foreign;
    foreign.AppendToBuffer("gABCDEFGHIJ", 11);
    EXPECT_FALSE(CWNDecompressor::IsBufferCompressed(foreign));
}

TEST_F(CompressionTest, MaximumOutput)
{
    WriteFile(Path("plain"), RandomBytes(4096, 3));
    CJXFile in(Path("plain").c_str());
    CJXFile out(Path("packed").c_str());
    CWNCompressor compressor;
    compressor.SetMode(kCompressorModeLZW12);
    compressor.SetMaxOutput(100);
    EXPECT_EQ(compressor.CompressFile(in, out), 5);
    ASSERT_NE(compressor.GetErrorText(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(compressor.GetErrorText()->GetBufferPtr()),
                 "Max compressed size exceeded.");
    EXPECT_EQ(compressor.GetBytesWritten(), 100u);

    compressor.SetMaxOutput(0);
    EXPECT_EQ(compressor.CompressFile(in, out), 0);
    EXPECT_EQ(compressor.GetErrorText(), nullptr);
}

TEST_F(CompressionTest, DecodingStopsAtTheMaximumOutput)
{
    const Bytes plain = RandomBytes(3000, 5);
    const Bytes packed = Compress(plain);
    CWNDecompressor decompressor;
    // The largest file the transfers compress (2147483646 bytes) bounds every stream by default.
    EXPECT_EQ(decompressor.GetMaxOutput(), 2147483646ull);
    const struct
    {
        const char* name;
        unsigned long long max;
        int result;
        bool exceeded;
    } rows[] = {
        {"bound equal to the plain length", plain.size(), 0, false},
        {"bound one byte short", plain.size() - 1, 1, true},
        {"bound of zero", 0, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        decompressor.SetMaxOutput(row.max);
        Bytes out;
        EXPECT_EQ(Decompress(packed, out, decompressor), row.result);
        EXPECT_EQ(decompressor.WasMaxOutputExceeded(), row.exceeded);
        EXPECT_LE(decompressor.GetDecompressedLength(), row.max);
        EXPECT_LE(out.size(), row.max);
        if (!row.exceeded)
        {
            EXPECT_EQ(out, plain);
        }
    }
}

TEST_F(CompressionTest, BufferCandidates)
{
    EXPECT_FALSE(CWNCompressor::IsBufferCandidateForCompression(CJXBuffer(1023)));
    EXPECT_TRUE(CWNCompressor::IsBufferCandidateForCompression(CJXBuffer(1024)));
}

TEST_F(CompressionTest, FileCandidates)
{
    auto padded = [](Bytes head, size_t n) {
        head.resize(n, 'q');
        return head;
    };
    struct Case
    {
        const char* name;
        Bytes content;
        bool inMode0;
        bool inMode1;
    } cases[] = {
        {"511-byte text", padded("hello", 511), false, false},
        {"512-byte text", padded("hello", 512), true, true},
        {"512-byte GIF89a", padded("GIF89a", 512), false, true},
        {"GIF87a", padded("GIF87a", 600), false, true},
        {"JPEG JFIF", padded(Bytes("\xFF\xD8\xFF\xE0\x00", 5), 600), false, true},
        {"JPEG comment", padded(Bytes("\xFF\xD8\xFF\xFE\x00", 5), 600), false, false},
        {"JPEG JFIF with byte 4 not zero", padded(Bytes("\xFF\xD8\xFF\xE0\x01", 5), 600), true, true},
        {"zip", padded("PK\x03\x04", 600), false, false},
        {"gzip", padded("\x1F\x8B\x08", 600), false, false},
        {"PNG", padded("\x89PNG\r\n", 600), false, false},
        {"OLE compound file", padded("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 600), false, true},
        {"QuickTime moov at byte 4", padded(Bytes("\x00\x00\x00\x10moov", 8), 600), false, false},
        {"ID3v2", padded(Bytes("ID3\x03\x00\x00\x01\x02\x03\x04", 10), 600), false, false},
        {"ID3 with a size byte of 80", padded(Bytes("ID3\x03\x00\x00\x80\x02\x03\x04", 10), 600), true, true},
        {"MP3 frame", padded(Bytes("\xFF\xFB\x90", 3), 600), false, false},
        {"zlib stream", padded("\x78\x9C", 600), false, false},
        {"xz", padded(Bytes("\xFD\x37\x7A\x58\x5A\x00", 6), 600), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(Path("candidate"), c.content);
        CJXFile file(Path("candidate").c_str());
        EXPECT_EQ(CWNCompressor::IsFileCandidateForCompression(file, kCompressorModeLZW12), c.inMode0);
        EXPECT_EQ(CWNCompressor::IsFileCandidateForCompression(file, kCompressorModeZLIB), c.inMode1);
        EXPECT_FALSE(file.IsOpen());
    }
    CJXFile missing(Path("does-not-exist").c_str());
    EXPECT_FALSE(CWNCompressor::IsFileCandidateForCompression(missing, kCompressorModeLZW12));
}

TEST_F(CompressionTest, FileCompressedMarkers)
{
    struct Case
    {
        const char* name;
        Bytes content;
        bool compressed;
    } cases[] = {
        {"LZW12 container", kMarker + "abc", true},
        {"SZLIB container", Bytes("SZLIB\0\x00\x00\x00\x00", 10), true},
        {"plain text", "hello world", false},
        {"five bytes", "LZW12", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(Path("marked"), c.content);
        CJXFile file(Path("marked").c_str());
        EXPECT_EQ(CWNDecompressor::IsFileCompressed(file), c.compressed);
        EXPECT_FALSE(file.IsOpen());
    }
}
} // namespace
