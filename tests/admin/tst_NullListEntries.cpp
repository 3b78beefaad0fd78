// An empty entry in a list that writes a count and then its entries: the adders refuse a null, an
// empty entry that got in through the base list is skipped with the count patched, and whatever
// follows the list on the wire reads back intact.
#include "AdminRequestTestHelpers.h"
#include "CJXDropdownData.h"
#include "CJXReqBuffer.h"
#include "CJXRequestAdmin.h"
#include "WNDbProjects.h"
#include "WNServerObjects.h"
#include "WNUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace
{
CJXString S(const char* text) { return CJXString(text); }

std::string Text(const CJXString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength());
}

// What the adders refuse, put in through the list's base.
void InsertEmptyEntry(LArray& list)
{
    void* none = nullptr;
    list.InsertItemsAt(1, kLArrayLastIndex, &none, sizeof(none));
}

// The texts of a list's entries, joined by commas.
template <class List, class Fetch, class TextOf>
std::string Texts(const List& list, Fetch fetch, TextOf textOf)
{
    std::string joined;
    for (uint32_t position = 1; position <= list.GetCount(); ++position)
    {
        const auto* entry = (list.*fetch)(position);
        joined += (position > 1 ? "," : "") + (entry != nullptr ? Text(textOf(*entry)) : std::string("<none>"));
    }
    return joined;
}

// A new record whose one text the setter gives.
template <class Record>
Record* Made(const char* text, void (Record::*set)(const CJXString&))
{
    Record* record = new Record;
    (record->*set)(S(text));
    return record;
}

CJXServerUser* ServerUser(const char* name) { return Made(name, &CJXServerUser::SetUserName); }
CJXLogMessage* LogMessage(const char* text) { return Made(text, &CJXLogMessage::SetText); }
CJXDbProject* Project(const char* name) { return Made(name, &CJXDbProject::SetName); }
CJXDbRDBMSConnection* Connection(const char* name) { return Made(name, &CJXDbRDBMSConnection::SetDatabaseName); }

CJXDropdownData* Dropdown(const char* text)
{
    CJXDropdownData* dropdown = new CJXDropdownData;
    dropdown->AddEntry(7, S(text));
    return dropdown;
}

std::string DropdownTexts(const CJXDropdownDataList& list)
{
    return Texts(list, &CJXDropdownDataList::FetchDropdownDataAt, [](const CJXDropdownData& dropdown) {
        const CJXString* text = nullptr;
        return dropdown.GetEntryTextPtrAt(1, &text) ? *text : CJXString();
    });
}

// A dropdown choice whose text slot is empty, as a derived dropdown may leave it.
class DropdownWithEmptyText : public CJXDropdownData
{
public:
    void AddChoiceWithoutText(uint32_t value) { InsertChoice(kLArrayLastIndex, value, nullptr); }
};

struct NullListRow
{
    const char* name;
    // Builds the list with an empty entry between "a" and "b" (and offers its adder a null) and writes it.
    std::function<void(CJXReqBuffer&)> write;
    // Reads the list into a fresh one; gives its entries' texts.
    std::function<std::string(CJXReqBuffer&, bool&)> read;
    const char* texts;
};

void PrintTo(const NullListRow& row, std::ostream* out) { *out << row.name; }

// A list of records made from a text: "a", an empty entry and "b"; the adder is offered a null too.
template <class List, class Add, class Make, class Fetch, class TextOf>
NullListRow ListRow(const char* name, Add add, Make make, Fetch fetch, TextOf textOf)
{
    return NullListRow{name,
                       [=](CJXReqBuffer& buffer) {
                           List list;
                           add(list, make("a"));
                           add(list, nullptr);
                           EXPECT_EQ(1u, list.GetCount());
                           InsertEmptyEntry(list);
                           add(list, make("b"));
                           EXPECT_FALSE(list.WriteToReqBuffer(buffer));
                       },
                       [=](CJXReqBuffer& buffer, bool& ok) {
                           List list;
                           ok = list.ReadFromReqBuffer(buffer);
                           return Texts(list, fetch, textOf);
                       },
                       "a,b"};
}

const uint32_t kBehindValue = 0xC0FFEE01u;
const char* const kBehindText = "behind the list";

class NullListEntries : public testing::TestWithParam<NullListRow>
{
};
} // namespace

TEST_P(NullListEntries, SkippedOnWriteAndTheFieldsBehindReadIntact)
{
    const NullListRow& row = GetParam();
    for (const bool utf8 : {true, false})
    {
        SCOPED_TRACE(utf8 ? "UTF-8" : "local 8-bit");
        CJXReqBuffer buffer;
        buffer.SetUTF8Encoded(utf8);
        row.write(buffer);
        buffer += kBehindValue;
        buffer += S(kBehindText);
        buffer.SetCursor(CJXReqBuffer::kHeaderSize);

        bool ok = false;
        EXPECT_EQ(row.texts, row.read(buffer, ok));
        EXPECT_TRUE(ok);
        uint32_t value = 0;
        CJXString text;
        ASSERT_TRUE(buffer.GetDetail(&value));
        ASSERT_TRUE(buffer.GetDetail(text));
        EXPECT_EQ(kBehindValue, value);
        EXPECT_EQ(kBehindText, Text(text));
        EXPECT_EQ(0u, buffer.GetBytesLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(
    AdminLists, NullListEntries,
    testing::Values(
        ListRow<CJXServerUserList>(
            "ServerUsers", [](CJXServerUserList& list, CJXServerUser* user) { list.AddServerUserToList(user); },
            ServerUser, &CJXServerUserList::FetchServerUserAt,
            [](const CJXServerUser& user) { return user.GetUserName(); }),
        ListRow<CJXLogMessageList>(
            "LogMessages", [](CJXLogMessageList& list, CJXLogMessage* message) { list.AddLogMessageToList(message); },
            LogMessage, &CJXLogMessageList::FetchLogMessageAt,
            [](const CJXLogMessage& message) { return message.GetText(); }),
        ListRow<CJXDbProjectList>(
            "DatabaseProjects", [](CJXDbProjectList& list, CJXDbProject* project) { list.AddDbProjectToList(project); },
            Project, &CJXDbProjectList::ProtectedFetchDbProjectAt,
            [](const CJXDbProject& project) { return project.GetName(); }),
        ListRow<CJXDbRDBMSConnectionList>(
            "DatabaseConnections",
            [](CJXDbRDBMSConnectionList& list, CJXDbRDBMSConnection* connection) {
                list.AddDbRDBMSConnectionToList(connection);
            },
            Connection, &CJXDbRDBMSConnectionList::FetchDbRDBMSConnectionAt,
            [](const CJXDbRDBMSConnection& connection) { return connection.GetDatabaseName(); }),
        ListRow<CPhoneNumberList>(
            "PhoneNumbers", [](CPhoneNumberList& list, CPhoneNumber* number) { list.AddPhoneNumberToList(number); },
            [](const char* text) { return new CPhoneNumber(0, 1, S(text)); }, &CPhoneNumberList::FetchPhoneNumberAt,
            [](const CPhoneNumber& number) { return number.GetNumber(); }),
        ListRow<CEmailList>(
            "EmailAddresses", [](CEmailList& list, CEmail* email) { list.AddEmailToList(email); },
            [](const char* text) { return new CEmail(0, 1, S(text)); }, &CEmailList::FetchEmailAt,
            [](const CEmail& email) { return email.GetAddress(); }),
        NullListRow{"UsersPhonesAndAddresses",
                    [](CJXReqBuffer& buffer) {
                        CWNUser user;
                        user.AddPhoneNumber(new CPhoneNumber(0, 1, S("a")));
                        InsertEmptyEntry(*user.GetPhoneNumbers());
                        user.AddPhoneNumber(new CPhoneNumber(0, 1, S("b")));
                        user.AddEmail(new CEmail(0, 1, S("c")));
                        InsertEmptyEntry(*user.GetEmails());
                        user.SetText5(S("t5"));
                        user.WriteMembersToReqBuffer(buffer);
                    },
                    [](CJXReqBuffer& buffer, bool& ok) {
                        CWNUser user;
                        ok = user.ReadMembersFromReqBuffer(buffer);
                        return Texts(*user.GetPhoneNumbers(), &CPhoneNumberList::FetchPhoneNumberAt,
                                     [](const CPhoneNumber& number) { return number.GetNumber(); }) +
                               "," +
                               Texts(*user.GetEmails(), &CEmailList::FetchEmailAt,
                                     [](const CEmail& email) { return email.GetAddress(); }) +
                               "," + Text(user.GetText5());
                    },
                    "a,b,c,t5"},
        NullListRow{"DropdownChoiceWithoutText",
                    [](CJXReqBuffer& buffer) {
                        DropdownWithEmptyText dropdown;
                        dropdown.AddEntry(1, S("a"));
                        dropdown.AddChoiceWithoutText(2);
                        dropdown.AddEntry(3, S("b"));
                        EXPECT_TRUE(dropdown.WriteToReqBuffer(buffer));
                    },
                    [](CJXReqBuffer& buffer, bool& ok) {
                        CJXDropdownData dropdown;
                        ok = dropdown.ReadFromReqBuffer(buffer);
                        std::string texts;
                        for (uint32_t position = 1; position <= dropdown.GetCount(); ++position)
                        {
                            uint32_t value = 0;
                            CJXString text;
                            dropdown.GetEntryAt(position, &value, text);
                            texts += (position > 1 ? "," : "") + std::to_string(value) + Text(text);
                        }
                        return texts;
                    },
                    // The choice keeps its place and value; its text reads as the empty text.
                    "1a,2,3b"}),
    [](const testing::TestParamInfo<NullListRow>& info) { return std::string(info.param.name); });

// The dropdown lists of the project responses: a null dropdown is skipped and the fields behind stay.
TEST(NullListEntries, ProjectResponsesSkipAnEmptyDropdown)
{
    {
        CJXRequestAdminAddEditProjectResp response;
        response.m_dropdowns.AddDropdownDataToList(Dropdown("a"));
        InsertEmptyEntry(response.m_dropdowns);
        response.m_dropdowns.AddDropdownDataToList(Dropdown("b"));
        response.m_flag3 = false;
        response.m_value = 0x1234;
        response.m_text = S("after");
        bool ok = false;
        std::unique_ptr<CJXRequestAdminAddEditProjectResp> copy = AdminRequestTest::RoundTrip(response, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ("a,b", DropdownTexts(copy->m_dropdowns));
        EXPECT_FALSE(copy->m_flag3);
        EXPECT_EQ(0x1234, copy->m_value);
        EXPECT_EQ("after", Text(copy->m_text));
    }
    {
        CJXRequestAdminUpdateEditProjectResp response;
        InsertEmptyEntry(response.m_dropdowns);
        response.m_dropdowns.AddDropdownDataToList(Dropdown("b"));
        response.m_value = 0x4321;
        bool ok = false;
        std::unique_ptr<CJXRequestAdminUpdateEditProjectResp> copy = AdminRequestTest::RoundTrip(response, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ("b", DropdownTexts(copy->m_dropdowns));
        EXPECT_EQ(0x4321, copy->m_value);
    }
}

// A message carrying a list with an empty entry: the later fields of the message read back intact.
TEST(NullListEntries, MessagesKeepTheirLaterFields)
{
    {
        CJXRequestGetLogPageForExportAllResp response;
        response.m_logMessages.AddLogMessageToList(LogMessage("a"));
        InsertEmptyEntry(response.m_logMessages);
        response.m_value = 77;
        response.m_flag = true;
        bool ok = false;
        std::unique_ptr<CJXRequestGetLogPageForExportAllResp> copy = AdminRequestTest::RoundTrip(response, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(1u, copy->m_logMessages.GetCount());
        EXPECT_EQ(77u, copy->m_value);
        EXPECT_TRUE(copy->m_flag);
    }
    {
        CJXRequestAddEditDataBase request;
        InsertEmptyEntry(request.m_projects);
        request.m_projects.AddDbProjectToList(Project("p"));
        request.m_flag = true;
        bool ok = false;
        std::unique_ptr<CJXRequestAddEditDataBase> copy = AdminRequestTest::RoundTrip(request, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(1u, copy->m_projects.GetCount());
        EXPECT_TRUE(copy->m_flag);
    }
}
