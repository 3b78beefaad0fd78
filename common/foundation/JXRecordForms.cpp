#include "JXRecordForms.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kMaxCapacity = 0xFFFFFE00u;

char LowerByte(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsLeadByte(unsigned char c)
{
    return (c & 0xC0) != 0x80;
}

// Characters in the first n bytes.
uint32_t CharsInBytes(const char* text, uint32_t n)
{
    uint32_t chars = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            ++chars;
    }
    return chars;
}

// The byte offset behind the first chars characters from start, never beyond length.
uint32_t BytesForChars(const char* text, uint32_t start, uint32_t length, uint32_t chars)
{
    uint32_t offset = start;
    for (uint32_t seen = 0; seen < chars && offset < length; ++seen)
    {
        ++offset;
        while (offset < length && !IsLeadByte(static_cast<unsigned char>(text[offset])))
            ++offset;
    }
    return offset;
}

uint32_t Strlen32(const char* text)
{
    return text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
}
// The offsets of every occurrence findFrom gives (-1: none at or after that offset), each search
// starting behind the one before. Replaced one at a time, the next search would start behind the value
// just inserted; it stops where that would pass the largest offset a search can start at.
template <typename FindFrom>
std::vector<uint32_t> OccurrencesToReplace(FindFrom findFrom, uint32_t codeLength, size_t valueLength)
{
    const int64_t delta = int64_t(valueLength) - codeLength;
    std::vector<uint32_t> hits;
    int64_t from = 0;
    for (;;)
    {
        const int64_t offset = findFrom(from);
        if (offset < 0)
            break;
        const int64_t behindValue = offset + int64_t(hits.size()) * delta + int64_t(valueLength);
        hits.push_back(static_cast<uint32_t>(offset));
        if (behindValue > INT32_MAX)
            break;
        from = offset + codeLength;
    }
    return hits;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// CCharOffsetCache
// ---------------------------------------------------------------------------------------------------------

CCharOffsetCache::CCharOffsetCache() : m_marker(CRecordForm::kFieldCodeMarker), m_positions(sizeof(int32_t))
{
}

CCharOffsetCache::~CCharOffsetCache() = default;

int32_t CCharOffsetCache::GetOffsetAt(uint32_t position) const
{
    int32_t offset = -1;
    if (!m_positions.FetchItemAt(position, &offset))
        return -1;
    return offset;
}

const int32_t* CCharOffsetCache::Offsets() const
{
    return m_positions.GetCount() != 0 ? static_cast<const int32_t*>(m_positions.GetItemPtr(1)) : nullptr;
}

uint32_t CCharOffsetCache::FirstPositionAtOrAfter(int32_t offset) const
{
    const int32_t* offsets = Offsets();
    const uint32_t count = m_positions.GetCount();
    return static_cast<uint32_t>(std::lower_bound(offsets, offsets + count, offset) - offsets) + 1;
}

void CCharOffsetCache::AddOffset(int32_t offset)
{
    const uint32_t position = offset == INT32_MAX ? m_positions.GetCount() + 1 : FirstPositionAtOrAfter(offset + 1);
    m_positions.InsertItemsAt(1, position, &offset, sizeof(offset));
}

void CCharOffsetCache::BuildOffsetList(const CRecordForm& form)
{
    Protected_BuildOffsetList(form.GetBuffer(), form.GetLength(), m_positions);
}

void CCharOffsetCache::Protected_BuildOffsetList(const char* text, uint32_t length,
                                                 CAdvDynamicArray& positions) const
{
    positions.RemoveItemsAt(positions.GetCount(), 1);
    if (text == nullptr)
        return;
    std::vector<int32_t> found;
    const char* end = text + length;
    for (const char* at = text; at < end;)
    {
        const void* marker = std::memchr(at, m_marker, static_cast<size_t>(end - at));
        if (marker == nullptr)
            break;
        at = static_cast<const char*>(marker);
        found.push_back(static_cast<int32_t>(at - text));
        ++at;
    }
    // All at once: the list takes the count in one step and the offsets are copied in behind it.
    if (!found.empty())
    {
        const uint32_t count = static_cast<uint32_t>(found.size());
        positions.InsertItemsAt(count, 1, &found[0], sizeof(int32_t));
        std::memcpy(positions.GetItemPtr(1), found.data(), found.size() * sizeof(int32_t));
    }
}

bool CCharOffsetCache::IsAMatch(const CRecordForm& form, const CJXString& code, int32_t offset) const
{
    const char* text = form.GetBuffer();
    const uint32_t codeLength = code.GetLength();
    if (text == nullptr || form.GetLength() == 0 || codeLength == 0 || offset < 0
        || uint64_t(offset) + codeLength > form.GetLength())
        return false;
    const char* codeText = reinterpret_cast<const char*>(code.GetBufferPtr());
    const char* at = text + offset;
    bool ascii = true;
    for (uint32_t i = 0; i < codeLength && ascii; ++i)
        ascii = static_cast<unsigned char>(codeText[i]) < 0x80;
    if (ascii)
    {
        for (uint32_t i = 0; i < codeLength; ++i)
        {
            if (at[i] != codeText[i] && LowerByte(at[i]) != LowerByte(codeText[i]))
                return false;
        }
        return true;
    }
    m_workCode = code;
    m_workText = CJXString(CJXString::kFromUTF8, at, codeLength);
    return m_workText.Compare(m_workCode, true) == 0;
}

int32_t CCharOffsetCache::FindFieldCodeOffset(const CRecordForm& form, const CJXString& code, int32_t from) const
{
    uint32_t position = FirstPositionAtOrAfter(from);
    return NextFieldCodeOffset(form, code, position);
}

int32_t CCharOffsetCache::NextFieldCodeOffset(const CRecordForm& form, const CJXString& code,
                                              uint32_t& position) const
{
    const uint32_t count = m_positions.GetCount();
    const int32_t* offsets = Offsets();
    const char* text = form.GetBuffer();
    const uint32_t codeLength = code.GetLength();
    const char* codeText = reinterpret_cast<const char*>(code.GetBufferPtr());
    const uint64_t length = form.GetLength();
    // Only a byte that differs needs the case comparison; most markers are told apart at their first bytes.
    const bool quickTest = text != nullptr && codeText != nullptr && codeLength >= 2;
    auto quickMismatch = [&](int32_t offset) {
        if (!quickTest || offset < 0 || uint64_t(offset) + codeLength > length)
            return false;
        const char a = text[offset + 1];
        const char b = codeText[1];
        return a != b && static_cast<unsigned char>(b) < 0x80 && static_cast<unsigned char>(a) < 0x80 &&
               LowerByte(a) != LowerByte(b);
    };
    for (; position <= count; ++position)
    {
        const int32_t offset = offsets[position - 1];
        if (!quickMismatch(offset) && IsAMatch(form, code, offset))
            return offset;
    }
    return -1;
}

bool CCharOffsetCache::ReplaceFieldCode(CRecordForm& form, const CJXString& code, const char* value)
{
    int32_t foundAt = 0;
    return Protected_ReplaceFieldCode(form, code, value, 0, &foundAt);
}

bool CCharOffsetCache::Protected_ReplaceFieldCode(CRecordForm& form, const CJXString& code, const char* value,
                                                  int32_t from, int32_t* foundAt)
{
    if (foundAt != nullptr)
        *foundAt = 0;
    const int32_t offset = FindFieldCodeOffset(form, code, from);
    if (offset < 0)
        return false;
    form.ReplaceCharsAtOffset(offset, static_cast<int>(code.GetLength()), value);
    if (foundAt != nullptr)
        *foundAt = offset;
    return true;
}

uint32_t CCharOffsetCache::ReplaceAllFieldCodes(CRecordForm& form, const CJXString& code, const char* value)
{
    // Every occurrence is located in the text as it is, then the text is rewritten once: replacing one
    // at a time would move the rest of the text and its offsets for each of them.
    const std::string with(value != nullptr ? value : "");
    const uint32_t codeLength = code.GetLength();
    const uint32_t count = m_positions.GetCount();
    const int32_t* offsets = Offsets();
    uint32_t position = 1;
    const std::vector<uint32_t> hits = OccurrencesToReplace(
        [&](int64_t from) {
            while (position <= count && offsets[position - 1] < from)
                ++position;
            return int64_t(NextFieldCodeOffset(form, code, position));
        },
        codeLength, with.size());
    if (!hits.empty())
        form.ReplaceAtOffsets(hits, codeLength, with);
    return static_cast<uint32_t>(hits.size());
}

void CCharOffsetCache::UpdateOffsetListAfterReplacement(const CRecordForm&, int32_t offset, int32_t removed,
                                                        const char* inserted)
{
    const int64_t insertedLength = Strlen32(inserted);
    const int64_t delta = insertedLength - removed;
    const int64_t removedEnd = int64_t(offset) + removed;
    // The positions are sorted: those behind the removed bytes move together, those inside them go.
    const uint32_t count = m_positions.GetCount();
    const uint32_t firstInside = FirstPositionAtOrAfter(offset);
    const uint32_t firstBehind =
        removedEnd > INT32_MAX ? count + 1 : FirstPositionAtOrAfter(static_cast<int32_t>(removedEnd));
    if (delta != 0)
    {
        for (uint32_t position = firstBehind; position <= count; ++position)
        {
            int32_t* stored = static_cast<int32_t*>(m_positions.GetItemPtr(position));
            *stored = static_cast<int32_t>(*stored + delta);
        }
    }
    if (firstBehind > firstInside)
        m_positions.RemoveItemsAt(firstBehind - firstInside, firstInside);
    for (int64_t i = 0; i < insertedLength; ++i)
    {
        if (inserted[i] == m_marker)
            AddOffset(static_cast<int32_t>(offset + i));
    }
}

// ---------------------------------------------------------------------------------------------------------
// CRecordForm
// ---------------------------------------------------------------------------------------------------------

CRecordForm::CRecordForm() : m_buffer(nullptr), m_capacity(0), m_length(0), m_end(nullptr)
{
}

CRecordForm::CRecordForm(const char* text) : CRecordForm()
{
    if (text != nullptr)
    {
        const uint32_t n = Strlen32(text);
        InitFromText(text, n, n);
    }
}

CRecordForm::~CRecordForm()
{
    std::free(m_buffer);
}

bool CRecordForm::IRecordForm(const char* text, unsigned int n, unsigned int extra)
{
    if (m_buffer != nullptr)
        return false;
    InitFromText(text, text != nullptr ? n : 0, uint64_t(n) + extra);
    return true;
}

void CRecordForm::InitFromText(const char* text, uint32_t n, uint64_t size)
{
    // Room for at least one block, so that even an empty template has a buffer.
    uint64_t capacity = size == 0 ? kBlockSize : size;
    if (capacity % kBlockSize != 0)
        capacity = (capacity / kBlockSize + 1) * kBlockSize;
    if (capacity > kMaxCapacity)
        throw std::bad_alloc();
    Reallocate(static_cast<uint32_t>(capacity));
    if (n > 0)
        std::memcpy(m_buffer, text, n);
    m_length = n;
    m_end = m_buffer + m_length;
    m_offsets.BuildOffsetList(*this);
    ReplaceAll("%25", "%");
}

void CRecordForm::Reallocate(uint32_t capacity)
{
    char* grown = static_cast<char*>(std::realloc(m_buffer, capacity));
    if (grown == nullptr)
        throw std::bad_alloc();
    m_buffer = grown;
    m_capacity = capacity;
    m_end = m_buffer + m_length;
}

uint32_t CRecordForm::GrownCapacity(uint64_t length)
{
    const uint64_t capacity = (length & ~uint64_t(kBlockSize - 1)) + kBlockSize;
    if (capacity > kMaxCapacity)
        throw std::bad_alloc();
    return static_cast<uint32_t>(capacity);
}

void CRecordForm::EnsureRoomFor(uint64_t newLength)
{
    if (newLength >= m_capacity)
        Reallocate(GrownCapacity(newLength));
}

bool CRecordForm::IsAllASCII(const char* text)
{
    for (const char* p = text; *p != 0; ++p)
    {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

int CRecordForm::Append(const char* text)
{
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    const uint32_t n = Strlen32(text);
    if (n == 0)
        return kRecordFormDone;
    // The text may lie in this form's own buffer, which growing moves.
    const std::string copy(text, n);
    EnsureRoomFor(uint64_t(m_length) + n);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (copy[i] == kFieldCodeMarker)
            m_offsets.AddOffset(static_cast<int32_t>(m_length + i));
    }
    std::memcpy(m_buffer + m_length, copy.data(), n);
    m_length += n;
    m_end = m_buffer + m_length;
    return kRecordFormDone;
}

int CRecordForm::Append(char c)
{
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    EnsureRoomFor(uint64_t(m_length) + 1);
    if (c == kFieldCodeMarker)
        m_offsets.AddOffset(static_cast<int32_t>(m_length));
    m_buffer[m_length++] = c;
    m_end = m_buffer + m_length;
    return kRecordFormDone;
}

const char* CRecordForm::GetFormOutput()
{
    if (m_buffer == nullptr)
        return nullptr;
    if (m_length == 0 || m_buffer[m_length - 1] != 0)
        Append('\0');
    return m_buffer;
}

const char* CRecordForm::Detach()
{
    const char* text = GetFormOutput();
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_end = nullptr;
    m_offsets.BuildOffsetList(*this);
    return text;
}

// ---- search ----

const char* CRecordForm::FindNonUnicodeFieldCode(const char* text, int start, bool backwards) const
{
    if (m_buffer == nullptr || m_length == 0 || text == nullptr || *text == 0)
        return nullptr;
    const int64_t n = Strlen32(text);
    int64_t position = backwards ? int64_t(start) - n : start;
    const char first = LowerByte(text[0]);
    // The text is not NUL-terminated in general: the scan never passes its length.
    while (position >= 0 && position < m_length && m_buffer[position] != 0)
    {
        if (LowerByte(m_buffer[position]) == first && position + n <= m_length)
        {
            int64_t k = 1;
            while (k < n && LowerByte(m_buffer[position + k]) == LowerByte(text[k]))
                ++k;
            if (k == n)
                return m_buffer + position;
        }
        position += backwards ? -1 : 1;
    }
    return nullptr;
}

const char* CRecordForm::FindString(const char* text, int start, bool backwards) const
{
    if (m_buffer == nullptr || m_length == 0 || text == nullptr || *text == 0)
        return nullptr;
    CJXString lowerText(text);
    lowerText.MakeLower();
    const uint32_t formBytes = static_cast<uint32_t>(CJXString::strnlenCompat(m_buffer, m_length));
    CJXString lowerForm(CJXString::kFromUTF8, m_buffer, formBytes);
    lowerForm.MakeLower();

    const char* lowered = reinterpret_cast<const char*>(lowerForm.GetBufferPtr());
    const int64_t loweredLength = lowerForm.GetLength();
    const char* wanted = reinterpret_cast<const char*>(lowerText.GetBufferPtr());
    const int64_t wantedLength = lowerText.GetLength();
    if (wantedLength == 0)
        return nullptr;
    int64_t position = backwards ? int64_t(start) - Strlen32(text) : start;
    while (position >= 0 && position + wantedLength <= loweredLength)
    {
        if (std::memcmp(lowered + position, wanted, static_cast<size_t>(wantedLength)) == 0)
        {
            // Lower-casing may change byte lengths: the match is carried over by character index.
            const uint32_t chars = CharsInBytes(lowered, static_cast<uint32_t>(position));
            return m_buffer + BytesForChars(m_buffer, 0, formBytes, chars);
        }
        position += backwards ? -1 : 1;
    }
    return nullptr;
}

int CRecordForm::FindStringOffset(const char* text, int start, bool backwards) const
{
    if (text == nullptr)
        return -1;
    if (!backwards && text[0] == kFieldCodeMarker)
        return m_offsets.FindFieldCodeOffset(*this, CJXString(text), start);
    const char* found = IsAllASCII(text) ? FindNonUnicodeFieldCode(text, start, backwards)
                                         : FindString(text, start, backwards);
    return found != nullptr ? static_cast<int>(found - m_buffer) : -1;
}

bool CRecordForm::GetStringAtOffset(int offset, int count, CJXString& out) const
{
    if (m_buffer == nullptr || offset < 0 || uint32_t(offset) > m_length || count < 0)
        return false;
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(count), m_length - static_cast<uint32_t>(offset));
    out = CJXString(m_buffer + offset, n);
    return true;
}

// ---- replacement ----

int CRecordForm::ReplaceCharsAtOffset(int offset, int count, const char* text)
{
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    if (offset < 0 || uint32_t(offset) > m_length)
        return kRecordFormNotFound;
    const uint32_t at = static_cast<uint32_t>(offset);
    const uint32_t removed = count < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(count), m_length - at);
    // The text may lie in this form's own buffer, which the change moves.
    const std::string value(text != nullptr ? text : "");
    const uint32_t inserted = static_cast<uint32_t>(value.size());
    const uint64_t newLength = uint64_t(m_length) - removed + inserted;
    EnsureRoomFor(newLength);
    m_offsets.UpdateOffsetListAfterReplacement(*this, offset, static_cast<int32_t>(removed), value.c_str());
    std::memmove(m_buffer + at + inserted, m_buffer + at + removed, m_length - at - removed);
    if (inserted > 0)
        std::memcpy(m_buffer + at, value.data(), inserted);
    m_length = static_cast<uint32_t>(newLength);
    m_end = m_buffer + m_length;
    return kRecordFormDone;
}

int CRecordForm::ReplaceFoundAt(uint32_t offset, uint32_t count, const char* value, int* position)
{
    const int result = ReplaceCharsAtOffset(static_cast<int>(offset), static_cast<int>(count), value);
    if (result == kRecordFormDone && position != nullptr)
        *position = static_cast<int>(offset + Strlen32(value));
    return result;
}

int CRecordForm::ReplaceNonUnicodeFieldCode(const char* code, const char* value, int* position)
{
    if (code == nullptr)
        return kRecordFormNotFound;
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    const char* found = FindNonUnicodeFieldCode(code, position != nullptr ? *position : 0, false);
    if (found == nullptr)
        return kRecordFormNotFound;
    return ReplaceFoundAt(static_cast<uint32_t>(found - m_buffer), Strlen32(code), value, position);
}

int CRecordForm::ReplaceAllNonUnicodeFieldCode(const char* code, const char* value)
{
    if (code == nullptr)
        return kRecordFormNotFound;
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    // As with field codes: all occurrences first, each search behind the one before, then one rewrite.
    const std::string with(value != nullptr ? value : "");
    const uint32_t codeLength = Strlen32(code);
    const std::vector<uint32_t> hits = OccurrencesToReplace(
        [&](int64_t from) {
            if (from > INT32_MAX)
                return int64_t(-1);
            const char* found = FindNonUnicodeFieldCode(code, static_cast<int>(from), false);
            return found == nullptr ? int64_t(-1) : int64_t(found - m_buffer);
        },
        codeLength, with.size());
    if (hits.empty())
        return kRecordFormNotFound;
    ReplaceAtOffsets(hits, codeLength, with);
    return kRecordFormDone;
}

void CRecordForm::ReplaceAtOffsets(const std::vector<uint32_t>& offsets, uint32_t count, const std::string& value)
{
    const uint64_t hits = offsets.size();
    const uint64_t newLength = uint64_t(m_length) + hits * value.size() - hits * count;
    // The capacity ends as replacing one occurrence after the other would leave it.
    const uint32_t capacity = newLength >= m_capacity ? GrownCapacity(newLength) : m_capacity;
    char* rewritten = static_cast<char*>(std::malloc(capacity));
    if (rewritten == nullptr)
        throw std::bad_alloc();
    uint64_t source = 0;
    char* target = rewritten;
    for (uint32_t offset : offsets)
    {
        std::memcpy(target, m_buffer + source, static_cast<size_t>(offset - source));
        target += offset - source;
        std::memcpy(target, value.data(), value.size());
        target += value.size();
        source = uint64_t(offset) + count;
    }
    std::memcpy(target, m_buffer + source, static_cast<size_t>(m_length - source));
    std::free(m_buffer);
    m_buffer = rewritten;
    m_capacity = capacity;
    m_length = static_cast<uint32_t>(newLength);
    m_end = m_buffer + m_length;
    m_offsets.BuildOffsetList(*this);
}

int CRecordForm::Replace(const char* find, const char* value, int* position)
{
    if (find == nullptr)
        return kRecordFormNotFound;
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    if (find[0] == kFieldCodeMarker)
    {
        m_offsets.ReplaceFieldCode(*this, CJXString(find), value);
        return kRecordFormDone;
    }
    if (IsAllASCII(find))
        return ReplaceNonUnicodeFieldCode(find, value, position);

    const char* found = FindString(find, position != nullptr ? *position : 0, false);
    if (found == nullptr)
        return kRecordFormNotFound;
    // The match spans as many characters of this text as the lower-cased find holds.
    CJXString lowerFind(find);
    lowerFind.MakeLower();
    const uint32_t offset = static_cast<uint32_t>(found - m_buffer);
    const uint32_t chars = CharsInBytes(reinterpret_cast<const char*>(lowerFind.GetBufferPtr()), lowerFind.GetLength());
    const uint32_t end = BytesForChars(m_buffer, offset, m_length, chars);
    return ReplaceFoundAt(offset, end - offset, value, position);
}

int CRecordForm::Replace(const char* find, int value, int* position)
{
    const CJXString text = CJXString::fromInt(value);
    return Replace(find, reinterpret_cast<const char*>(text.GetBufferPtr()), position);
}

int CRecordForm::Replace(const char* find, unsigned int value, int* position)
{
    const CJXString text = CJXString::fromUInt(value);
    return Replace(find, reinterpret_cast<const char*>(text.GetBufferPtr()), position);
}

int CRecordForm::ReplaceXtoE(const char* find, const char* value)
{
    CJXString escaped(value != nullptr ? value : "");
    escaped.XtoE();
    return Replace(find, reinterpret_cast<const char*>(escaped.GetBufferPtr()), nullptr);
}

int CRecordForm::ReplaceAll(const char* find, const char* value)
{
    if (find == nullptr)
        return kRecordFormNotFound;
    if (m_buffer == nullptr)
        return kRecordFormNoBuffer;
    if (find[0] == kFieldCodeMarker)
    {
        m_offsets.ReplaceAllFieldCodes(*this, CJXString(find), value);
        return kRecordFormDone;
    }
    if (IsAllASCII(find))
        return ReplaceAllNonUnicodeFieldCode(find, value);
    int position = 0;
    int result = Replace(find, value, &position);
    if (result != kRecordFormDone)
        return result;
    while ((result = Replace(find, value, &position)) == kRecordFormDone)
    {
    }
    return result == kRecordFormNotFound ? kRecordFormDone : result;
}

int CRecordForm::ReplaceAll(const char* find, int value)
{
    const CJXString text = CJXString::fromInt(value);
    return ReplaceAll(find, reinterpret_cast<const char*>(text.GetBufferPtr()));
}

int CRecordForm::ReplaceAll(const char* find, unsigned int value)
{
    const CJXString text = CJXString::fromUInt(value);
    return ReplaceAll(find, reinterpret_cast<const char*>(text.GetBufferPtr()));
}

int CRecordForm::ReplaceAllXtoE(const char* find, const char* value)
{
    CJXString escaped(value != nullptr ? value : "");
    escaped.XtoE();
    return ReplaceAll(find, reinterpret_cast<const char*>(escaped.GetBufferPtr()));
}

uint32_t CRecordForm::ReplaceManyOccurrences(const char* find, const char* value)
{
    if (find == nullptr || *find == 0 || m_buffer == nullptr)
        return 0;
    const uint32_t findLength = Strlen32(find);
    const std::string with(value != nullptr ? value : "");
    const uint32_t withLength = static_cast<uint32_t>(with.size());

    std::vector<uint32_t> hits;
    for (uint32_t i = 0; uint64_t(i) + findLength <= m_length;)
    {
        if (std::memcmp(m_buffer + i, find, findLength) == 0)
        {
            hits.push_back(i);
            i += findLength;
        }
        else
        {
            ++i;
        }
    }
    if (hits.empty())
        return 0;

    const uint64_t newLength = uint64_t(m_length) + uint64_t(hits.size()) * withLength
                               - uint64_t(hits.size()) * findLength;
    if (withLength > findLength)
    {
        const uint32_t capacity = GrownCapacity(newLength);
        if (capacity > m_capacity)
            Reallocate(capacity);
        // From the end towards the start, so that no byte is overwritten before it has moved.
        uint64_t source = m_length;
        uint64_t target = newLength;
        for (size_t h = hits.size(); h-- > 0;)
        {
            const uint64_t tailStart = uint64_t(hits[h]) + findLength;
            const uint64_t tail = source - tailStart;
            target -= tail;
            std::memmove(m_buffer + target, m_buffer + tailStart, static_cast<size_t>(tail));
            target -= withLength;
            std::memcpy(m_buffer + target, with.data(), withLength);
            source = hits[h];
        }
    }
    else
    {
        uint64_t source = 0;
        uint64_t target = 0;
        for (uint32_t hit : hits)
        {
            const uint64_t head = hit - source;
            std::memmove(m_buffer + target, m_buffer + source, static_cast<size_t>(head));
            target += head;
            std::memcpy(m_buffer + target, with.data(), withLength);
            target += withLength;
            source = uint64_t(hit) + findLength;
        }
        std::memmove(m_buffer + target, m_buffer + source, static_cast<size_t>(m_length - source));
    }
    m_length = static_cast<uint32_t>(newLength);
    m_end = m_buffer + m_length;
    m_offsets.BuildOffsetList(*this);
    return static_cast<uint32_t>(hits.size());
}
