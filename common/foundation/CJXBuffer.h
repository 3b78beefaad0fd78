#pragma once

#include "IJXEncryptableBuffer.h"

// A heap byte block and its size, nothing more. Derived classes keep their own used length and
// reach other buffers only through the virtual operations.
class CJXBuffer : public IJXEncryptableBuffer
{
public:
    CJXBuffer();
    explicit CJXBuffer(unsigned int n);
    CJXBuffer(const CJXBuffer& other);
    ~CJXBuffer() override;

    unsigned int GetLength() const override;
    unsigned int GetBufferLength() const override;
    const unsigned char* GetBufferPtr() const override;
    unsigned char* GetNonConstBufferPtr() override;
    bool ReAlloc(unsigned int n) override;
    virtual void ClearBuffer();
    virtual void FreeBuffer();
    virtual bool GrowTo(unsigned int n, bool keep);
    virtual bool Alloc(unsigned int n);

    // Adopts the block as it is; the old block is not freed.
    void SetBuffer(void* block, unsigned int size);
    void CopyFrom(const CJXBuffer* source);
    void StealContentsFrom(CJXBuffer& other);
    void AppendToBuffer(const void* data, unsigned int n);
    bool BufferCompare(const CJXBuffer& other) const;

    CJXBuffer& operator=(const char* text);
    CJXBuffer& operator=(const CJXBuffer& other);
    CJXBuffer& operator+=(const CJXBuffer& other);

    static void dealloc_buff(void* block);

protected:
    // Called once CopyFrom, StealContentsFrom (on both buffers) or operator=(const char*) changed
    // the bytes of the block, so that a derived buffer re-derives what it keeps beside them.
    virtual void BlockReplaced();

    unsigned char* m_pBuffer;
    unsigned int m_bufferSize;
};
