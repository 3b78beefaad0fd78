#ifndef JXRECORDFORMS_H
#define JXRECORDFORMS_H

#include "CAdvDynamicArray.h"
#include "CJXString.h"

#include <cstdint>
#include <string>
#include <vector>

class CRecordForm;

// The sorted byte offsets of every field-code marker in a form's text, so that a field code is found by
// looking at the markers only.
class CCharOffsetCache
{
public:
    CCharOffsetCache();
    virtual ~CCharOffsetCache();

    CCharOffsetCache(const CCharOffsetCache&) = delete;
    CCharOffsetCache& operator=(const CCharOffsetCache&) = delete;

    char GetMarker() const { return m_marker; }
    uint32_t GetCount() const { return m_positions.GetCount(); }
    // -1 for an invalid position.
    int32_t GetOffsetAt(uint32_t position) const;

    void AddOffset(int32_t offset);
    void BuildOffsetList(const CRecordForm& form);
    bool IsAMatch(const CRecordForm& form, const CJXString& code, int32_t offset) const;
    // The first marker at or after from where the code matches; -1 when none.
    int32_t FindFieldCodeOffset(const CRecordForm& form, const CJXString& code, int32_t from) const;
    bool ReplaceFieldCode(CRecordForm& form, const CJXString& code, const char* value);
    // Each replacement searches behind the value inserted before, so a value holding the code is left alone.
    uint32_t ReplaceAllFieldCodes(CRecordForm& form, const CJXString& code, const char* value);
    // Called before the bytes change: removed bytes at offset give way to inserted.
    void UpdateOffsetListAfterReplacement(const CRecordForm& form, int32_t offset, int32_t removed,
                                          const char* inserted);

protected:
    void Protected_BuildOffsetList(const char* text, uint32_t length, CAdvDynamicArray& positions) const;
    bool Protected_ReplaceFieldCode(CRecordForm& form, const CJXString& code, const char* value, int32_t from,
                                    int32_t* foundAt);
    // The first list position whose offset is at or after the given one (count + 1 when none).
    uint32_t FirstPositionAtOrAfter(int32_t offset) const;
    // From the list position given on, the first marker where the code matches (position left there); -1 when none.
    int32_t NextFieldCodeOffset(const CRecordForm& form, const CJXString& code, uint32_t& position) const;
    // The offsets as one sorted block; null while there are none.
    const int32_t* Offsets() const;

    char m_marker;
    CAdvDynamicArray m_positions;
    mutable CJXString m_workCode;
    mutable CJXString m_workText;
};

// A growable template text whose field codes and other strings are replaced by values.
class CRecordForm
{
public:
    // Results of the replace operations.
    enum : int
    {
        kRecordFormDone = 0,
        kRecordFormNotFound = 2,
        kRecordFormNoBuffer = 3
    };
    static constexpr uint32_t kBlockSize = 512;
    static constexpr char kFieldCodeMarker = '%';

    CRecordForm();
    explicit CRecordForm(const char* text);
    virtual ~CRecordForm();

    CRecordForm(const CRecordForm&) = delete;
    CRecordForm& operator=(const CRecordForm&) = delete;

    // For a form without a buffer: a buffer of n + extra bytes holding the n bytes; false otherwise.
    bool IRecordForm(const char* text, unsigned int n, unsigned int extra);

    int Append(const char* text);
    int Append(char c);
    // NUL-terminated; null for a form without a buffer.
    const char* GetFormOutput();
    // The caller owns the text and releases it with free.
    const char* Detach();

    const char* FindNonUnicodeFieldCode(const char* text, int start, bool backwards) const;
    const char* FindString(const char* text, int start, bool backwards) const;
    int FindStringOffset(const char* text, int start, bool backwards) const;
    // False for an offset outside the text; the count is cut at the text's end.
    bool GetStringAtOffset(int offset, int count, CJXString& out) const;

    int ReplaceCharsAtOffset(int offset, int count, const char* text);
    int ReplaceNonUnicodeFieldCode(const char* code, const char* value, int* position);
    int ReplaceAllNonUnicodeFieldCode(const char* code, const char* value);
    int Replace(const char* find, const char* value, int* position);
    int Replace(const char* find, int value, int* position);
    int Replace(const char* find, unsigned int value, int* position);
    int ReplaceXtoE(const char* find, const char* value);
    int ReplaceAll(const char* find, const char* value);
    int ReplaceAll(const char* find, int value);
    int ReplaceAll(const char* find, unsigned int value);
    int ReplaceAllXtoE(const char* find, const char* value);
    // Byte-exact, non-overlapping; the buffer is rewritten once. Returns the number replaced.
    uint32_t ReplaceManyOccurrences(const char* find, const char* value);

    const char* GetBuffer() const { return m_buffer; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_capacity; }
    const CCharOffsetCache& GetOffsets() const { return m_offsets; }

private:
    static bool IsAllASCII(const char* text);
    // Capacity for a text of the given length: its low 9 bits cleared, plus one block.
    static uint32_t GrownCapacity(uint64_t length);
    void InitFromText(const char* text, uint32_t n, uint64_t size);
    void Reallocate(uint32_t capacity);
    // Grows when the new length reaches the capacity.
    void EnsureRoomFor(uint64_t newLength);
    int ReplaceFoundAt(uint32_t offset, uint32_t count, const char* value, int* position);
    // Replaces count bytes at each of the sorted, non-overlapping offsets by value in one rewrite.
    void ReplaceAtOffsets(const std::vector<uint32_t>& offsets, uint32_t count, const std::string& value);

    friend class CCharOffsetCache;

    char* m_buffer;
    uint32_t m_capacity;
    uint32_t m_length;
    char* m_end;
    CCharOffsetCache m_offsets;
};

#endif
