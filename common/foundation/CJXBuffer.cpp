#include "CJXBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

CJXBuffer::CJXBuffer() : m_pBuffer(nullptr), m_bufferSize(0) {}

CJXBuffer::CJXBuffer(unsigned int n) : m_pBuffer(nullptr), m_bufferSize(0)
{
    if (n != 0) {
        m_pBuffer = static_cast<unsigned char*>(std::malloc(n));
        if (!m_pBuffer)
            throw std::bad_alloc();
        m_bufferSize = n;
    }
}

CJXBuffer::CJXBuffer(const CJXBuffer& other) : IJXEncryptableBuffer(), m_pBuffer(nullptr), m_bufferSize(0)
{
    CopyFrom(&other);
}

CJXBuffer::~CJXBuffer()
{
    dealloc_buff(m_pBuffer);
}

unsigned int CJXBuffer::GetLength() const { return m_bufferSize; }
unsigned int CJXBuffer::GetBufferLength() const { return m_bufferSize; }
const unsigned char* CJXBuffer::GetBufferPtr() const { return m_pBuffer; }
unsigned char* CJXBuffer::GetNonConstBufferPtr() { return m_pBuffer; }

bool CJXBuffer::ReAlloc(unsigned int n)
{
    if (n == m_bufferSize)
        return m_pBuffer != nullptr;
    if (n == 0) {
        dealloc_buff(m_pBuffer);
        m_pBuffer = nullptr;
        m_bufferSize = 0;
        return false;
    }
    void* grown = std::realloc(m_pBuffer, n);
    if (!grown)
        throw std::bad_alloc();
    m_pBuffer = static_cast<unsigned char*>(grown);
    m_bufferSize = n;
    return true;
}

void CJXBuffer::ClearBuffer()
{
    if (m_pBuffer && m_bufferSize)
        std::memset(m_pBuffer, 0, m_bufferSize);
}

void CJXBuffer::FreeBuffer()
{
    dealloc_buff(m_pBuffer);
    m_pBuffer = nullptr;
    m_bufferSize = 0;
}

bool CJXBuffer::GrowTo(unsigned int n, bool keep)
{
    if (m_bufferSize >= n)
        return true;
    return keep ? ReAlloc(n) : Alloc(n);
}

bool CJXBuffer::Alloc(unsigned int n)
{
    if (m_bufferSize != n)
        ReAlloc(n);
    return m_pBuffer != nullptr;
}

void CJXBuffer::SetBuffer(void* block, unsigned int size)
{
    m_pBuffer = static_cast<unsigned char*>(block);
    m_bufferSize = size;
}

void CJXBuffer::CopyFrom(const CJXBuffer* source)
{
    // Freeing first would lose a copy of itself.
    if (source == this)
        return;
    FreeBuffer();
    if (source && source->GetBufferPtr()) {
        const unsigned int n = source->GetBufferLength();
        Alloc(n);
        if (n && GetNonConstBufferPtr())
            std::memcpy(GetNonConstBufferPtr(), source->GetBufferPtr(), n);
    }
    BlockReplaced();
}

void CJXBuffer::StealContentsFrom(CJXBuffer& other)
{
    if (&other == this)
        return;
    FreeBuffer();
    m_pBuffer = other.m_pBuffer;
    m_bufferSize = other.m_bufferSize;
    other.m_pBuffer = nullptr;
    other.m_bufferSize = 0;
    BlockReplaced();
    other.BlockReplaced();
}

void CJXBuffer::AppendToBuffer(const void* data, unsigned int n)
{
    if (n == 0 || !data)
        return;
    const unsigned int oldSize = m_bufferSize;
    if (n > 0xFFFFFFFFu - oldSize)
        throw std::bad_alloc();
    // The data may lie in this very block, which the reallocation can move.
    const unsigned char* src = static_cast<const unsigned char*>(data);
    const bool inside = m_pBuffer && src >= m_pBuffer && src < m_pBuffer + oldSize;
    const size_t offset = inside ? static_cast<size_t>(src - m_pBuffer) : 0;
    ReAlloc(oldSize + n);
    std::memmove(m_pBuffer + oldSize, inside ? m_pBuffer + offset : src, n);
}

bool CJXBuffer::BufferCompare(const CJXBuffer& other) const
{
    const unsigned int n = GetLength();
    if (n != other.GetLength())
        return false;
    if (n == 0)
        return true;
    const unsigned char* mine = GetBufferPtr();
    const unsigned char* theirs = other.GetBufferPtr();
    if (!mine || !theirs)
        return mine == theirs;
    return std::memcmp(mine, theirs, n) == 0;
}

CJXBuffer& CJXBuffer::operator=(const char* text)
{
    if (!text)
        return *this;
    const size_t len = std::strlen(text);
    if (len >= 0xFFFFFFFFu)
        throw std::bad_alloc();
    if (m_bufferSize < len + 1)
        ReAlloc(static_cast<unsigned int>(len + 1));
    std::memmove(m_pBuffer, text, len + 1);
    BlockReplaced();
    return *this;
}

CJXBuffer& CJXBuffer::operator=(const CJXBuffer& other)
{
    CopyFrom(&other);
    return *this;
}

CJXBuffer& CJXBuffer::operator+=(const CJXBuffer& other)
{
    AppendToBuffer(other.GetBufferPtr(), other.GetBufferLength());
    return *this;
}

void CJXBuffer::BlockReplaced() {}

void CJXBuffer::dealloc_buff(void* block)
{
    std::free(block);
}
