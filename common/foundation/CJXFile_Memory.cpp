#include "CJXFile.h"
#include "CJXMemFile.h"

#include "JXSysUtils.h"
#include "JXSysUtilsPrivate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using JXSysUtilsPrivate::MakePath;
using JXSysUtilsPrivate::PathString;
using JXSysUtilsPrivate::SaveWholeFile;

namespace {

bool SameBytes(const CJXString& a, const CJXString& b)
{
    const unsigned int n = a.GetLength();
    if (n != b.GetLength())
        return false;
    return n == 0 || std::memcmp(a.GetBufferPtr(), b.GetBufferPtr(), n) == 0;
}

}  // namespace

bool CJXFile::CreateFromMemFile(CJXMemFile& memFile, unsigned int* crc)
{
    if (!Open(kOpenCreate))
        return false;
    const unsigned int n = memFile.GetLength();
    const unsigned char* data = memFile.GetContents().GetBufferPtr();
    bool ok = true;
    if (n != 0)
        ok = data && Write(static_cast<const void*>(data), n) == n;
    if (ok && crc) {
        *crc = 0;
        if (n != 0)
            baseCRC32(data, n, *crc);
    }
    // Write-back errors may only show when closing.
    if (Close() != 0)
        ok = false;
    return ok;
}

bool CJXFile::ReplaceCharSequence(const char* from, const char* to)
{
    if (!Open(kOpenReadOnly))
        return false;
    SetError(kErrorNone);
    CJXMemFile memory;
    memory.Open(kOpenCreate);
    bool changed = false;
    bool failed = false;
    CJXString line;
    for (;;) {
        const unsigned int n = ReadString(line);
        if (m_errorText.GetLength() != 0) {
            failed = true;
            break;
        }
        if (n == 0 && IsEOF())
            break;
        const CJXString before(line);
        line.ReplaceCharSequence(from, to);
        // The replacement's result cannot tell: a shorter replacement reports false.
        if (!SameBytes(before, line))
            changed = true;
        const unsigned int length = line.GetLength();
        if (length != 0 && memory.Write(line.GetBufferPtr(), length) != length) {
            failed = true;
            break;
        }
        if (IsEOF())
            break;
    }
    Close();
    // Rewriting from what was read before a failure would cut the file short.
    if (failed || !changed)
        return false;
    if (IsMemFile() || IsSubFile())
        return CreateFromMemFile(memory, nullptr);

    // Saved as settings files are: a failed write leaves the file as it was, a file this process may
    // not write is refused, and owner, mode, hard links and a link to the file are kept.
    std::string error;
    bool openFailed = false;
    const CJXBuffer& contents = memory.GetContents();
    if (!SaveWholeFile(PathString(m_path), contents.GetBufferPtr(), memory.GetLength(), error, openFailed)) {
        m_errorText = MakePath(error);
        return false;
    }
    return true;
}
