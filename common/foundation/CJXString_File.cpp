#include "CJXString.h"

#include "CJXFile.h"
#include "JXSysUtilsPrivate.h"

#include <new>
#include <vector>

bool CJXString::LoadFromFile(CJXFile& file, bool* convertedFromLocal8Bit, int* byteOrderMark)
{
    DiscardCache();
    if (!file.Open(0x40 | CJXFile::kOpenReadOnly))
        return false;
    const long long fileLength = file.GetLength64();
    if (fileLength < 0 || static_cast<unsigned long long>(fileLength) > JXSysUtilsPrivate::kLargestTextFile) {
        file.Close();
        return false;
    }
    const unsigned int n = static_cast<unsigned int>(fileLength);
    try {
        GrowTo(n + 1, false);
    } catch (const std::bad_alloc&) {
        m_length = 0;
        file.Close();
        return false;
    }
    unsigned char* block = GetNonConstBufferPtr();
    if (!block || GetBufferLength() < n + 1) {
        m_length = 0;
        file.Close();
        return false;
    }
    // A file that shrank under us yields what was there.
    const unsigned int got = n == 0 ? 0 : file.Read(static_cast<void*>(block), n);
    m_length = got;
    block[got] = 0;
    const int mark = file.GetFileBOM();
    if (byteOrderMark)
        *byteOrderMark = mark;
    file.Close();

    if (IsLegalUTF8String(block, got)) {
        if (convertedFromLocal8Bit)
            *convertedFromLocal8Bit = false;
        return true;
    }
    if (convertedFromLocal8Bit)
        *convertedFromLocal8Bit = (mark == CJXFile::kBOMNone);
    switch (mark) {
    case CJXFile::kBOMUTF8:
        return true;
    case CJXFile::kBOMUTF16LittleEndian:
    case CJXFile::kBOMUTF16BigEndian: {
        // Units are assembled from the bytes, so the host's byte order does not matter.
        const bool bigEndian = mark == CJXFile::kBOMUTF16BigEndian;
        std::vector<unsigned short> units(got / 2);
        for (size_t i = 0; i < units.size(); ++i) {
            const unsigned int first = block[2 * i];
            const unsigned int second = block[2 * i + 1];
            units[i] = static_cast<unsigned short>(bigEndian ? (first << 8) | second : (second << 8) | first);
        }
        if (units.empty())
            Empty(1);
        else
            SetFromUCS2(units.data(), static_cast<unsigned int>(units.size()), false);
        return true;
    }
    case CJXFile::kBOMNone: {
        const std::vector<char> bytes(block, block + got);
        SetFromLocal8Bit(bytes.data(), got);
        return GetLength() != 0;
    }
    default:
        Empty(1);
        return false;
    }
}

bool CJXString::LoadFromFile(const CJXString& path, bool* convertedFromLocal8Bit, int* byteOrderMark)
{
    CJXFile file(path);
    return LoadFromFile(file, convertedFromLocal8Bit, byteOrderMark);
}
