/*
 * Checks a file class against real files in temporary folders: checksums, byte order marks, open
 * modes, seeking, line reading, renaming, copying and loading text. The usual path is to write
 * known bytes with WriteFile, act through a CJXFile object or a static function, and then look at
 * the disk with ReadFile, ModeOf or Exists, so that the class is not judged by its own word alone.
 * Expected checksums come from zlib. Many checks concern state that a file object carries from
 * call to call: whether it is open, its position, its end-of-file flag, its path and its last
 * error text.
 */
#include "CJXFile.h"

#include "CJXString.h"
#include "JXFileTestHelpers.h"
#include "WNDateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace JXFileTest;

namespace {

// An independent reference for the class's own CRC. The starting value 0 is also what the tests
// give baseCRC32 for a new checksum.
unsigned int ZlibCRC(const std::string& bytes)
{
    return static_cast<unsigned int>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Context and CRC start afresh here, so each call is a complete checksum. A caller that feeds a
// text in pieces has to keep both variables between the calls, as TextCRCInPieces does.
unsigned int TextCRC(const std::string& bytes)
{
    unsigned int context = CJXFile::kTextCRCNormal;
    unsigned int crc = 0;
    return CJXFile::baseTextCRC32(bytes.data(), static_cast<unsigned int>(bytes.size()), context, crc);
}

// The text CRC fed in pieces cut at the given offsets.
unsigned int TextCRCInPieces(const std::string& bytes, const std::vector<size_t>& cuts)
{
    unsigned int context = CJXFile::kTextCRCNormal;
    unsigned int crc = 0;
    size_t from = 0;
    // The cuts must be ascending and within the text, because the length of each piece is an
    // unsigned difference.
    for (size_t cut : cuts) {
        CJXFile::baseTextCRC32(bytes.data() + from, static_cast<unsigned int>(cut - from), context, crc);
        from = cut;
    }
    // The rest behind the last cut. It has length 0 when the cut is at the end, which must leave
    // the CRC as it is.
    CJXFile::baseTextCRC32(bytes.data() + from, static_cast<unsigned int>(bytes.size() - from), context, crc);
    // Once the context says binary the checksum counts as 0, the same result that baseTextCRC32
    // returns for such data.
    return context == CJXFile::kTextCRCBinary ? 0 : crc;
}

std::vector<std::string> ReadAllLines(CJXFile& file)
{
    std::vector<std::string> lines;
    CJXString line;
    // Must end: every call either moves on or reports the end.
    for (int guard = 0; guard < 10000 && !file.IsEOF(); ++guard) {
        // An empty line that comes together with the end of the file just means that nothing was
        // left, so it is dropped. An empty line before the end is kept, so that a reader which
        // returns nothing without reaching the end shows up in the comparison.
        file.ReadString(line);
        if (line.GetLength() != 0 || !file.IsEOF())
            lines.push_back(Str(line));
    }
    // Fails if the guard ended the loop, that is, if 10000 calls did not reach the end.
    EXPECT_TRUE(file.IsEOF());
    return lines;
}

}  // namespace

// Runs each input through the class as a whole, in two halves and byte by byte. The row "check
// value" is the usual test input for CRC-32 with its well-known result 0xCBF43926.
TEST(CJXFileCRC, Vectors)
{
    struct Row {
        const char* name;
        std::string data;
        unsigned int expected;
    };
    const Row rows[] = {
        {"no bytes", "", 0u},
        {"check value", "123456789", 0xCBF43926u},
        {"one letter", "a", 0xE8B7BE43u},
        {"fox", "The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        unsigned int crc = 0;
        // The function returns the CRC and also stores it in the last argument; both have to
        // agree.
        EXPECT_EQ(CJXFile::baseCRC32(row.data.data(), static_cast<unsigned int>(row.data.size()), crc), row.expected);
        EXPECT_EQ(crc, row.expected);
        // Chained halves give the CRC of the whole.
        unsigned int chained = 0;
        // For nine bytes the pieces are 4 and 5 long. For the empty input both are empty, and the
        // CRC has to stay 0.
        const size_t half = row.data.size() / 2;
        CJXFile::baseCRC32(row.data.data(), static_cast<unsigned int>(half), chained);
        CJXFile::baseCRC32(row.data.data() + half, static_cast<unsigned int>(row.data.size() - half), chained);
        EXPECT_EQ(chained, row.expected);
        // The cast selects the overload for a single byte and keeps bytes above 0x7F from turning
        // negative.
        unsigned int bytewise = 0;
        for (char c : row.data)
            CJXFile::baseCRC32(static_cast<unsigned char>(c), bytewise);
        EXPECT_EQ(bytewise, row.expected);
    }
}

// Each line end, whether CR LF, LF or CR, counts as a single CR. In "a\r\r\nb" the first CR stands
// alone and the second pairs with the LF, which makes two line ends; in "a\n\rb" the LF and the CR
// do not pair, which makes two as well.
TEST(CJXFileCRC, TextCRCTreatsLineEndsAlike)
{
    struct Row {
        const char* name;
        std::string data;
        std::string equivalent;
    };
    const Row rows[] = {
        {"CR LF", "a\r\nb", "a\rb"},
        {"LF", "a\nb", "a\rb"},
        {"CR", "a\rb", "a\rb"},
        {"CR CR LF", "a\r\r\nb", "a\r\rb"},
        {"LF LF", "a\n\nb", "a\r\rb"},
        {"LF CR", "a\n\rb", "a\r\rb"},
        {"trailing CR LF", "ab\r\n", "ab\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected value is the ordinary CRC of the text with its line ends already turned
        // into CR, so no special reference for text is needed.
        EXPECT_EQ(TextCRC(row.data), ZlibCRC(row.equivalent));
        // Any cut, also between CR and LF, gives the same value.
        for (size_t cut = 0; cut <= row.data.size(); ++cut)
            EXPECT_EQ(TextCRCInPieces(row.data, {cut}), ZlibCRC(row.equivalent)) << "cut at " << cut;
        // Feeding single bytes cuts between each CR and LF. The context has to remember the CR, so
        // that an LF arriving in the next call adds nothing.
        unsigned int context = CJXFile::kTextCRCNormal;
        unsigned int bytewise = 0;
        for (char c : row.data)
            CJXFile::baseTextCRC32(static_cast<unsigned char>(c), context, bytewise);
        EXPECT_EQ(bytewise, ZlibCRC(row.equivalent));
    }
}

// A zero byte makes the data binary, and the CRC already gathered for "ab" is thrown away. The
// context then stays binary, so text that follows does not start a new checksum.
TEST(CJXFileCRC, TextCRCOfBinaryDataIsZero)
{
    unsigned int context = CJXFile::kTextCRCNormal;
    unsigned int crc = 0;
    // The length is given because the string would otherwise end at the zero byte.
    const std::string data("ab\0cd", 5);
    EXPECT_EQ(CJXFile::baseTextCRC32(data.data(), 5, context, crc), 0u);
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(context, static_cast<unsigned int>(CJXFile::kTextCRCBinary));
    EXPECT_EQ(CJXFile::baseTextCRC32("more", 4, context, crc), 0u) << "binary stays binary";
    EXPECT_EQ(crc, 0u);

    // One pass gives both checksums: the plain one over all four bytes, the text one over the
    // three bytes "a\rb".
    unsigned int both = 0;
    unsigned int text = 0;
    unsigned int ctx = CJXFile::kTextCRCNormal;
    CJXFile::baseCRC32andTextCRC32("a\r\nb", 4, both, ctx, text);
    EXPECT_EQ(both, ZlibCRC("a\r\nb"));
    EXPECT_EQ(text, ZlibCRC("a\rb"));
}

// The file functions read in chunks, so state has to survive from one chunk to the next. Each row
// goes through every variant: plain and text CRC together, text CRC alone, the 8k version, the
// free function and a buffer supplied by the caller.
TEST(CJXFileCRC, WholeFileCRCsAcrossChunkBoundaries)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string contents;
        std::string textEquivalent;
    };
    // One byte less than a chunk, so that the CR is the last byte of the first chunk and the LF
    // the first byte of the second. A text CRC that forgot the CR in between would count two line
    // ends.
    std::string aroundChunk(CJXFile::kCRCChunkSize - 1, 'x');
    aroundChunk += "\r\nend";
    std::string aroundChunkText(CJXFile::kCRCChunkSize - 1, 'x');
    aroundChunkText += "\rend";
    const Row rows[] = {
        {"empty", "", ""},
        {"CR LF split by the chunk edge", aroundChunk, aroundChunkText},
        {"several chunks", std::string(3 * CJXFile::kCRCChunkSize + 7, 'q'), std::string(3 * CJXFile::kCRCChunkSize + 7, 'q')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir / "f";
        WriteFile(path, row.contents);
        CJXFile file(S(path));
        // Starts with an arbitrary number, so that a text CRC which was not stored is noticed,
        // also for the empty file, where the right result is 0.
        unsigned int text = 12345;
        EXPECT_EQ(file.GetCRC32(false, nullptr, &text), ZlibCRC(row.contents));
        EXPECT_EQ(text, ZlibCRC(row.textEquivalent));
        // The file was closed before the call, so the function has to close it again.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetTextCRC32(nullptr), ZlibCRC(row.textEquivalent));
        EXPECT_EQ(file.GetCRC32Using8kBuffer(), ZlibCRC(row.contents));
        EXPECT_EQ(buildCRC32(S(path)), ZlibCRC(row.contents));
        CJXBuffer own;
        EXPECT_EQ(file.GetCRC32(true, &own, nullptr), ZlibCRC(row.contents));
    }
    // A file that cannot be opened gives 0xFFFFFFFF and not 0, because 0 is the true CRC of an
    // empty file.
    CJXFile missing(S(dir / "missing"));
    EXPECT_EQ(missing.GetCRC32(false, nullptr, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(missing.GetTextCRC32(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(missing.GetCRC32Using8kBuffer(), 0xFFFFFFFFu);

    const std::string binary = dir / "binary";
    // Nine bytes with a zero byte in the middle, which makes the file binary; the 0 must overwrite
    // the 99.
    WriteFile(binary, std::string("text\0more", 9));
    CJXFile bin(S(binary));
    unsigned int text = 99;
    bin.GetCRC32(false, nullptr, &text);
    EXPECT_EQ(text, 0u) << "stored even when 0";
}

// On an open file the checksum still covers everything from byte 0, not just the part behind the
// position. The checksum, the byte order mark and the length all have to put the position back to
// 4, so that a caller in the middle of reading can use them.
TEST(CJXFileCRC, OpenFileKeepsItsPosition)
{
    TempDir dir;
    WriteFile(dir / "f", "0123456789");
    CJXFile file(S(dir / "f"));
    ASSERT_TRUE(file.OpenReadOnly());
    ASSERT_TRUE(file.SeekTo(4));
    EXPECT_EQ(file.GetCRC32(false, nullptr, nullptr), ZlibCRC("0123456789"));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.GetFileBOM(), CJXFile::kBOMNone);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 4u);
}

// Large files are checksummed in two halves at once; the result and the file's state must be the
// plain loop's on both sides of the size where that starts and at chunk edges.
TEST(CJXFileCRC, LargeFilesGiveZlibsCRCAndKeepTheirState)
{
    // The sizes lie just below, at and above one mebibyte, with an odd size so that two halves
    // cannot be equally long, and with a whole number of mebibytes.
    struct Row {
        const char* name;
        size_t size;
    } rows[] = {
        {"one byte under a mebibyte", (1u << 20) - 1},
        {"one mebibyte", 1u << 20},
        {"odd size", 3u * (1u << 20) + 7},
        {"whole chunks", 4u << 20},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes(row.size, '\0');
        // Fills the file with bytes that look random but are the same in each run. The top byte of
        // the state is used because the low bits of such a generator repeat after a few steps, and
        // in a repeating pattern swapped or shifted halves might go unnoticed.
        unsigned int state = static_cast<unsigned int>(row.size);
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        bytes[row.size / 2] = '\r'; // some text for the text CRC
        const std::string path = dir / "large";
        WriteFile(path, bytes);
        const unsigned int expected = ZlibCRC(bytes);

        CJXFile closed(S(path));
        EXPECT_EQ(closed.GetCRC32(false, nullptr, nullptr), expected);
        EXPECT_FALSE(closed.IsOpen());
        EXPECT_EQ(closed.GetErrorText().GetLength(), 0u);
        EXPECT_EQ(buildCRC32(S(path)), expected);
        // Asking for the text CRC as well must not change the plain one. The text result is 0
        // because the data contains a zero byte.
        unsigned int text = 1;
        EXPECT_EQ(closed.GetCRC32(false, nullptr, &text), expected);
        EXPECT_EQ(text, 0u) << "the bytes hold a NUL";

        // Starts from an open file at position 4. Afterwards it has to be open, at 4 and not at
        // its end, whichever way the checksum was computed.
        CJXFile open(S(path));
        ASSERT_TRUE(open.OpenReadOnly());
        ASSERT_TRUE(open.SeekTo(4));
        EXPECT_EQ(open.GetCRC32(false, nullptr, nullptr), expected);
        EXPECT_TRUE(open.IsOpen());
        EXPECT_EQ(open.GetPosition64(), 4);
        EXPECT_FALSE(open.IsEOF());

        // The one-byte read gets nothing and leaves the end-of-file flag set. The checksum reads
        // the whole file and must then bring back that flag as well as the position.
        ASSERT_TRUE(open.SeekToEnd(0));
        char past = 0;
        EXPECT_EQ(open.Read(static_cast<void*>(&past), 1), 0u);
        ASSERT_TRUE(open.IsEOF());
        EXPECT_EQ(open.GetCRC32(false, nullptr, nullptr), expected);
        EXPECT_TRUE(open.IsEOF()) << "a file read to its end stays there";
        EXPECT_EQ(open.GetPosition64(), static_cast<long long>(row.size));
        EXPECT_EQ(open.GetErrorText().GetLength(), 0u);
    }
}

// The mark FF FE 00 00 of UTF-32 begins with the mark FF FE of UTF-16, so the longer one has to be
// tried first. With just three bytes, FF FE 00, it is UTF-16 again. Rows that contain zero bytes
// give their length, as the literal would otherwise be cut short.
TEST(CJXFile, ByteOrderMarks)
{
    struct Row {
        const char* name;
        std::string bytes;
        int expected;
    };
    const Row rows[] = {
        {"UTF-32 little-endian", std::string("\xFF\xFE\x00\x00", 4), CJXFile::kBOMUTF32LittleEndian},
        {"UTF-32 big-endian", std::string("\x00\x00\xFE\xFF", 4), CJXFile::kBOMUTF32BigEndian},
        {"UTF-16 little-endian", std::string("\xFF\xFE\x41\x00", 4), CJXFile::kBOMUTF16LittleEndian},
        {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x41", 4), CJXFile::kBOMUTF16BigEndian},
        {"UTF-8 alone", "\xEF\xBB\xBF", CJXFile::kBOMUTF8},
        {"UTF-8 with text", "\xEF\xBB\xBFhello", CJXFile::kBOMUTF8},
        {"none", "hello", CJXFile::kBOMNone},
        {"empty", "", CJXFile::kBOMNone},
        {"one byte", "\xFF", CJXFile::kBOMNone},
        {"lone UTF-16 little-endian mark", "\xFF\xFE", CJXFile::kBOMUTF16LittleEndian},
        {"UTF-16 little-endian mark and one byte", std::string("\xFF\xFE\x00", 3), CJXFile::kBOMUTF16LittleEndian},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir / "f", row.bytes);
        EXPECT_EQ(CJXFile::GetFileBOM(S(dir / "f")), row.expected);
    }
    // A missing file gives the same answer as a file without a mark, so the result does not tell
    // the two apart.
    EXPECT_EQ(CJXFile::GetFileBOM(S(dir / "missing")), CJXFile::kBOMNone);

    // The kinds 0 and 6 have no mark: their length is 0, and WriteFileBOM succeeds without writing
    // anything.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6};
    const unsigned int lengths[] = {0, 3, 2, 2, 4, 4, 0};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(CJXFile::GetFileBOMLength(kinds[i]), lengths[i]);
        CJXFile out(S(dir / "bom"));
        // The same path is used in each pass, so the sizes are right only if opening with
        // kOpenCreate drops the bytes of the pass before. The last kind shows it: it writes
        // nothing after a kind that wrote four bytes.
        ASSERT_TRUE(out.Open(CJXFile::kOpenCreate));
        EXPECT_TRUE(out.WriteFileBOM(kinds[i]));
        out.Close();
        const std::string written = ReadFile(dir / "bom");
        EXPECT_EQ(written.size(), lengths[i]);
        // Kinds without a mark leave an empty file, which reads back as kBOMNone whatever the kind
        // was, so they are left out here.
        if (lengths[i] != 0) {
            EXPECT_EQ(CJXFile::GetFileBOM(S(dir / "bom")), kinds[i]);
        }
    }
}

// The file starts as "abcdef" where it exists. Writing "AB" gives "ABcdef" if the contents are
// kept, "AB" if they are truncated and "abcdefAB" when appending.
TEST(CJXFile, OpenModes)
{
    struct Row {
        const char* name;
        int mode;
        bool existing;
        bool expectOpen;
        std::string written;
        std::string expected;
    };
    const Row rows[] = {
        {"2 keeps the contents", CJXFile::kOpenKeepContents, true, true, "AB", "ABcdef"},
        {"0 truncates", 0, true, true, "AB", "AB"},
        {"16 creates for writing", CJXFile::kOpenCreate, false, true, "new", "new"},
        {"2 creates a missing file", CJXFile::kOpenKeepContents, false, true, "x", "x"},
        {"append adds at the end", CJXFile::kOpenKeepContents | CJXFile::kOpenAppend, true, true, "AB", "abcdefAB"},
        {"read only of a missing file", CJXFile::kOpenReadOnly, false, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, because a file left over from the row before would turn a
        // "missing file" row into its opposite.
        TempDir dir;
        const std::string path = dir / "f";
        if (row.existing)
            WriteFile(path, "abcdef");
        CJXFile file(S(path));
        EXPECT_EQ(file.Open(row.mode), row.expectOpen);
        // Opening a missing file for reading must fail with an error text and must not create the
        // file as a side effect.
        if (!row.expectOpen) {
            EXPECT_FALSE(file.IsOpen());
            EXPECT_NE(Str(file.GetErrorText()), "");
            EXPECT_FALSE(Exists(path));
            continue;
        }
        EXPECT_EQ(file.Write(row.written.data(), static_cast<unsigned int>(row.written.size())), row.written.size());
        EXPECT_EQ(file.Close(), 0);
        EXPECT_EQ(ReadFile(path), row.expected);
    }
}

// Read-only wins over the other bits: the create bit neither empties the file nor makes it
// writable, so the write returns 0 and "abc" stays.
TEST(CJXFile, ReadOnlyOpenIgnoresWriteBits)
{
    TempDir dir;
    WriteFile(dir / "f", "abc");
    CJXFile file(S(dir / "f"));
    ASSERT_TRUE(file.Open(CJXFile::kOpenReadOnly | CJXFile::kOpenCreate));
    EXPECT_EQ(file.Write("x", 1), 0u) << "a read-only descriptor";
    file.Close();
    EXPECT_EQ(ReadFile(dir / "f"), "abc");
}

// Goes through the calls on a file that is not open. They fail quietly with their own failure
// value, 0 for the byte counts, false for seeks and -1 for the position and Flush, while Close
// counts as success.
TEST(CJXFile, OpeningTwiceAndClosedState)
{
    TempDir dir;
    WriteFile(dir / "f", "abc");
    CJXFile file(S(dir / "f"));
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.SeekTo(0));
    EXPECT_FALSE(file.SeekToBegin());
    EXPECT_EQ(file.GetPosition64(), -1);
    EXPECT_EQ(file.Flush(), -1);
    ASSERT_TRUE(file.OpenReadOnly());
    // A second open is refused, which protects the descriptor already held from being lost. It is
    // not treated as a system error, so the error text stays empty.
    EXPECT_FALSE(file.OpenReadOnly()) << "no second descriptor";
    EXPECT_FALSE(file.OpenReadWrite());
    EXPECT_EQ(Str(file.GetErrorText()), "");
    // The overload that takes a path closes the current file first, so it succeeds where the calls
    // above were refused.
    EXPECT_TRUE(file.Open(S(dir / "f"), CJXFile::kOpenReadOnly)) << "closes first";

    // Opening without a name does set an error text, unlike the refused second open.
    CJXFile unnamed;
    EXPECT_FALSE(unnamed.Open(CJXFile::kOpenCreate));
    EXPECT_NE(Str(unnamed.GetErrorText()), "");
}

// A new descriptor gets the lowest free number, so closing 0 beforehand makes the file open as 0.
// Code that took 0 for "not open" would fail to read it or to close it.
TEST(CJXFile, DescriptorZeroIsARealFile)
{
    TempDir dir;
    WriteFile(dir / "f", "zero");
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    {
        CJXFile file(S(dir / "f"));
        ASSERT_TRUE(file.OpenReadOnly());
        char bytes[4] = {};
        EXPECT_EQ(file.Read(bytes, 4), 4u);
        EXPECT_EQ(std::string(bytes, 4), "zero");
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Close(), 0);
        EXPECT_EQ(::fcntl(0, F_GETFD), -1) << "descriptor 0 was the file's and is closed";
    }
    // Puts the original standard input back. This stands after the block, when the file object no
    // longer holds descriptor 0.
    ASSERT_EQ(::dup2(saved, 0), 0);
    ::close(saved);
}

// One sequence of calls on a ten-byte file, in which each step starts from the position left by
// the one before, so the order of the lines matters.
TEST(CJXFile, SeeksLengthsAndEndOfFile)
{
    TempDir dir;
    WriteFile(dir / "f", "0123456789");
    CJXFile file(S(dir / "f"));
    // Length and emptiness can be asked of a closed file, which is still closed afterwards.
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetLength64(), 10);
    EXPECT_FALSE(file.IsEmpty());
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.OpenReadWrite());
    char bytes[16] = {};
    // Offsets from the end are negative: -3 leads to position 7. Asking for 16 bytes there gives
    // the 3 that are left and sets the end-of-file flag.
    EXPECT_TRUE(file.SeekToEnd(-3));
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_EQ(file.Read(bytes, 16), 3u);
    EXPECT_TRUE(file.IsEOF());
    // A seek has to clear the end-of-file flag, or loops that test it would stop although there is
    // more to read.
    EXPECT_TRUE(file.SeekTo(2));
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.Read(bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), "23");
    // A position before the start of the file is refused.
    EXPECT_FALSE(file.SeekTo64(-1));
    EXPECT_TRUE(file.SeekTo64(5));
    EXPECT_EQ(file.GetPosition64(), 5);
    EXPECT_TRUE(file.SeekToEnd64(0));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_TRUE(file.SeekToBegin());
    EXPECT_EQ(file.GetPosition(), 0u);

    CJXBuffer buffer;
    // Reads "0123" and leaves the position at 4, which is where the write below begins.
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    ASSERT_GE(buffer.GetBufferLength(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetBufferPtr()), 4), "0123");
    CJXBuffer source;
    source.AppendToBuffer("WXYZ", 4);
    // Asks for 100 bytes from a buffer that holds 4; the count is cut to the buffer's content. The
    // four bytes replace "4567", which gives "0123WXYZ89".
    EXPECT_EQ(file.Write(source, 100), 4u) << "never past the buffer";
    EXPECT_EQ(file.Flush(), 0);
    file.Close();
    EXPECT_EQ(ReadFile(dir / "f"), "0123WXYZ89");

    WriteFile(dir / "empty", "");
    CJXFile empty(S(dir / "empty"));
    EXPECT_TRUE(empty.IsEmpty());
    // For a missing file the length is 0, the same as for an empty one, so Exists is needed to
    // tell them apart.
    CJXFile missing(S(dir / "missing"));
    EXPECT_EQ(missing.GetLength(), 0u);
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(file.Exists());
}

// The length is the width of the field: a shorter text is filled up with blanks. A length of 0
// means the text as it is, and a null text counts as an empty one.
TEST(CJXFile, WriteStringPadsWithBlanks)
{
    struct Row {
        const char* name;
        const char* text;
        unsigned int length;
        unsigned int expectedCount;
        std::string expected;
    };
    const Row rows[] = {
        {"padded", "ab", 5, 5, "ab   "},
        {"whole text for length 0", "abc", 0, 3, "abc"},
        {"exact", "abc", 3, 3, "abc"},
        {"null text padded", nullptr, 2, 2, "  "},
        {"null text alone", nullptr, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        CJXFile file(S(dir / "f"));
        ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
        EXPECT_EQ(file.WriteString(row.text, row.length), row.expectedCount);
        file.Close();
        EXPECT_EQ(ReadFile(dir / "f"), row.expected);
    }
    TempDir dir;
    CJXFile file(S(dir / "s"));
    ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
    // The width counts bytes, not characters. The text has four characters in five bytes, so two
    // blanks are added to reach 7; counting characters would add three.
    EXPECT_EQ(file.WriteString(S("caf\xC3\xA9"), 7), 7u);
    file.Close();
    EXPECT_EQ(ReadFile(dir / "s"), "caf\xC3\xA9  ");
}

TEST(CJXFileReadString, LineEndingsAndChunkEdges)
{
    // One byte less than a chunk, so that a CR put behind it is the last byte the first chunk can
    // hold.
    const std::string full(CJXFile::kReadStringChunkSize - 1, 'a');
    struct Row {
        const char* name;
        std::string contents;
        std::vector<std::string> lines;
    };
    // A line goes up to an LF if there is one, and a CR in front of it is ordinary content:
    // "a\rb\n" is one line. Without an LF the CR ends the line. When a CR is the last byte of a
    // chunk the next byte decides: an LF still belongs to this line, anything else starts the
    // next. Bytes that are not UTF-8 are converted, so E9 becomes C3 A9 and the Windows-1252
    // quotes 93 and 94 become three bytes each.
    const Row rows[] = {
        {"LF lines", "one\ntwo\n", {"one\n", "two\n"}},
        {"last line without LF", "one\ntwo", {"one\n", "two"}},
        {"CRLF lines", "a\r\nb\r\n", {"a\r\n", "b\r\n"}},
        {"CR lines", "a\rb\r", {"a\r", "b\r"}},
        {"LF wins over an earlier CR", "a\rb\n", {"a\rb\n"}},
        {"empty lines", "\n\n", {"\n", "\n"}},
        {"CR ends a full chunk, LF follows", full + "\r\nnext", {full + "\r\n", "next"}},
        {"CR ends a full chunk, text follows", full + "\rnext", {full + "\r", "next"}},
        {"line longer than a chunk", std::string(600, 'b') + "\nz", {std::string(600, 'b') + "\n", "z"}},
        {"exactly one full chunk", std::string(CJXFile::kReadStringChunkSize, 'c'), {std::string(CJXFile::kReadStringChunkSize, 'c')}},
        {"NUL byte inside", std::string("a\0b\nc", 5), {std::string("a\0b\nc", 5)}},
        {"Latin-1 becomes UTF-8", "caf\xE9\n", {"caf\xC3\xA9\n"}},
        {"Windows-1252 becomes UTF-8", "\x93q\x94\n", {"\xE2\x80\x9Cq\xE2\x80\x9D\n"}},
        {"empty file", "", {}},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir / "f", row.contents);
        CJXFile file(S(dir / "f"));
        ASSERT_TRUE(file.OpenReadOnly());
        EXPECT_EQ(ReadAllLines(file), row.lines);
    }
}

// The result counts the bytes of the line including its line end, so "ab\n" gives 3 and the
// unfinished "cd" gives 2.
TEST(CJXFileReadString, ReturnsTheByteLengthAndStopsAtTheEnd)
{
    TempDir dir;
    WriteFile(dir / "f", "ab\ncd");
    CJXFile file(S(dir / "f"));
    // Starts with other content to show that a failed read empties the string and does not leave
    // an old line in it.
    CJXString line = S("stale");
    EXPECT_EQ(file.ReadString(line), 0u) << "closed file";
    EXPECT_EQ(Str(line), "");
    ASSERT_TRUE(file.OpenReadOnly());
    EXPECT_EQ(file.ReadString(line), 3u);
    EXPECT_FALSE(file.IsEOF());
    // Although the reader fetches a whole chunk, the position afterwards is right behind the line,
    // so ReadString can be mixed with other reads and seeks.
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_EQ(file.ReadString(line), 2u);
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.ReadString(line), 0u);
    EXPECT_TRUE(file.IsEOF());

    // This mode opens for writing alone, so each read fails. The end-of-file flag is raised
    // nevertheless; otherwise a loop that runs until IsEOF would go on for good. The error text is
    // what tells a failure from a real end.
    CJXFile writeOnly(S(dir / "f"));
    ASSERT_TRUE(writeOnly.Open(CJXFile::kOpenKeepContents));
    EXPECT_EQ(writeOnly.ReadString(line), 0u);
    EXPECT_TRUE(writeOnly.IsEOF()) << "a read error also ends a loop until the end";
    EXPECT_NE(Str(writeOnly.GetErrorText()), "");
}

// The first two failures are found by the class itself and have fixed messages, which are compared
// word for word. For the missing source it is enough that some message is there.
TEST(CJXFileRename, Messages)
{
    TempDir dir;
    WriteFile(dir / "a", "A");
    WriteFile(dir / "b", "B");
    CJXFile file(S(dir / "a"));
    // Without permission to overwrite, an existing target stops the rename before anything is
    // changed.
    EXPECT_FALSE(file.Rename(S(dir / "b"), false));
    EXPECT_EQ(Str(file.GetErrorText()), "Target already exists, overwrite not specified.");
    EXPECT_EQ(ReadFile(dir / "b"), "B");

    CJXFile unnamed;
    EXPECT_FALSE(unnamed.Rename(S(dir / "c"), true));
    EXPECT_EQ(Str(unnamed.GetErrorText()), "Unable to rename file with no name.");

    CJXFile missing(S(dir / "missing"));
    EXPECT_FALSE(missing.Rename(S(dir / "c"), false));
    EXPECT_NE(Str(missing.GetErrorText()), "");
}

// After a successful rename the object carries the new path, so the second rename starts from
// "new" without being told.
TEST(CJXFileRename, NewNameAndOverwrite)
{
    TempDir dir;
    WriteFile(dir / "a", "A");
    CJXFile file(S(dir / "a"));
    ASSERT_TRUE(file.Rename(S(dir / "new"), false));
    EXPECT_EQ(Str(file.GetFilePath()), dir / "new");
    // A target that did not exist before ends up with mode 0700, whatever mode the source had.
    EXPECT_EQ(ModeOf(dir / "new"), 0700u);
    EXPECT_FALSE(Exists(dir / "a"));

    WriteFile(dir / "target", "old");
    // The mode is set explicitly so that it does not depend on the umask. It differs from the 0700
    // the source has by now, so finding 0640 afterwards proves that it was taken from the replaced
    // file.
    ASSERT_EQ(::chmod((dir / "target").c_str(), 0640), 0);
    ASSERT_TRUE(file.Rename(S(dir / "target"), true));
    EXPECT_EQ(ReadFile(dir / "target"), "A");
    EXPECT_EQ(ModeOf(dir / "target"), 0640u) << "takes the replaced file's mode";
    EXPECT_FALSE(Exists(dir / "new"));
}

// The target is a folder with a file in it, so the rename has to fail even though overwriting is
// allowed. Folder, source and the path stored in the object must all be as before, so that the
// object still refers to the existing file.
TEST(CJXFileRename, FailedOverwriteKeepsTheTarget)
{
    TempDir dir;
    WriteFile(dir / "a", "A");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    WriteFile(dir / "folder/inside", "kept");
    CJXFile file(S(dir / "a"));
    EXPECT_FALSE(file.Rename(S(dir / "folder"), true)) << "a file cannot replace a folder";
    EXPECT_NE(Str(file.GetErrorText()), "");
    EXPECT_EQ(ReadFile(dir / "folder/inside"), "kept");
    EXPECT_EQ(ReadFile(dir / "a"), "A");
    EXPECT_EQ(Str(file.GetFilePath()), dir / "a");
}

// Copies the data and computes its CRC on the way. Both files are closed before the call and have
// to be closed after it.
TEST(CJXFile, CreateFromFile)
{
    TempDir dir;
    const std::string contents = std::string(100000, 'k') + "tail";
    WriteFile(dir / "source", contents);
    CJXFile source(S(dir / "source"));
    CJXFile copy(S(dir / "copy"));
    unsigned int crc = 1;
    EXPECT_TRUE(copy.CreateFromFile(source, &crc));
    EXPECT_EQ(ReadFile(dir / "copy"), contents);
    EXPECT_EQ(crc, ZlibCRC(contents));
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_FALSE(source.IsOpen());

    // An empty source is still a success: the target is created, and the CRC is set to 0 in place
    // of the value from the copy above.
    WriteFile(dir / "empty", "");
    CJXFile empty(S(dir / "empty"));
    CJXFile emptyCopy(S(dir / "emptycopy"));
    EXPECT_TRUE(emptyCopy.CreateFromFile(empty, &crc));
    EXPECT_EQ(crc, 0u);
    EXPECT_TRUE(Exists(dir / "emptycopy"));

    // When the source cannot be opened no target may appear, so the source has to be opened first.
    // The pointer for the CRC may be null.
    CJXFile missing(S(dir / "missing"));
    CJXFile target(S(dir / "target"));
    EXPECT_FALSE(target.CreateFromFile(missing, nullptr));
    EXPECT_FALSE(Exists(dir / "target"));
}

TEST(CJXFile, CreateFromFileFailsOnAReadError)
{
    TempDir dir;
    CJXFile source(S(dir.Path()));  // a folder opens read-only, and every read of it fails
    CJXFile copy(S(dir / "copy"));
    // A failed read must not be taken for the end of the file, or the result would be an empty
    // copy reported as a success.
    EXPECT_FALSE(copy.CreateFromFile(source, nullptr));
}

// Two objects with the same path stand for one file. Creating the target would empty it before the
// source had been read, so this has to be noticed before the target is opened.
TEST(CJXFile, CreateFromFileOntoItselfKeepsTheData)
{
    TempDir dir;
    WriteFile(dir / "f", "precious");
    CJXFile source(S(dir / "f"));
    CJXFile same(S(dir / "f"));
    EXPECT_FALSE(same.CreateFromFile(source, nullptr));
    EXPECT_EQ(ReadFile(dir / "f"), "precious");
}

TEST(CJXFile, RemoveAndAttributes)
{
    TempDir dir;
    WriteFile(dir / "f", "x");
    // The link points to nothing, so it makes the second argument visible: with true the link is
    // followed and the answer is no, with false the link itself counts and the answer is yes.
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_TRUE(CJXFile::DoesFileExist(S(dir / "f"), true));
    EXPECT_TRUE(CJXFile::DoesFileExist(S(dir / "dangling"), false));
    EXPECT_FALSE(CJXFile::DoesFileExist(S(dir / "dangling"), true));
    EXPECT_FALSE(CJXFile::DoesFileExist(S(dir / "missing"), false));

    CJXFile file(S(dir / "f"));
    ASSERT_EQ(::chmod((dir / "f").c_str(), 0644), 0);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_FALSE(CJXFile::IsFileReadOnlyStat(S(dir / "f")));
    // Takes the write permission away from everyone: 0644 becomes 0444. SetReadWrite below gives
    // it back to the owner.
    EXPECT_TRUE(file.SetReadOnly());
    EXPECT_EQ(ModeOf(dir / "f"), 0444u);
    EXPECT_TRUE(CJXFile::IsFileReadOnlyStat(S(dir / "f")));
    // Root may write to a file whatever its mode, so IsReadOnly is not tested for that user. The
    // variant based on stat goes by the mode bits and is checked for each user.
    if (!RunningAsRoot()) {
        EXPECT_TRUE(file.IsReadOnly());
    }
    EXPECT_TRUE(file.SetReadWrite());
    EXPECT_EQ(ModeOf(dir / "f"), 0644u);
    EXPECT_FALSE(file.IsMemFile());
    EXPECT_FALSE(file.IsSubFile());
    EXPECT_TRUE(file.SetHiddenAttribute(true));
    EXPECT_TRUE(file.CheckForWindowsReservedName());
    EXPECT_TRUE(CJXFile::CheckForWindowsReservedName(S("CON")));

    // Removing an open file also closes it, so the object is not left with a descriptor for a file
    // that is gone.
    ASSERT_TRUE(file.OpenReadOnly());
    EXPECT_TRUE(file.Remove());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(Exists(dir / "f"));
    // The second attempt fails with an error text because the file no longer exists, whereas an
    // object without a name has nothing to remove and reports success.
    EXPECT_FALSE(file.Remove());
    EXPECT_NE(Str(file.GetErrorText()), "");
    CJXFile unnamed;
    EXPECT_TRUE(unnamed.Remove());
}

// A closed file cannot be locked and gives -1. Opening it read-only is enough for a lock, and the
// unlock names the same range.
TEST(CJXFile, LockRangeAndAppendOpen)
{
    TempDir dir;
    WriteFile(dir / "f", "abc");
    CJXFile file(S(dir / "f"));
    EXPECT_EQ(file.LockRange(0, 1), -1) << "not open";
    ASSERT_TRUE(file.OpenReadOnly());
    EXPECT_EQ(file.LockRange(0, 2), 0);
    EXPECT_EQ(file.UnlockRange(0, 2), 0);
    file.Close();

    // Opening for appending keeps the contents and adds "d" behind "abc"; a file that does not
    // exist yet is created.
    ASSERT_TRUE(file.OpenReadWriteAppend());
    EXPECT_EQ(file.Write("d", 1), 1u);
    file.Close();
    EXPECT_EQ(ReadFile(dir / "f"), "abcd");
    CJXFile fresh(S(dir / "fresh"));
    ASSERT_TRUE(fresh.OpenReadWriteAppend());
    EXPECT_EQ(fresh.Write("n", 1), 1u);
    fresh.Close();
    EXPECT_EQ(ReadFile(dir / "fresh"), "n");
}

TEST(CJXFile, GMTDateTimeAndTempFiles)
{
    TempDir dir;
    WriteFile(dir / "f", "x");
    CJXFile file(S(dir / "f"));
    CWNBaseDateTime when;
    // The date counts seconds from a start that lies 62167219200 seconds before the Unix epoch.
    // One day more, 86400 seconds, must therefore arrive as the modification time 86400.
    ASSERT_TRUE(when.SetBaseDateTimeFromDouble(62167219200.0 + 86400.0));
    EXPECT_TRUE(file.SetGMTDateTime(when));
    struct stat st;
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 86400);

    CJXString tempDir;
    CJXFile::GetTempDirectoryPath(tempDir);
    EXPECT_EQ(Str(tempDir), "/tmp/");
    CJXString name;
    // The folder is passed with its slash at the end. The name adds "/JXf" and six further
    // characters, ten in all. The file is really created, not just named, so the name is taken
    // from then on.
    ASSERT_TRUE(CJXFile::GetTempFilename(name, S(dir.Path() + "/")));
    const std::string made = Str(name);
    EXPECT_EQ(made.substr(0, dir.Path().size() + 4), dir.Path() + "/JXf");
    EXPECT_EQ(made.size(), dir.Path().size() + 10);
    EXPECT_TRUE(Exists(made));

    // Here the folder is given without a slash, and the object receives the path of the new file
    // but is left closed.
    CJXFile temp;
    const CJXString where = S(dir.Path());
    ASSERT_TRUE(temp.CreateTempFile(&where));
    EXPECT_TRUE(Exists(Str(temp.GetFilePath())));
    EXPECT_FALSE(temp.IsOpen());
}

// Text is brought to UTF-8 while loading. UTF-16 becomes UTF-8 with the mark EF BB BF in front, a
// UTF-8 mark already there stays, and UTF-32 is refused although its mark is still reported.
TEST(CJXStringLoadFromFile, Encodings)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool expected;
        std::string text;
        int mark;
        bool local;
    };
    // Some literals are split, as in "\xFF\xFE" "A", because a hex escape takes in all hex digits
    // that follow and would swallow the letter A.
    const Row rows[] = {
        {"empty file", "", true, "", CJXFile::kBOMNone, false},
        {"plain UTF-8", "caf\xC3\xA9\n", true, "caf\xC3\xA9\n", CJXFile::kBOMNone, false},
        {"UTF-8 mark kept", "\xEF\xBB\xBFhi", true, "\xEF\xBB\xBFhi", CJXFile::kBOMUTF8, false},
        {"UCS-2 little-endian", std::string("\xFF\xFE" "A\0\xE9\0", 6), true, "\xEF\xBB\xBF" "A\xC3\xA9", CJXFile::kBOMUTF16LittleEndian, false},
        {"UCS-2 big-endian", std::string("\xFE\xFF\0A\0\xE9", 6), true, "\xEF\xBB\xBF" "A\xC3\xA9", CJXFile::kBOMUTF16BigEndian, false},
        {"UTF-32 big-endian refused", std::string("\0\0\xFE\xFF\0\0\0A", 8), false, "", CJXFile::kBOMUTF32BigEndian, false},
        {"UTF-32 little-endian refused", std::string("\xFF\xFE\0\0A\0\0\0", 8), false, "", CJXFile::kBOMUTF32LittleEndian, false},
        {"no mark, not UTF-8", "\x80\x81", true, "", CJXFile::kBOMNone, true},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir / "f", row.bytes);
        CJXString text = S("stale");
        // The outputs start with values that are wrong for the row, the opposite flag and -1, so
        // an output that was not stored is noticed.
        bool local = !row.local;
        int mark = -1;
        EXPECT_EQ(text.LoadFromFile(S(dir / "f"), &local, &mark), row.expected);
        EXPECT_EQ(mark, row.mark);
        EXPECT_EQ(local, row.local);
        // For the row that is neither marked nor UTF-8 just the flag and the mark are checked; its
        // text column is a filler and is not compared.
        if (!row.local) {
            EXPECT_EQ(Str(text), row.text);
        }
    }
    // Both optional outputs may be null. A file object that is already open is refused, since
    // loading opens the file itself.
    CJXString text;
    EXPECT_FALSE(text.LoadFromFile(S(dir / "missing"), nullptr, nullptr));
    CJXFile open(S(dir / "f"));
    ASSERT_TRUE(open.OpenReadOnly());
    EXPECT_FALSE(text.LoadFromFile(open, nullptr, nullptr)) << "an open file is not opened twice";
}

// A plain rename cannot move a file to another file system, so here the class has to copy the data
// and delete the source. The outcome must be the same as for a rename within one file system.
TEST(CJXFileRename, AcrossFileSystems)
{
    TempDir dir;
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the six
    // X characters.
    char pattern[] = "/dev/shm/jxfiletest.XXXXXX";
    struct stat here;
    struct stat shm;
    // Different device numbers prove that the two folders are on different file systems. The
    // folder in /dev/shm is made by the last condition, so nothing is left behind when one of the
    // others already skips the test.
    if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev
        || !::mkdtemp(pattern))
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    const std::string other = pattern;
    struct Row {
        const char* name;
        bool targetExists;
        unsigned int expectedMode;
    };
    // These are the same rules as in NewNameAndOverwrite: 0700 for a new target, and the old
    // target's mode when it is replaced.
    const Row rows[] = {{"new name", false, 0700u}, {"over an existing file", true, 0604u}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string source = other + "/source";
        const std::string target = dir / "target";
        WriteFile(source, std::string(70000, 'm'));
        if (row.targetExists) {
            WriteFile(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        } else {
            // Makes sure that no target exists for this row, since the folder is shared by both
            // rows.
            std::remove(target.c_str());
        }
        CJXFile file(S(source));
        EXPECT_TRUE(file.Rename(S(target), true));
        EXPECT_EQ(Str(file.GetFilePath()), target);
        EXPECT_EQ(ReadFile(target), std::string(70000, 'm'));
        // The source has to be gone after the copy, which is what makes it a move; it also leaves
        // the folder empty, so that the rmdir at the end can succeed.
        EXPECT_FALSE(Exists(source));
        EXPECT_EQ(ModeOf(target), row.expectedMode);
        // Counts the entries of the target folder. Exactly one means that any intermediate copy
        // made there was renamed or removed.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
            << "no copy left beside the target";
    }
    ::rmdir(other.c_str());
}
