#include "CJXTempFile.h"

#include <memory>

CJXTempFile::CJXTempFile() : m_created(0) {}

CJXTempFile::~CJXTempFile()
{
    RemoveCreatedTempFileIfNeeded();
}

void CJXTempFile::Initialize(const CJXString& path)
{
    RemoveCreatedTempFileIfNeeded();
    CJXFile::Initialize(path);
    m_created = 0;
}

void CJXTempFile::LetGoOfCreatedFileFor(const CJXString& path)
{
    if (!path.BufferCompare(m_path))
        RemoveCreatedTempFileIfNeeded();
}

bool CJXTempFile::Open(const CJXString& path, int mode)
{
    LetGoOfCreatedFileFor(path);
    return CJXFile::Open(path, mode);
}

bool CJXTempFile::OpenReadWrite(const CJXString& path)
{
    LetGoOfCreatedFileFor(path);
    return CJXFile::OpenReadWrite(path);
}

bool CJXTempFile::Remove()
{
    // Whatever comes to be at the path later is not ours.
    m_created = 0;
    return CJXFile::Remove();
}

bool CJXTempFile::Rename(const CJXString& target, bool overwrite)
{
    if (!CJXFile::Rename(target, overwrite))
        return false;
    // The file now has a name the caller chose, so it is the caller's.
    m_created = 0;
    return true;
}

void CJXTempFile::RemoveCreatedTempFileIfNeeded()
{
    if (m_created) {
        m_created = 0;
        CJXFile::Remove();
    }
}

bool CJXTempFile::CreateTempFile(const CJXString&)
{
    return false;
}

bool CJXTempFile::CreateTempFile(const CJXString*)
{
    return false;
}

bool CJXTempFile::CreateFromMemFile(CJXMemFile&, unsigned int*)
{
    return false;
}

bool CJXTempFile::CreateFromFile(CJXFile&, unsigned int*)
{
    return false;
}

CJXTempFile* CJXTempFile::CreateCJXTempFile(CJXString* error)
{
    std::unique_ptr<CJXTempFile> file(new CJXTempFile());
    // An empty folder puts the file under /tmp/.
    if (!file->CJXFile::CreateTempFile(CJXString())) {
        if (error)
            *error = file->GetErrorText();
        return nullptr;
    }
    file->m_created = 1;
    return file.release();
}

bool CJXTempFile::GenerateTempFile(CJXString& path, CJXString* error)
{
    std::unique_ptr<CJXTempFile> file(CreateCJXTempFile(error));
    if (!file)
        return false;
    path = file->GetFilePath();
    // The file now belongs to the caller.
    file->m_created = 0;
    return true;
}
