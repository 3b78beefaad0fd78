#ifndef WNSERVEROBJECTS_H
#define WNSERVEROBJECTS_H

#include "CItemWithDBRecordId.h"
#include "CJXString.h"
#include "LArray.h"
#include "USortedList.h"
#include "WNDateTimeValue.h"

#include <cstdint>

class CJXDropdownData;
class CJXReqBuffer;

// A user connected to the server.
class CJXServerUser : public CItemWithDBRecordId
{
public:
    CJXServerUser();
    ~CJXServerUser() override;

    const CJXString& GetUserName() const { return m_userName; }
    void SetUserName(const CJXString& name) { m_userName = name; }

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

private:
    CJXString m_userName;
};

// Owns its users.
class CJXServerUserList : public LList
{
public:
    CJXServerUserList();
    ~CJXServerUserList() override;

    CJXServerUserList(const CJXServerUserList&) = delete;
    CJXServerUserList& operator=(const CJXServerUserList&) = delete;

    // The list takes ownership; a null user is not listed.
    void AddServerUserToList(CJXServerUser* user);
    CJXServerUser* FetchServerUserAt(unsigned int position) const;
    void EmptyListAndDeleteContents();
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);
};

// One message of the server's log.
class CJXLogMessage : public CItemWithDBRecordId
{
public:
    CJXLogMessage();
    ~CJXLogMessage() override;

    const CWNDateTime& GetTime() const { return m_time; }
    void SetTime(const CWNDateTime& time) { m_time = time; }
    int16_t GetLevel() const { return m_level; }
    void SetLevel(int16_t level) { m_level = level; }
    const CJXString& GetText() const { return m_text; }
    void SetText(const CJXString& text) { m_text = text; }
    int32_t GetNumber() const { return m_number; }
    void SetNumber(int32_t number) { m_number = number; }
    const CJXString& GetSecondText() const { return m_secondText; }
    void SetSecondText(const CJXString& text) { m_secondText = text; }
    const CJXString& GetThirdText() const { return m_thirdText; }
    void SetThirdText(const CJXString& text) { m_thirdText = text; }

    bool WriteMembersToReqBuffer(CJXReqBuffer& buffer) const override;
    bool ReadMembersFromReqBuffer(CJXReqBuffer& buffer) override;

private:
    CWNDateTime m_time;
    int16_t m_level;
    CJXString m_text;
    int32_t m_number;
    CJXString m_secondText;
    CJXString m_thirdText;
};

class CJXLogMessageList : public USortedList
{
public:
    CJXLogMessageList();
    ~CJXLogMessageList() override;

    CJXLogMessageList(const CJXLogMessageList&) = delete;
    CJXLogMessageList& operator=(const CJXLogMessageList&) = delete;

    // A null message is not listed.
    void AddLogMessageToList(CJXLogMessage* message);
    CJXLogMessage* FetchLogMessageAt(unsigned int position) const;
    void EmptyListAndDeleteContents();
    bool WriteToReqBuffer(CJXReqBuffer& buffer) const;
    bool ReadFromReqBuffer(CJXReqBuffer& buffer);

    bool OwnsItems() const { return m_ownsItems; }

protected:
    bool m_ownsItems;
};

// A filtered and sorted view of another list's messages; it never owns them.
class CJXLogMessageFilteredList : public CJXLogMessageList
{
public:
    enum LogSortType : int32_t {
        kSortNone = 0,
        kSortTime = 1,
        kSortLevel = 2,
        kSortNumber = 3,
        kSortText = 4,
        kSortSecondText = 5,
        kSortThirdText = 6
    };

    enum LogFilterType : int32_t {
        kLevelAtMost = 0,
        kLevelAtLeast = 1,
        kLevelExactly = 2
    };

    CJXLogMessageFilteredList();
    ~CJXLogMessageFilteredList() override;

    void CopyListUsingLevelFilter(CJXLogMessageList* source, short level, LogFilterType filter);
    void SetSortOrder(LogSortType type, bool ascending);
    void ResortList();
    void ReverseOrder();
    CompareResult Compare(void* itemA, void* itemB) const override;

    LogSortType GetSortType() const { return m_sortType; }
    bool IsAscending() const { return m_ascending; }

    static void CreateDropdownDataForServerLogPages(const CWNDateTimeList& dates, CJXDropdownData& pages, bool local);

private:
    LogSortType m_sortType;
    bool m_ascending;
};

// What the server machine offers.
class CWNServerPerformanceSpecs
{
public:
    CWNServerPerformanceSpecs();
    virtual ~CWNServerPerformanceSpecs();

    int32_t Get64BitProcessor() const { return m_64BitProcessor; }
    uint32_t GetProcessorCount() const { return m_processorCount; }
    uint64_t GetTotalMemory() const { return m_totalMemory; }
    uint64_t GetFreeMemory() const { return m_freeMemory; }
    uint64_t GetFreeMemoryAndSwap() const { return m_freeMemoryAndSwap; }
    bool IsVirtualMachine() const { return m_virtualMachine; }
    const CJXString& GetProcessorText() const { return m_processorText; }

    // False when the processor has no such leaf; the outputs then stay as they were.
    static bool Getcpuid(uint32_t leaf, uint32_t& eax, uint32_t& ebx, uint32_t& ecx, uint32_t& edx);

protected:
    void InitServerPerformanceSpecs();
    bool SetCPUInfo();
    bool InitServerPerformanceSpecs_LinuxSpecific();

    int32_t m_64BitProcessor;
    uint32_t m_processorCount;
    uint64_t m_totalMemory;
    uint64_t m_freeMemory;
    uint64_t m_freeMemoryAndSwap;
    bool m_virtualMachine;
    CJXString m_processorText;
};

#endif
