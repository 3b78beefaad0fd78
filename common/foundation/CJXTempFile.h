#ifndef CJXTEMPFILE_H
#define CJXTEMPFILE_H

#include "CJXFile.h"

// A disk file that removes the temporary file it created when it is destroyed or re-initialised.
class CJXTempFile : public CJXFile
{
public:
    CJXTempFile();
    ~CJXTempFile() override;

    void Initialize(const CJXString& path) override;
    using CJXFile::Open;
    using CJXFile::OpenReadWrite;
    // Taking another path lets go of the created file as Initialize does.
    bool Open(const CJXString& path, int mode) override;
    bool OpenReadWrite(const CJXString& path) override;
    // The file is gone or belongs elsewhere afterwards: the object no longer removes anything.
    bool Remove() override;
    bool Rename(const CJXString& target, bool overwrite) override;
    bool CreateTempFile(const CJXString& directory) override;
    bool CreateTempFile(const CJXString* directory) override;
    bool CreateFromMemFile(CJXMemFile& memFile, unsigned int* crc) override;
    bool CreateFromFile(CJXFile& source, unsigned int* crc) override;

    void RemoveCreatedTempFileIfNeeded();
    bool IsCreated() const { return m_created != 0; }

    // A new file under /tmp/ that the returned object owns and removes; the caller owns the
    // object. Null on failure, with the reason in error when given.
    static CJXTempFile* CreateCJXTempFile(CJXString* error);
    // A new file under /tmp/ that the caller owns; its path in path.
    static bool GenerateTempFile(CJXString& path, CJXString* error);

private:
    void LetGoOfCreatedFileFor(const CJXString& path);

    unsigned char m_created;
};

#endif
