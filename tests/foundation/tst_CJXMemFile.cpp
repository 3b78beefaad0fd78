#include "CJXMemFile.h"

#include "CJXFile.h"
#include "CJXReqBuffer.h"
#include "CJXString.h"
#include "CJXSubFile.h"
#include "CJXTempFile.h"
#include "JXFileTestHelpers.h"
#include "WNDateTime.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace JXFileTest;

namespace {

unsigned int ZlibCRC(const std::string& bytes)
{
    return static_cast<unsigned int>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::vector<std::string> ReadAllLines(CJXFile& file)
{
    std::vector<std::string> lines;
    CJXString line;
    for (int guard = 0; guard < 10000 && !file.IsEOF(); ++guard) {
        file.ReadString(line);
        if (line.GetLength() != 0 || !file.IsEOF())
            lines.push_back(Str(line));
    }
    EXPECT_TRUE(file.IsEOF());
    return lines;
}

// Everything read from the current position to the end, in small pieces.
std::string ReadRest(CJXFile& file)
{
    std::string all;
    char piece[7];
    for (int guard = 0; guard < 100000; ++guard) {
        const unsigned int got = file.Read(static_cast<void*>(piece), sizeof piece);
        all.append(piece, got);
        if (got == 0 || file.IsEOF())
            break;
    }
    return all;
}

void FillMemFile(CJXMemFile& file, const std::string& bytes)
{
    ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
    ASSERT_EQ(file.Write(static_cast<const void*>(bytes.data()), static_cast<unsigned int>(bytes.size())),
              bytes.size());
    file.Close();
}

std::string ContentsOf(const CJXMemFile& file, unsigned int length)
{
    const unsigned char* block = file.GetContents().GetBufferPtr();
    return block ? std::string(reinterpret_cast<const char*>(block), length) : std::string();
}

// ---- the same contents behind each kind of file ----

// Bytes around a sub-file's window that would change every result if they leaked into it.
const std::string kBeforeWindow("\xFF\xFE\x00\x00pre\n", 8);
const std::string kAfterWindow("tail\r\n\x00\x00\xFE\xFF", 10);

struct FileKind {
    const char* name;
    std::function<std::unique_ptr<CJXFile>(const TempDir& dir, const std::string& contents)> make;
};

const FileKind kFileKinds[] = {
    {"memory file",
     [](const TempDir&, const std::string& contents) -> std::unique_ptr<CJXFile> {
         auto file = std::make_unique<CJXMemFile>();
         FillMemFile(*file, contents);
         return file;
     }},
    {"sub-file",
     [](const TempDir& dir, const std::string& contents) -> std::unique_ptr<CJXFile> {
         WriteFile(dir / "whole", kBeforeWindow + contents + kAfterWindow);
         return std::make_unique<CJXSubFile>(S(dir / "whole"), static_cast<int>(kBeforeWindow.size()),
                                             static_cast<unsigned int>(contents.size()));
     }},
    {"temporary file",
     [](const TempDir&, const std::string& contents) -> std::unique_ptr<CJXFile> {
         std::unique_ptr<CJXFile> file(CJXTempFile::CreateCJXTempFile(nullptr));
         if (file)
             WriteFile(Str(file->GetFilePath()), contents);
         return file;
     }},
};

void PrintTo(const FileKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class FileKinds : public ::testing::TestWithParam<FileKind>
{
protected:
    std::unique_ptr<CJXFile> Make(const std::string& contents)
    {
        std::unique_ptr<CJXFile> file = GetParam().make(m_dir, contents);
        EXPECT_TRUE(file);
        return file;
    }

    TempDir m_dir;
};

std::string KindName(const ::testing::TestParamInfo<FileKind>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

}  // namespace

TEST_P(FileKinds, ReadsTheContentsAndStopsCleanlyAtTheEnd)
{
    const std::string contents = "0123456789";
    std::unique_ptr<CJXFile> file = Make(contents);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Exists());
    EXPECT_EQ(file->GetLength(), 10u);
    EXPECT_EQ(file->GetLength64(), 10);
    EXPECT_FALSE(file->IsEmpty());
    ASSERT_TRUE(file->OpenReadOnly());
    EXPECT_EQ(file->GetPosition(), 0u);

    char buffer[32] = {};
    EXPECT_EQ(file->Read(static_cast<void*>(buffer), 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_FALSE(file->IsEOF());
    EXPECT_EQ(file->Read(static_cast<void*>(buffer), sizeof buffer), 6u) << "only what is left";
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_TRUE(file->IsEOF());
    EXPECT_EQ(file->GetPosition64(), 10);
    EXPECT_EQ(file->Read(static_cast<void*>(buffer), sizeof buffer), 0u) << "past the end";
    EXPECT_TRUE(file->IsEOF());

    CJXBuffer into;
    ASSERT_TRUE(file->SeekToBegin());
    EXPECT_FALSE(file->IsEOF()) << "seeking clears the end";
    EXPECT_EQ(file->Read(into, 100), 10u);
    EXPECT_GE(into.GetBufferLength(), 100u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(into.GetBufferPtr()), 10), contents);
    EXPECT_EQ(file->GetErrorText().GetLength(), 0u);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_FALSE(file->IsOpen());
}

TEST_P(FileKinds, SeeksWithinTheContents)
{
    std::unique_ptr<CJXFile> file = Make("0123456789");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->OpenReadOnly());
    struct Row {
        const char* name;
        std::function<bool(CJXFile&)> seek;
        bool result;
        long long position;
        std::string rest;
    };
    const Row rows[] = {
        {"SeekTo 3", [](CJXFile& f) { return f.SeekTo(3); }, true, 3, "3456789"},
        {"SeekTo64 9", [](CJXFile& f) { return f.SeekTo64(9); }, true, 9, "9"},
        {"SeekToEnd -3", [](CJXFile& f) { return f.SeekToEnd(-3); }, true, 7, "789"},
        {"SeekToEnd64 -10", [](CJXFile& f) { return f.SeekToEnd64(-10); }, true, 0, "0123456789"},
        {"SeekToEnd 0", [](CJXFile& f) { return f.SeekToEnd(0); }, true, 10, ""},
        {"SeekToBegin", [](CJXFile& f) { return f.SeekToBegin(); }, true, 0, "0123456789"},
        {"SeekTo length", [](CJXFile& f) { return f.SeekTo(10); }, true, 10, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(file->SeekTo(5));
        char rest[100];
        file->Read(static_cast<void*>(rest), sizeof rest);  // sets the end-of-file flag
        EXPECT_EQ(row.seek(*file), row.result);
        EXPECT_FALSE(file->IsEOF());
        EXPECT_EQ(file->GetPosition64(), row.position);
        EXPECT_EQ(ReadRest(*file), row.rest);
        EXPECT_TRUE(file->IsEOF());
    }
    struct Refused {
        const char* name;
        std::function<bool(CJXFile&)> seek;
    };
    const Refused refused[] = {
        {"negative SeekTo64", [](CJXFile& f) { return f.SeekTo64(-1); }},
        {"SeekToEnd64 before the start", [](CJXFile& f) { return f.SeekToEnd64(-11); }},
        {"SeekToEnd64 far negative", [](CJXFile& f) { return f.SeekToEnd64(-0x7FFFFFFFFFFFFFFFLL - 1); }},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.seek(*file));
    }
    file->Close();
    EXPECT_FALSE(file->IsOpen());
}

TEST_P(FileKinds, CRCsOverTheContents)
{
    struct Row {
        const char* name;
        std::string contents;
        unsigned int text;
    };
    std::string large(CJXFile::kCRCChunkSize + 5, 'z');
    large[CJXFile::kCRCChunkSize - 1] = '\r';
    large[CJXFile::kCRCChunkSize] = '\n';
    std::string largeText = large;
    largeText.erase(CJXFile::kCRCChunkSize, 1);
    const Row rows[] = {
        {"line ends", "a\r\nb\nc\r", ZlibCRC("a\rb\rc\r")},
        {"binary", std::string("ab\0cd", 5), 0u},
        {"CR LF across the chunk edge", large, ZlibCRC(largeText)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CJXFile> file = Make(row.contents);
        ASSERT_TRUE(file);
        unsigned int text = 12345;
        EXPECT_EQ(file->GetCRC32(false, nullptr, &text), ZlibCRC(row.contents));
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(file->GetTextCRC32(nullptr), row.text);
        EXPECT_FALSE(file->IsOpen()) << "a closed file stays closed";
        EXPECT_EQ(file->GetCRC32Using8kBuffer(), ZlibCRC(row.contents));

        ASSERT_TRUE(file->OpenReadOnly());
        ASSERT_TRUE(file->SeekTo(2));
        CJXBuffer chunk;
        EXPECT_EQ(file->GetCRC32(true, &chunk, nullptr), ZlibCRC(row.contents));
        EXPECT_TRUE(file->IsOpen());
        EXPECT_EQ(file->GetPosition(), 2u) << "an open file keeps its position";
        file->Close();
    }
}

TEST_P(FileKinds, ByteOrderMarks)
{
    struct Row {
        const char* name;
        std::string contents;
        int kind;
    };
    const Row rows[] = {
        {"UTF-32 LE", std::string("\xFF\xFE\x00\x00x", 5), CJXFile::kBOMUTF32LittleEndian},
        {"UTF-16 LE with a NUL after", std::string("\xFF\xFE\x41\x00", 4), CJXFile::kBOMUTF16LittleEndian},
        {"UTF-8 alone", "\xEF\xBB\xBF", CJXFile::kBOMUTF8},
        {"UTF-16 BE", "\xFE\xFF" "ab", CJXFile::kBOMUTF16BigEndian},
        {"UTF-32 BE", std::string("\x00\x00\xFE\xFF", 4), CJXFile::kBOMUTF32BigEndian},
        {"lone UTF-16 LE mark", "\xFF\xFE", CJXFile::kBOMUTF16LittleEndian},
        {"plain text", "abcd", CJXFile::kBOMNone},
        {"one byte", "\xFF", CJXFile::kBOMNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CJXFile> file = Make(row.contents);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetFileBOM(), row.kind);
        EXPECT_FALSE(file->IsOpen());
    }
}

TEST_P(FileKinds, ReadStringLines)
{
    struct Row {
        const char* name;
        std::string contents;
        std::vector<std::string> lines;
    };
    std::string chunkEdge(CJXFile::kReadStringChunkSize - 1, 'x');
    chunkEdge += "\r\nnext";
    const Row rows[] = {
        {"line feed wins over an earlier CR", "a\rb\n", {"a\rb\n"}},
        {"last line without end", "a\r\nb\nc", {"a\r\n", "b\n", "c"}},
        {"CR alone ends lines", "a\rb\rc", {"a\r", "b\r", "c"}},
        {"CR ending a chunk, LF in the next", chunkEdge, {chunkEdge.substr(0, chunkEdge.size() - 4), "next"}},
        {"Latin-1 comes back as UTF-8", "caf\xE9\n", {"caf\xC3\xA9\n"}},
        {"empty", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CJXFile> file = Make(row.contents);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->OpenReadOnly());
        EXPECT_EQ(ReadAllLines(*file), row.lines);
        CJXString line;
        EXPECT_EQ(file->ReadString(line), 0u) << "at the end nothing more comes";
        EXPECT_TRUE(file->IsEOF());
        file->Close();
    }
}

TEST_P(FileKinds, LoadersOfOtherClassesReadThroughThem)
{
    std::unique_ptr<CJXFile> text = Make("caf\xC3\xA9 au lait");
    ASSERT_TRUE(text);
    CJXString loaded;
    ASSERT_TRUE(loaded.LoadFromFile(*text));
    EXPECT_EQ(Str(loaded), "caf\xC3\xA9 au lait");

    std::string request(CJXReqBuffer::kHeaderSize, '\0');
    request[0] = CJXReqBuffer::kFormatVersion;
    request += "payload";
    std::unique_ptr<CJXFile> file = Make(request);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->OpenReadOnly());
    CJXReqBuffer buffer;
    // A claimed size larger than the file reads only what is there.
    EXPECT_EQ(buffer.LoadBufferFromFile(*file, 1000000), request.size());
    file->Close();
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FileKinds, ::testing::ValuesIn(kFileKinds), KindName);

// ---- the memory file itself ----

TEST(CJXMemFile, StartsClosedAndNamed)
{
    CJXMemFile file;
    EXPECT_EQ(Str(file.GetFilePath()), "MemoryFile");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetContents().GetBufferPtr(), nullptr);
    ASSERT_TRUE(file.Open(CJXFile::kOpenReadOnly));
    EXPECT_TRUE(file.IsOpen());
    file.Initialize(S("other"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Str(file.GetFilePath()), "MemoryFile") << "the path stays";
}

TEST(CJXMemFile, GrowsByTheSlack)
{
    CJXMemFile file;
    ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
    const std::string ten(10, 'a');
    EXPECT_EQ(file.Write(static_cast<const void*>(ten.data()), 10), 10u);
    EXPECT_EQ(file.GetContents().GetBufferLength(), 522u);
    const std::string more(600, 'b');
    EXPECT_EQ(file.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(file.GetContents().GetBufferLength(), 1122u);
    EXPECT_EQ(file.GetLength(), 610u);
    EXPECT_EQ(file.GetPosition(), 610u);

    // Writing inside the contents overwrites and keeps the length.
    ASSERT_TRUE(file.SeekTo(5));
    EXPECT_EQ(file.Write(static_cast<const void*>("XY"), 2), 2u);
    EXPECT_EQ(file.GetLength(), 610u);
    EXPECT_EQ(ContentsOf(file, 8), "aaaaaXYa");
    EXPECT_EQ(file.Write(static_cast<const void*>(nullptr), 3), 0u) << "a null source writes nothing";

    CJXMemFile tuned;
    EXPECT_EQ(tuned.GetGrowthSlack(), 512u);
    tuned.SetGrowthSlack(4000);
    ASSERT_TRUE(tuned.Open(CJXFile::kOpenCreate));
    EXPECT_EQ(tuned.Write(static_cast<const void*>(ten.data()), 10), 10u);
    EXPECT_EQ(tuned.GetContents().GetBufferLength(), 4010u);
    tuned.SetGrowthSlack(0);
    ASSERT_TRUE(tuned.SeekToEnd(0));
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u) << "fits without growing";
    EXPECT_EQ(tuned.GetContents().GetBufferLength(), 4010u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.Write(static_cast<const void*>(more.data()), 600), 600u);
    EXPECT_EQ(tuned.GetContents().GetBufferLength(), 4210u) << "without slack the block grows to the end";
}

TEST(CJXMemFile, WritingItsOwnBytesWhileGrowing)
{
    CJXMemFile file;
    std::string bytes(700, 'q');
    bytes[0] = 'A';
    FillMemFile(file, bytes);
    ASSERT_EQ(file.GetContents().GetBufferLength(), 1212u);
    ASSERT_TRUE(file.Open(CJXFile::kOpenKeepContents));
    // The source is the block that this write must grow (and may move).
    EXPECT_EQ(file.Write(static_cast<const void*>(file.GetContents().GetBufferPtr()), 700), 700u);
    EXPECT_EQ(ContentsOf(file, 1400), bytes + bytes);
}

TEST(CJXMemFile, OpenModes)
{
    struct Row {
        const char* name;
        std::function<bool(CJXMemFile&)> open;
        unsigned int length;
        unsigned int position;
    };
    const Row rows[] = {
        {"0x10 empties", [](CJXMemFile& f) { return f.Open(0x10); }, 0, 0},
        {"2 goes to the end", [](CJXMemFile& f) { return f.Open(2); }, 5, 5},
        {"4 starts at the start", [](CJXMemFile& f) { return f.Open(4); }, 5, 0},
        {"0x12 keeps and goes to the end", [](CJXMemFile& f) { return f.Open(0x12); }, 5, 5},
        {"0 keeps and starts at the start", [](CJXMemFile& f) { return f.Open(0); }, 5, 0},
        {"Open with a path ignores it", [](CJXMemFile& f) { return f.Open(S("/nonexistent/x"), 0x10); }, 0, 0},
        {"OpenReadWrite", [](CJXMemFile& f) { return f.OpenReadWrite(); }, 5, 5},
        {"OpenReadWriteWithReadShare", [](CJXMemFile& f) { return f.OpenReadWriteWithReadShare(); }, 5, 5},
        {"OpenReadWriteCreate", [](CJXMemFile& f) { return f.OpenReadWriteCreate(); }, 0, 0},
        {"OpenReadOnly", [](CJXMemFile& f) { return f.OpenReadOnly(); }, 5, 0},
        {"OpenReadWriteAppend", [](CJXMemFile& f) { return f.OpenReadWriteAppend(); }, 5, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXMemFile file;
        FillMemFile(file, "hello");
        EXPECT_TRUE(row.open(file));
        EXPECT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.IsEOF());
        EXPECT_EQ(file.GetLength(), row.length);
        EXPECT_EQ(file.GetPosition(), row.position);
        EXPECT_TRUE(row.open(file)) << "opening an open memory file succeeds";
    }
    CJXMemFile file;
    EXPECT_TRUE(file.OpenReadWrite(S("named")));
    EXPECT_EQ(Str(file.GetFilePath()), "named");
}

TEST(CJXMemFile, SeeksAreClampedAndBounded)
{
    CJXMemFile file;
    FillMemFile(file, "0123456789");
    ASSERT_TRUE(file.OpenReadOnly());
    EXPECT_TRUE(file.SeekToEnd(-3));
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_FALSE(file.SeekToEnd(1));
    EXPECT_FALSE(file.SeekToEnd(-11));
    EXPECT_TRUE(file.SeekTo(100));
    EXPECT_EQ(file.GetPosition(), 10u) << "clamped to the length";
    EXPECT_TRUE(file.SeekTo64(0xFFFFFFFELL));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_FALSE(file.SeekTo64(0xFFFFFFFFLL));
    EXPECT_FALSE(file.SeekTo(0xFFFFFFFFu));
}

TEST(CJXMemFile, ReadStringAndReadLn)
{
    CJXMemFile file;
    FillMemFile(file, "a\rb\nc");
    ASSERT_TRUE(file.OpenReadOnly());
    CJXString line;
    EXPECT_EQ(file.ReadString(line), 4u);
    EXPECT_EQ(Str(line), "a\rb\n");
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadString(line), 1u);
    EXPECT_EQ(Str(line), "c");
    EXPECT_TRUE(file.IsEOF());

    struct Row {
        const char* name;
        unsigned int start;
        unsigned int maximum;
        std::string got;
        bool endOfFile;
    };
    const Row rows[] = {
        {"through the line feed", 0, 100, "a\rb\n", false},
        {"cut by the maximum", 0, 2, "a\r", false},
        {"the rest", 4, 100, "c", true},
        {"at the end", 5, 100, "", true},
        {"maximum 0", 0, 0, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(file.SeekTo(row.start));
        char out[16];
        std::memset(out, '#', sizeof out);
        const unsigned int n = file.ReadLn(out, row.maximum);
        EXPECT_EQ(std::string(out, n), row.got);
        EXPECT_EQ(out[n], '#') << "no NUL is added";
        EXPECT_EQ(file.IsEOF(), row.endOfFile);
    }

    CJXMemFile empty;
    EXPECT_EQ(empty.ReadString(line), 0u);
    EXPECT_TRUE(empty.IsEOF()) << "no block reads as the end";
    char byte;
    EXPECT_EQ(empty.Read(static_cast<void*>(&byte), 1), 0u);
}

TEST(CJXMemFile, WriteStringPads)
{
    struct Row {
        const char* name;
        const char* text;
        unsigned int count;
        unsigned int result;
        std::string contents;
    };
    const Row rows[] = {
        {"padded with blanks", "ab", 5, 5, "ab   "},
        {"count 0 writes the text", "ab", 0, 2, "ab"},
        {"count below the text writes the text", "abc", 2, 3, "abc"},
        {"empty text, only blanks", "", 3, 3, "   "},
        {"null text writes nothing", nullptr, 4, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXMemFile file;
        ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
        EXPECT_EQ(file.WriteString(row.text, row.count), row.result);
        EXPECT_EQ(file.GetLength(), row.contents.size());
        EXPECT_EQ(ContentsOf(file, file.GetLength()), row.contents);
    }
    CJXMemFile file;
    ASSERT_TRUE(file.Open(CJXFile::kOpenCreate));
    EXPECT_EQ(file.WriteString(S("x\xC3\xA9"), 4), 4u);
    EXPECT_EQ(ContentsOf(file, 4), "x\xC3\xA9 ");
}

TEST(CJXMemFile, AttributesAndRefusedOperations)
{
    TempDir dir;
    StKeepWorkingDirectory keep;
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    CJXMemFile file;
    FillMemFile(file, "data");
    struct Row {
        const char* name;
        std::function<bool(CJXMemFile&)> call;
        bool result;
    };
    const Row rows[] = {
        {"Exists", [](CJXMemFile& f) { return f.Exists(); }, true},
        {"Rename", [](CJXMemFile& f) { return f.Rename(S("renamed"), true); }, false},
        {"CreateTempFile", [](CJXMemFile& f) { return f.CreateTempFile(CJXString()); }, true},
        {"CreateTempFile pointer", [](CJXMemFile& f) { return f.CreateTempFile(nullptr); }, true},
        {"IsReadOnly", [](CJXMemFile& f) { return f.IsReadOnly(); }, false},
        {"SetReadOnly", [](CJXMemFile& f) { return f.SetReadOnly(); }, true},
        {"SetReadWrite", [](CJXMemFile& f) { return f.SetReadWrite(); }, true},
        {"IsMemFile", [](CJXMemFile& f) { return f.IsMemFile(); }, true},
        {"IsSubFile", [](CJXMemFile& f) { return f.IsSubFile(); }, false},
        {"SetGMTDateTime", [](CJXMemFile& f) { return f.SetGMTDateTime(CWNBaseDateTime()); }, false},
        // No descriptor: flushing and record locks report failure as for a closed disk file.
        {"Flush", [](CJXMemFile& f) { return f.Flush() == 0; }, false},
        {"LockRange", [](CJXMemFile& f) { return f.LockRange(0, 2) == 0; }, false},
        {"UnlockRange", [](CJXMemFile& f) { return f.UnlockRange(0, 2) == 0; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(file), row.result);
        EXPECT_EQ(Str(file.GetFilePath()), "MemoryFile");
        EXPECT_EQ(file.GetLength(), 4u);
    }
    EXPECT_FALSE(Exists(dir / "MemoryFile")) << "nothing was made on disk";
    EXPECT_FALSE(Exists(dir / "renamed"));
}

TEST(CJXMemFile, CloseRewindsAndRemoveFrees)
{
    CJXMemFile file;
    FillMemFile(file, "keep me");
    ASSERT_TRUE(file.OpenReadWrite());
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.GetLength(), 7u) << "closing keeps the contents";

    EXPECT_TRUE(file.Remove());
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetContents().GetBufferPtr(), nullptr);
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsEmpty());
}

TEST(CJXMemFile, CRCOfAnEmptyFileLeavesTheTextCRC)
{
    CJXMemFile file;
    unsigned int text = 77;
    EXPECT_EQ(file.GetCRC32(false, nullptr, &text), 0u);
    EXPECT_EQ(text, 77u);
    EXPECT_EQ(file.GetTextCRC32(nullptr), 0u);
    FillMemFile(file, "");
    EXPECT_EQ(file.GetCRC32(false, nullptr, &text), 0u);
    EXPECT_EQ(text, 77u);
}

TEST(CJXMemFile, CreateFromFile)
{
    TempDir dir;
    const std::string bytes = "line one\nline two\n";
    WriteFile(dir / "source", bytes);

    CJXMemFile file;
    CJXFile source(S(dir / "source"));
    unsigned int crc = 0;
    ASSERT_TRUE(file.CreateFromFile(source, &crc));
    EXPECT_EQ(crc, ZlibCRC(bytes));
    EXPECT_EQ(file.GetLength(), bytes.size());
    EXPECT_EQ(ContentsOf(file, file.GetLength()), bytes);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(source.IsOpen());

    CJXMemFile fromMemory;
    ASSERT_TRUE(fromMemory.CreateFromFile(file, nullptr));
    EXPECT_EQ(ContentsOf(fromMemory, fromMemory.GetLength()), bytes);

    CJXSubFile window(S(dir / "source"), 5, 3);
    ASSERT_TRUE(fromMemory.CreateFromFile(window, &crc));
    EXPECT_EQ(ContentsOf(fromMemory, fromMemory.GetLength()), "one");
    EXPECT_EQ(crc, ZlibCRC("one"));

    CJXFile missing(S(dir / "missing"));
    EXPECT_FALSE(fromMemory.CreateFromFile(missing, nullptr));
    EXPECT_EQ(fromMemory.GetLength(), 3u) << "a source that does not open changes nothing";

    EXPECT_FALSE(file.CreateFromFile(file, nullptr)) << "onto itself";
    EXPECT_EQ(ContentsOf(file, file.GetLength()), bytes) << "and nothing lost";
}

TEST(CJXMemFile, CreateFromFileRefusesAHugeSourceWithoutAllocating)
{
    TempDir dir;
    const std::string path = dir / "sparse";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const bool sized = ::ftruncate(fd, 0x80000000LL) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "the file system cannot hold a sparse 2 GB file";
    CJXMemFile file;
    CJXFile source(S(path));
    EXPECT_FALSE(file.CreateFromFile(source, nullptr));
    EXPECT_EQ(Str(file.GetErrorText()), "Memory allocation error.");
    EXPECT_EQ(file.GetContents().GetBufferPtr(), nullptr);
    EXPECT_FALSE(source.IsOpen());
}

TEST(CJXMemFile, CreateFromMemFileAndStealing)
{
    CJXMemFile first;
    FillMemFile(first, "first contents");
    CJXMemFile second;
    unsigned int crc = 0;
    ASSERT_TRUE(second.CreateFromMemFile(first, &crc));
    EXPECT_EQ(crc, ZlibCRC("first contents"));
    EXPECT_EQ(ContentsOf(second, second.GetLength()), "first contents");
    EXPECT_FALSE(second.IsOpen());

    EXPECT_FALSE(first.CreateFromMemFile(first, nullptr)) << "onto itself";
    EXPECT_EQ(ContentsOf(first, first.GetLength()), "first contents");

    CJXMemFile thief;
    FillMemFile(thief, "old");
    ASSERT_TRUE(first.OpenReadOnly());
    ASSERT_TRUE(first.SeekTo(6));
    const unsigned char* block = first.GetContents().GetBufferPtr();
    thief.StealContentsFrom(first);
    EXPECT_EQ(thief.GetContents().GetBufferPtr(), block);
    EXPECT_EQ(thief.GetLength(), 14u);
    EXPECT_EQ(thief.GetPosition(), 6u);
    EXPECT_EQ(first.GetLength(), 0u);
    EXPECT_EQ(first.GetPosition(), 0u);
    EXPECT_EQ(first.GetContents().GetBufferPtr(), nullptr);

    ASSERT_TRUE(thief.GrowTo(4096));
    EXPECT_GE(thief.GetContents().GetBufferLength(), 4096u);
    EXPECT_EQ(ContentsOf(thief, 14), "first contents") << "growing keeps the contents";
}

// ---- the disk file's operations that use a memory file ----

TEST(CJXFileFromMemFile, WritesTheWholeContents)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string contents;
    };
    const Row rows[] = {
        {"text", "alpha\nbeta\n"},
        {"empty", ""},
        {"binary", std::string("\0\1\2\0", 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJXMemFile memory;
        FillMemFile(memory, row.contents);
        WriteFile(dir / "target", "previous contents that are longer");
        CJXFile target(S(dir / "target"));
        unsigned int crc = 99;
        ASSERT_TRUE(target.CreateFromMemFile(memory, &crc));
        EXPECT_EQ(crc, ZlibCRC(row.contents));
        EXPECT_EQ(ReadFile(dir / "target"), row.contents);
        EXPECT_FALSE(target.IsOpen());
    }
    CJXMemFile memory;
    FillMemFile(memory, "x");
    CJXFile nowhere(S(dir / "missing-folder/target"));
    EXPECT_FALSE(nowhere.CreateFromMemFile(memory, nullptr));
    EXPECT_NE(nowhere.GetErrorText().GetLength(), 0u);
}

TEST(CJXFileReplaceCharSequence, RewritesChangedFiles)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::string contents;
        const char* from;
        const char* to;
        bool result;
        std::string after;
    };
    const Row rows[] = {
        {"longer replacement", "one\ntwo\none", "one", "three", true, "three\ntwo\nthree"},
        {"shorter replacement", "aaa\r\nbab\r\n", "a", "", true, "\r\nbb\r\n"},
        {"no occurrence leaves the file", "one\ntwo\n", "zzz", "y", false, "one\ntwo\n"},
        {"Latin-1 lines come back as UTF-8", "caf\xE9\nx\n", "x", "y", true, "caf\xC3\xA9\ny\n"},
        {"empty file", "", "a", "b", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir / "text";
        WriteFile(path, row.contents);
        ::chmod(path.c_str(), 0640);
        CJXFile file(S(path));
        EXPECT_EQ(file.ReplaceCharSequence(row.from, row.to), row.result);
        EXPECT_EQ(ReadFile(path), row.after);
        EXPECT_EQ(ModeOf(path), 0640u) << "the mode is kept";
        EXPECT_FALSE(file.IsOpen());
    }
    CJXFile missing(S(dir / "missing"));
    EXPECT_FALSE(missing.ReplaceCharSequence("a", "b"));
    EXPECT_FALSE(Exists(dir / "missing"));

    // A folder opens but cannot be read: the read error stops the work before any rewrite.
    ::mkdir((dir / "folder").c_str(), 0700);
    CJXFile folder(S(dir / "folder"));
    EXPECT_FALSE(folder.ReplaceCharSequence("a", "b"));
    EXPECT_NE(folder.GetErrorText().GetLength(), 0u);
    struct stat st;
    ASSERT_EQ(::stat((dir / "folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(CJXFileReplaceCharSequence, KeepsLinks)
{
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0700);
    const std::string target = dir / "real/text";
    WriteFile(target, "old line\n");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
    CJXFile link(S(dir / "link"));
    ASSERT_TRUE(link.ReplaceCharSequence("old", "new"));
    struct stat st;
    ASSERT_EQ(::lstat((dir / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadFile(target), "new line\n");

}

TEST(CJXFileReplaceCharSequence, FailedRewriteLosesNothing)
{
    TempDir dir;
    const std::string path = dir / "text";
    const std::string contents = std::string(300, 'a') + "\n" + std::string(300, 'b') + "\n";
    WriteFile(path, contents);
    // A file-size limit makes the rewrite fail half-way, for root as well.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CJXFile file(S(path));
    const bool result = file.ReplaceCharSequence("a", "c");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result);
    EXPECT_NE(file.GetErrorText().GetLength(), 0u);
    EXPECT_EQ(ReadFile(path), contents) << "the old contents survive a failed rewrite";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
        << "no partial copy is left behind";
}

TEST(CJXFileReplaceCharSequence, WorksOnAMemoryFile)
{
    CJXMemFile file;
    FillMemFile(file, "a-b\nc-d");
    EXPECT_TRUE(file.ReplaceCharSequence("-", "+"));
    EXPECT_EQ(ContentsOf(file, file.GetLength()), "a+b\nc+d");
    EXPECT_FALSE(file.ReplaceCharSequence("-", "+"));
}

// The rewrite follows the rules of any save: a file this process may not write fails as an open
// would (a system error) and is left as it is; otherwise owner, group, mode and links are kept.
TEST(CJXFileReplaceCharSequence, KeepsWhatTheFileIs)
{
    struct Row {
        const char* name;
        unsigned int mode;
        bool otherOwner;  // only root can give the file to another owner
        bool hardLink;
        bool unprivileged;
        bool rewritten;
    };
    const Row rows[] = {
        {"read-only file", 0444, false, false, true, false},
        {"another owner's file", 0644, true, false, true, false},
        {"another owner's file open to all", 0666, true, false, true, true},
        {"mode 0604", 0604, false, false, false, true},
        {"owner and group of another user", 0640, true, false, false, true},
        {"a second hard link", 0644, false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherOwner && !CanGiveToAnotherOwner(row.name))
            continue;
        TempDir dir;
        const std::string folder = dir / "folder";
        const std::string path = folder + "/text";
        GuardedFile how;
        how.mode = row.mode;
        how.unprivileged = row.unprivileged;
        how.otherOwner = row.otherOwner;
        ASSERT_TRUE(MakeGuardedFile(dir, folder, "text", "old line\n", how));
        if (row.hardLink) {
            ASSERT_EQ(::link(path.c_str(), (folder + "/other name").c_str()), 0);
        }
        struct stat before;
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        auto replace = [&]() -> std::string {
            CJXFile file(S(path));
            const bool result = file.ReplaceCharSequence("old", "new");
            if (result != row.rewritten)
                return std::string(result ? "rewritten" : "refused") + ": " + Str(file.GetErrorText());
            if (!result && Str(file.GetErrorText()) != "Permission denied")
                return "error text: " + Str(file.GetErrorText());
            return std::string();
        };
        EXPECT_EQ(row.unprivileged ? JXTest::RunUnprivileged(replace) : replace(), "");
        EXPECT_EQ(ReadFile(path), row.rewritten ? "new line\n" : "old line\n");
        struct stat after;
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (row.hardLink) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(ReadFile(folder + "/other name"), "new line\n");
        }
        const size_t names = row.hardLink ? 2 : 1;
        EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                    std::filesystem::directory_iterator())),
                  names)
            << "nothing left beside it";
    }
}
