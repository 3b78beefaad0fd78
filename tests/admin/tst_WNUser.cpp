#include "WNUser.h"

#include "AdminTestHelpers.h"
#include "CComputeDetailSizeReqBuffer.h"
#include "CJXReqBuffer.h"
#include "WNAccessLevels.h"

#include <gtest/gtest.h>

#include <memory>

using namespace AdminTest;

namespace
{
CJXString S(const char* text) { return CJXString(text); }

std::string Text(const CJXString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetBufferPtr()), text.GetLength());
}

CWNDateTime At(short year, short month, short day)
{
    return CWNDateTime(year, month, day, 12, 0, 0);
}

// A user with every carried field away from its default.
void Fill(CWNUser& user)
{
    user.SetDBRecordID(0x11);
    user.SetFirstName(S("Ann"));
    user.SetLastName(S("Lee"));
    user.SetLoginName(S("ann"));
    user.SetMultiLineText(S("line1\r\nline2"));
    user.SetCustomer(true);
    user.SetDateTime1(At(2020, 1, 2));
    user.SetCompany(S("Co"));
    user.SetText2(S("t2"));
    user.SetFoundInDirectory(false);
    user.SetGlobal(true);
    user.SetDirectoryAccessLevel(S("2,3"));
    user.SetDateTime2(At(2021, 3, 4));
    user.SetFlagG(true);
    user.SetDirectorySourceID(7);
    user.SetDirectoryID2(8);
    user.SetDirectoryValue3(-9);
    user.AddPhoneNumber(new CPhoneNumber(1, kPhoneNumTypeMobile, S("555")));
    user.AddEmail(new CEmail(2, kEMailTypeSecond, S("a@x")));
    CWNUserAttachedRecord* attached = new CWNUserAttachedRecord();
    attached->SetDBRecordID(3);
    attached->m_value1 = 4;
    attached->m_value2 = 5;
    attached->m_value3 = 6;
    user.GetAttachedRecords().AddItem(attached);
    user.AddOldUsername(S("annie"));
    user.SetLastModifiedDateTime(At(2022, 5, 6));
    user.SetFlagC(false);
    user.SetFlagE(true);
    user.SetMiddleName(S("B"));
    user.SetDivision(S("Div"));
    user.SetDepartment(S("Dep"));
    user.SetFlagF(false);
    user.SetFlagH(true);
    user.SetText4(S("never sent"));
    user.SetText5(S("t5"));
    user.SetDateTime3(At(2023, 7, 8));
}

// The full form of Fill's user, spelled out field by field.
void WriteExpectedFullForm(CJXReqBuffer& expected, bool limited)
{
    expected += 0x11u;
    expected += static_cast<unsigned char>(0);
    expected += static_cast<unsigned char>(0);
    expected += S("Ann");
    expected += S("Lee");
    expected += S("ann");
    expected += S("line1\r\nline2");
    expected += true;
    At(2020, 1, 2).WriteToReqBuffer(expected);
    expected += S("Co");
    expected += S("t2");
    expected += false;
    expected += true;
    expected += S("2,3");
    At(2021, 3, 4).WriteToReqBuffer(expected);
    expected += true;
    expected += 7u;
    expected += 8u;
    expected += -9;
    expected += 1;  // phone numbers
    expected += 0xFFFFFFFFu;
    expected += static_cast<unsigned char>(0);
    expected += static_cast<unsigned char>(0);
    expected += 1u;
    expected += 5u;
    expected += S("555");
    expected += 1;  // e-mail addresses
    expected += 0xFFFFFFFFu;
    expected += static_cast<unsigned char>(0);
    expected += static_cast<unsigned char>(0);
    expected += 2u;
    expected += 2u;
    expected += S("a@x");
    expected += 1u;  // attached records
    expected += 3u;
    expected += static_cast<unsigned char>(0);
    expected += static_cast<unsigned char>(0);
    expected += 4u;
    expected += static_cast<short>(5);
    expected += 6u;
    expected += 1u;  // former login names
    expected += S("annie");
    At(2022, 5, 6).WriteToReqBuffer(expected);
    expected += false;
    expected += true;
    expected += S("B");
    expected += S("Div");
    expected += S("Dep");
    expected += false;
    expected += 0;
    expected += true;
    if (limited)
        At(2023, 7, 8).WriteToReqBuffer(expected);
    expected += S("t5");
}

Bytes FullForm(const CWNUser& user)
{
    CJXReqBuffer buffer;
    user.WriteMembersToReqBuffer(buffer);
    return DetailBytes(buffer);
}
} // namespace

TEST(CWNUser, NewUserDefaults)
{
    CWNUser user;
    EXPECT_EQ(kEntityTypeFullUser, user.GetEntityType());
    EXPECT_EQ(0x6C737573u, user.GetEntityType());
    EXPECT_EQ(0u, user.GetFirstName().GetLength());
    EXPECT_EQ(0u, user.GetLastName().GetLength());
    EXPECT_TRUE(LSCannotLogonToLSAdmin(user.GetDirectoryAccessLevel()));
    EXPECT_TRUE(user.GetDateTime2().IsDateTimeSet());
    EXPECT_FALSE(user.GetDateTime1().IsDateTimeSet());
    EXPECT_EQ(0xFFFFFFFFu, user.GetDirectorySourceID());
    EXPECT_EQ(0xFFFFFFFFu, user.GetDirectoryID2());
    EXPECT_TRUE(user.IsFoundInDirectory());
    EXPECT_TRUE(user.IsActive());
    EXPECT_TRUE(user.GetFlagC());
    EXPECT_TRUE(user.GetFlagF());
    ASSERT_NE(nullptr, user.GetPhoneNumbers());
    ASSERT_NE(nullptr, user.GetEmails());
    CJXString message;
    EXPECT_FALSE(user.Validate(message, nullptr));
    EXPECT_EQ("Please enter a unique login name for this user.", Text(message));

    CComputeDetailSizeReqBuffer full;
    CComputeDetailSizeReqBuffer limited;
    user.WriteMembersToReqBuffer(full);
    user.WriteLimitedToReqBuffer(limited);
    EXPECT_EQ(full.GetDetailLength() + 9, limited.GetDetailLength());
    EXPECT_STREQ("System", CWNUser::kSystemUserName);
    EXPECT_STREQ("Unknown", CWNUser::kUnknownUserName);
}

TEST(CWNUser, ValidateTable)
{
    struct Row { const char* name; const char* first; const char* last; const char* login; bool valid; const char* message; };
    const Row rows[] = {
        {"complete", "Ann", "Lee", "ann", true, "untouched"},
        {"no last name", "Ann", "", "ann", false,
         "Please enter a unique name for this user to distinguish her or him from other users."},
        {"no first name", "", "Lee", "ann", false,
         "Please enter a unique name for this user to distinguish her or him from other users."},
        {"no login replaces the name message", "", "", "", false, "Please enter a unique login name for this user."},
        {"names but no login", "Ann", "Lee", "", false, "Please enter a unique login name for this user."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CWNUser user;
        user.SetFirstName(S(row.first));
        user.SetLastName(S(row.last));
        user.SetLoginName(S(row.login));
        CJXString message("untouched");
        EXPECT_EQ(row.valid, user.Validate(message, nullptr));
        EXPECT_EQ(row.message, Text(message));
    }
}

TEST(CUserBase, NameFormsTable)
{
    struct Row { const char* name; const char* first; const char* middle; const char* last; const char* firstLast; const char* lastFirst; };
    const Row rows[] = {
        {"all three", "Ann", "B", "Lee", "Ann B Lee", "Lee, Ann B"},
        {"no middle", "Ann", "", "Lee", "Ann Lee", "Lee, Ann"},
        {"first only", "Ann", "", "", "Ann", "Ann"},
        {"last only", "", "", "Lee", "Lee", "Lee"},
        {"nothing", "", "", "", "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CUserBase user;
        user.SetFirstName(S(row.first));
        user.SetMiddleName(S(row.middle));
        user.SetLastName(S(row.last));
        CJXString out("stale");
        user.GetFirstLastName(out);
        EXPECT_EQ(row.firstLast, Text(out));
        user.GetLastFirstName(out);
        EXPECT_EQ(row.lastFirst, Text(out));
        user.GetPreferredName(out, kUserDisplayFirstLast);
        EXPECT_EQ(row.firstLast, Text(out));
        user.GetPreferredName(out, static_cast<UserDisplayNameOrder>(5));
        EXPECT_EQ(row.lastFirst, Text(out));
    }
}

TEST(CUserBase, CompareUsersTable)
{
    CUserBase ann;
    ann.SetFirstName(S("ann"));
    ann.SetLastName(S("lee"));
    CUserBase annUpper;
    annUpper.SetFirstName(S("ANN"));
    annUpper.SetLastName(S("LEE"));
    CUserBase bob;
    bob.SetFirstName(S("Bob"));
    bob.SetLastName(S("Adams"));
    struct Row { const char* name; const CUserBase* a; const CUserBase* b; UserDisplayNameOrder order; int result; };
    const Row rows[] = {
        {"both absent", nullptr, nullptr, kUserDisplayFirstLast, 0},
        {"first absent", nullptr, &ann, kUserDisplayFirstLast, -1},
        {"second absent", &ann, nullptr, kUserDisplayFirstLast, 1},
        {"differ only in case", &ann, &annUpper, kUserDisplayFirstLast, 0},
        {"first-last order", &ann, &bob, kUserDisplayFirstLast, -1},
        {"last-first order", &ann, &bob, kUserDisplayLastFirst, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int result = CUserBase::CompareUsers(row.a, row.b, row.order);
        EXPECT_EQ(row.result, result < 0 ? -1 : (result > 0 ? 1 : 0));
    }
}

TEST(CUserBase, StatusAndSecurityType)
{
    CUserBase user;
    EXPECT_EQ(kEntityTypeUserBase, user.GetEntityTypeForSecurity());
    user.SetCustomer(true);
    EXPECT_EQ(0x63757374u, user.GetEntityTypeForSecurity());
    EXPECT_EQ(kEntityTypeUserBase, user.GetEntityType());

    struct Row { const char* name; bool global, found, active; bool ga, gi, la, li; };
    const Row rows[] = {
        {"global active", true, true, true, true, false, false, false},
        {"global not found", true, false, true, false, true, false, false},
        {"global inactive", true, true, false, false, true, false, false},
        {"local active", false, true, true, false, false, true, false},
        {"local inactive", false, true, false, false, false, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CUserBase u;
        u.SetGlobal(row.global);
        u.SetFoundInDirectory(row.found);
        u.SetActive(row.active);
        EXPECT_EQ(row.ga, u.IsUserGlobalAndActive());
        EXPECT_EQ(row.gi, u.IsUserGlobalAndInactive());
        EXPECT_EQ(row.la, u.IsUserLocalAndActive());
        EXPECT_EQ(row.li, u.IsUserLocalAndInactive());
        EXPECT_EQ(row.ga || row.la, u.IsUserGlobalAndActiveOrLocalAndActive());
        EXPECT_EQ(!(row.ga || row.la), u.IsUserGlobalAndInactiveOrLocalAndInactive());
    }
}

TEST(CUserBase, SettersTidyOneLineTexts)
{
    CUserBase user;
    user.SetCompany(S("  Big\r\nCo  "));
    user.SetDivision(S("\tDiv\n"));
    user.SetDepartment(S("Dep"));
    user.SetLookupEmail(S(" a@x\n"));
    user.SetLookupPhoneNumber(S("\r\n555 "));
    EXPECT_EQ(std::string::npos, Text(user.GetCompany()).find('\n'));
    EXPECT_EQ('B', Text(user.GetCompany()).front());
    EXPECT_EQ('o', Text(user.GetCompany()).back());
    EXPECT_EQ("Div", Text(user.GetDivision()));
    EXPECT_EQ("a@x", Text(user.GetBaseData().m_lookupEmail));
    EXPECT_EQ("555", Text(user.GetBaseData().m_lookupPhoneNumber));
}

TEST(CUserBase, GoldenWireFormAndRoundTrip)
{
    CUserBase user;
    user.SetDBRecordID(5);
    user.GetBaseData().m_groups.AddGroupID(3);
    user.GetBaseData().m_flagA = true;
    user.GetBaseData().m_canReceiveEmail = true;
    user.SetLookupEmail(S("e"));
    user.SetLookupPhoneNumber(S("p"));
    user.SetFirstName(S("F"));
    user.SetLastName(S("L"));
    user.SetLoginName(S("l"));
    user.SetCustomer(true);
    user.SetCompany(S("C"));
    user.SetFoundInDirectory(false);
    user.SetGlobal(true);
    user.SetActive(false);
    user.SetFlagC(true);
    user.SetFlagE(true);
    user.SetMiddleName(S("M"));
    user.SetDivision(S("V"));
    user.SetDepartment(S("D"));
    user.SetFlagF(false);

    CJXReqBuffer buffer;
    EXPECT_TRUE(user.WriteMembersToReqBuffer(buffer));
    Bytes expected = {5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 1};
    for (const char* text : {"e", "p", "F", "L", "l"})
        AppendText(expected, text);
    expected.push_back(1);
    AppendText(expected, "C");
    expected.insert(expected.end(), {0, 1, 0, 1, 1});  // found, global, active, flag C, flag E
    for (const char* text : {"M", "V", "D"})
        AppendText(expected, text);
    expected.push_back(0);
    AppendU32(expected, 0);
    EXPECT_EQ(expected, DetailBytes(buffer));

    std::unique_ptr<CUserBase> clone(user.Clone());
    CJXReqBuffer cloned;
    clone->WriteMembersToReqBuffer(cloned);
    EXPECT_EQ(expected, DetailBytes(cloned));
    EXPECT_FALSE(clone->IsActive());
    EXPECT_TRUE(clone->GetBaseData().m_groups.ContainsGroupID(3));
}

TEST(CUserBase, CreateUserBaseFromFullUser)
{
    CWNUser full;
    Fill(full);
    full.SetActive(false);
    std::unique_ptr<CUserBase> compact(full.CreateUserBase());
    EXPECT_EQ(kEntityTypeUserBase, compact->GetEntityType());
    EXPECT_EQ("ann", Text(compact->GetLoginName()));
    EXPECT_EQ("Div", Text(compact->GetDivision()));
    EXPECT_FALSE(compact->IsActive());
    EXPECT_FALSE(compact->GetFlagF());
}

TEST(CWNUser, GoldenFullAndLimitedForms)
{
    CWNUser user;
    Fill(user);
    for (bool limited : {false, true})
    {
        SCOPED_TRACE(limited ? "limited" : "full");
        CJXReqBuffer expected;
        WriteExpectedFullForm(expected, limited);
        CJXReqBuffer written;
        EXPECT_TRUE(limited ? user.WriteLimitedToReqBuffer(written) : user.WriteMembersToReqBuffer(written));
        EXPECT_EQ(DetailBytes(expected), DetailBytes(written));

        written.SetCursor(CJXReqBuffer::kHeaderSize);
        CWNUser read;
        read.AddPhoneNumber(new CPhoneNumber());
        read.AddOldUsername(S("stale"));
        EXPECT_TRUE(limited ? read.ReadLimitedFromReqBuffer(written) : read.ReadMembersFromReqBuffer(written));
        EXPECT_EQ(0u, written.GetBytesLeft());
        EXPECT_EQ(FullForm(user), FullForm(read));
        EXPECT_EQ(1u, read.GetPhoneNumbers()->GetCount());
        EXPECT_EQ(1u, read.GetOldUsernames().GetCount());
        EXPECT_EQ(limited, read.GetDateTime3().IsDateTimeSet());
        EXPECT_EQ(0u, read.GetText4().GetLength());
    }
}

TEST(CWNUser, NormalisedLineEnds)
{
    CWNUser user;
    user.SetMultiLineText(S("a\r\nb"));
    user.SetNormaliseLineEnds(true);
    CJXReqBuffer buffer;
    user.WriteMembersToReqBuffer(buffer);
    buffer.SetCursor(CJXReqBuffer::kHeaderSize);
    CWNUser read;
    read.ReadMembersFromReqBuffer(buffer);
    EXPECT_EQ("a\nb", Text(read.GetMultiLineText()));
}

TEST(CWNUser, CopiesKeepDateTime3AndOwnTheirLists)
{
    CWNUser user;
    Fill(user);
    CWNUser target;
    target.AddEmail(new CEmail(9, 1, S("old@x")));
    target.CopyFrom(user);
    EXPECT_EQ(FullForm(user), FullForm(target));
    EXPECT_TRUE(target.GetDateTime3() == user.GetDateTime3());
    EXPECT_EQ(1u, target.GetEmails()->GetCount());
    EXPECT_NE(user.GetEmails()->FetchEmailAt(1), target.GetEmails()->FetchEmailAt(1));

    CWNUser copied(user);
    EXPECT_EQ(FullForm(user), FullForm(copied));
    std::unique_ptr<CWNUser> clone(user.Clone());
    EXPECT_EQ(FullForm(user), FullForm(*clone));
    std::unique_ptr<CItemToTrack> asItem(user.CloneItemToTrack());
    ASSERT_NE(nullptr, dynamic_cast<CWNUser*>(asItem.get()));

    CWNUser assigned;
    assigned = user;
    EXPECT_TRUE(assigned.CompareGlobalUsers(&user));
    assigned.SetText2(S("changed"));
    EXPECT_FALSE(assigned.CompareGlobalUsers(&user));
    EXPECT_FALSE(assigned.CompareGlobalUsers(nullptr));
}

TEST(CWNUser, SetUserNotFoundInDirectory)
{
    CWNUser user;
    Fill(user);
    user.SetGlobal(false);
    user.SetFoundInDirectory(true);
    user.SetUserNotFoundInDirectory();
    EXPECT_EQ("ann", Text(user.GetLoginName()));
    EXPECT_EQ("Not found", Text(user.GetFirstName()));
    EXPECT_EQ(0u, user.GetLastName().GetLength());
    EXPECT_EQ(0u, user.GetPhoneNumbers()->GetCount());
    EXPECT_TRUE(user.IsGlobal());
    EXPECT_FALSE(user.IsFoundInDirectory());
    EXPECT_FALSE(user.IsUserGlobalAndActive());
    EXPECT_FALSE(user.IsUserLocalAndActive());
    EXPECT_FALSE(user.IsUserLocalAndInactive());
}

TEST(CWNUser, IsLDAPUserTable)
{
    struct Row { const char* name; uint32_t source; bool deleted; bool ldap; };
    const Row rows[] = {
        {"source 0", 0, false, false},
        {"unset source", 0xFFFFFFFF, false, false},
        {"negative as signed", 0x80000000, false, false},
        {"source 1", 1, false, true},
        {"deleted", 1, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CWNUser user;
        user.SetDirectorySourceID(row.source);
        user.SetDeleted(row.deleted);
        EXPECT_EQ(row.ldap, CWNUser::isLDAPUser(user));
    }
}

TEST(CWNUser, CompareToDirectoryUser)
{
    CWNUser user;
    Fill(user);
    CWNUser directory(user);
    directory.SetFlagG(false);
    directory.SetDirectorySourceID(99);
    EXPECT_TRUE(user.CompareToDirectoryUser(directory));
    directory.SetDepartment(S("dep"));
    EXPECT_FALSE(user.CompareToDirectoryUser(directory));

    CWNUser second(user);
    second.AddPhoneNumber(new CPhoneNumber(0, kPhoneNumTypeWork, S("")));
    EXPECT_TRUE(user.CompareToDirectoryUser(second));
    second.RemovePhoneNumber(0xFFFFFFFFu);
    second.AddPhoneNumber(new CPhoneNumber(0, kPhoneNumTypeWork, S("1")));
    EXPECT_FALSE(user.CompareToDirectoryUser(second));
}

namespace
{
// Five entries: two unsaved (the unset id), two saved with the same id 40 and one saved with id 41.
// Their texts are "1" to "5"; what is left is told by those texts in list order.
struct RemovalRow
{
    const char* name;
    // The entry to remove by pointer (1-based among the five), 0 for none: removal by id instead.
    int byPointer;
    uint32_t byId;
    const char* left;
};

const RemovalRow kRemovalRows[] = {
    {"first unsaved by pointer", 1, 0, "2345"},
    {"second unsaved by pointer", 3, 0, "1245"},
    {"saved by pointer beside one with the same id", 2, 0, "1345"},
    {"last saved by pointer", 5, 0, "1234"},
    {"saved with its own id by pointer", 4, 0, "1235"},
    {"unset id removes every unsaved entry", 0, 0xFFFFFFFFu, "245"},
    {"saved id removes both with it", 0, 40, "134"},
    {"absent id", 0, 42, "12345"},
};

const uint32_t kRemovalIds[] = {0xFFFFFFFFu, 40, 0xFFFFFFFFu, 41, 40};

template <class Record, class List, class Fetch, class TextOf>
std::string LeftTexts(const List* list, Fetch fetch, TextOf textOf)
{
    std::string left;
    for (uint32_t position = 1; list != nullptr && position <= list->GetCount(); ++position)
        left += Text(textOf(*(list->*fetch)(position)));
    return left;
}

// Runs the removal table over one kind of record of a user.
template <class Record, class Add, class RemoveId, class RemovePointer, class Left>
void ExpectRemovalTable(Add add, RemoveId removeId, RemovePointer removePointer, Left left)
{
    for (const RemovalRow& row : kRemovalRows)
    {
        SCOPED_TRACE(row.name);
        CWNUser user;
        Record* entries[5];
        for (int i = 0; i < 5; ++i)
        {
            entries[i] = new Record(0, 1, CJXString(std::to_string(i + 1).c_str()));
            entries[i]->SetDBRecordID(kRemovalIds[i]);
            add(user, entries[i]);
        }
        if (row.byPointer != 0)
            removePointer(user, entries[row.byPointer - 1]);
        else
            removeId(user, row.byId);
        EXPECT_EQ(row.left, left(user));
    }

    // Neither an entry the user does not list (one of the same unset id) nor a null removes anything.
    // The outside entry lives on the stack: destroying it would fail in the sanitizer build.
    CWNUser user;
    add(user, new Record(0, 1, S("1")));
    Record outside(0, 1, S("9"));
    removePointer(user, &outside);
    removePointer(user, nullptr);
    EXPECT_EQ("1", left(user));
}
} // namespace

TEST(CWNUser, PhoneRemovalTable)
{
    ExpectRemovalTable<CPhoneNumber>(
        [](CWNUser& user, CPhoneNumber* number) { user.AddPhoneNumber(number); },
        [](CWNUser& user, uint32_t id) { user.RemovePhoneNumber(id); },
        [](CWNUser& user, CPhoneNumber* number) { user.RemovePhoneNumber(number); },
        [](const CWNUser& user) {
            return LeftTexts<CPhoneNumber>(user.GetPhoneNumbers(), &CPhoneNumberList::FetchPhoneNumberAt,
                                           [](const CPhoneNumber& number) { return number.GetNumber(); });
        });
}

TEST(CWNUser, EmailRemovalTable)
{
    ExpectRemovalTable<CEmail>(
        [](CWNUser& user, CEmail* email) { user.AddEmail(email); },
        [](CWNUser& user, uint32_t id) { user.RemoveEmail(id); },
        [](CWNUser& user, CEmail* email) { user.RemoveEmail(email); },
        [](const CWNUser& user) {
            return LeftTexts<CEmail>(user.GetEmails(), &CEmailList::FetchEmailAt,
                                     [](const CEmail& email) { return email.GetAddress(); });
        });
}

TEST(CWNUser, EmailUpdateAndNullAdds)
{
    CWNUser user;
    user.AddPhoneNumber(nullptr);
    user.AddEmail(nullptr);
    EXPECT_TRUE(user.GetPhoneNumbers() == nullptr || user.GetPhoneNumbers()->GetCount() == 0);
    user.AddEmail(new CEmail(0, 1, S("a@x")));
    user.AddEmail(new CEmail(0, 1, S("b@x")));
    CJXString address("c@x");
    user.UpdateEmail(address, 7);
    CEmail* first = user.GetEmails()->FetchEmailAt(1);
    EXPECT_EQ("c@x", Text(first->GetAddress()));
    EXPECT_EQ(1u, first->GetEmailType());
    EXPECT_TRUE(first->GetNeedsSave());
    user.RemoveEmail(0xFFFFFFFFu);
    EXPECT_EQ(0u, user.GetEmails()->GetCount());
    EXPECT_FALSE(user.GetEmails()->UpdateFirstEmail(address, 1));
}

TEST(CWNUser, FormerLoginNames)
{
    CWNUser user;
    user.AddOldUsername(S("amy"));
    user.AddOldUsername(S("AMY"));
    user.AddOldUsername(S("zoe"));
    EXPECT_EQ(2u, user.GetOldUsernames().GetCount());
    EXPECT_TRUE(user.DoesOldUsernameExist(S("Zoe")));
    user.RemoveOldUsername(S("ZOE"), false);
    EXPECT_EQ(2u, user.GetOldUsernames().GetCount());
    user.RemoveOldUsername(S("ZOE"), true);
    EXPECT_EQ(1u, user.GetOldUsernames().GetCount());
    CJXStringList names;
    names.AddStringToList("x");
    names.AddStringToList("y");
    user.SetOldUsernames(names);
    EXPECT_EQ(2u, user.GetOldUsernames().GetCount());
    EXPECT_EQ("x", Text(*user.GetOldUsernames().GetStringAt(1)));
}

TEST(CPhoneNumber, ComparisonsAndTypes)
{
    CPhoneNumber empty(0, 1, S(""));
    CPhoneNumber work(0, 1, S("555"));
    CPhoneNumber fax(0, 2, S("555"));
    CPhoneNumber workAgain(9, 1, S("555"));
    struct Row { const char* name; const CPhoneNumber* a; const CPhoneNumber* b; bool equal; };
    const Row rows[] = {
        {"none and empty text", nullptr, &empty, true},
        {"empty text and none", &empty, nullptr, true},
        {"none and a number", nullptr, &work, false},
        {"both none", nullptr, nullptr, true},
        {"same type and text", &work, &workAgain, true},
        {"different types", &work, &fax, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.equal, CPhoneNumber::ComparePhoneNumbers(row.a, row.b));
    }
    const char* names[] = {"Other", "Work", "Fax", "Home", "Pager", "Mobile", "Other"};
    for (uint32_t type = 0; type <= 6; ++type)
    {
        SCOPED_TRACE(type);
        EXPECT_STREQ(names[type], CPhoneNumber(0, type, S("")).GetPhoneNumberTypeString());
    }
    CPhoneNumber copy(work);
    EXPECT_TRUE(CPhoneNumber::ComparePhoneNumbers(&copy, &work));
    std::unique_ptr<CPhoneNumber> clone(fax.Clone());
    EXPECT_EQ(2u, clone->GetPhoneType());
}

TEST(CEmail, TypesAndComparisons)
{
    struct Row { unsigned int in; unsigned int stored; };
    const Row rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {0xFFFFFFFF, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.in);
        CEmail email;
        email.SetEmailType(row.in);
        EXPECT_EQ(row.stored, email.GetEmailType());
    }
    CEmail a(0, 1, S("a@x"));
    CEmail b(0, 2, S("a@x"));
    EXPECT_FALSE(CEmail::CompareEmails(&a, &b));
    EXPECT_TRUE(CEmail::CompareEmails(nullptr, nullptr));
    EXPECT_FALSE(CEmail::CompareEmails(&a, nullptr));
}

TEST(CEmailList, CommonAddressesTable)
{
    auto make = [](std::initializer_list<const char*> addresses) {
        auto list = std::make_unique<CEmailList>();
        for (const char* address : addresses)
            list->AddEmailToList(new CEmail(0, 1, CJXString(address)));
        return list;
    };
    struct Row { const char* name; std::initializer_list<const char*> a; std::initializer_list<const char*> b; bool common; };
    const Row rows[] = {
        {"both empty", {}, {}, true},
        {"only this empty", {}, {"a"}, false},
        {"only other empty", {"a"}, {}, false},
        {"one shared", {"a", "b"}, {"c", "b"}, true},
        {"case differs", {"a"}, {"A"}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto a = make(row.a);
        auto b = make(row.b);
        EXPECT_EQ(row.common, a->HasAnyEmailAddressesInCommon(b.get()));
    }
    auto list = make({"a", "b"});
    CEmailList copy;
    copy.CopyFrom(*list);
    copy.CopyFrom(*list);
    EXPECT_EQ(4u, copy.GetCount());
    CJXString b("b");
    EXPECT_NE(nullptr, copy.FindEmailAddress(kEMailTypeFirst, b));
    EXPECT_EQ(nullptr, copy.FindEmailAddress(kEMailTypeSecond, b));
}

TEST(CPhoneNumberList, HostileCountsTable)
{
    Bytes oneNumber;
    AppendU32(oneNumber, 1);
    oneNumber.insert(oneNumber.end(), {0, 0});
    AppendU32(oneNumber, 2);
    AppendU32(oneNumber, 3);
    AppendText(oneNumber, "9");
    auto withCount = [&](uint32_t count, const Bytes& records) {
        Bytes bytes;
        AppendU32(bytes, count);
        bytes.insert(bytes.end(), records.begin(), records.end());
        return bytes;
    };
    Bytes hugeText = withCount(1, Bytes{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    struct Row { const char* name; Bytes bytes; bool result; uint32_t count; };
    const Row rows[] = {
        {"one number", withCount(1, oneNumber), true, 1},
        {"zero count", withCount(0, {}), true, 0},
        {"negative count", withCount(0xFFFFFFFF, oneNumber), true, 0},
        {"huge count", withCount(0x7FFFFFFF, oneNumber), false, 1},
        {"huge text length", hugeText, false, 0},
        {"no count", Bytes{1, 0}, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CJXReqBuffer buffer;
        LoadDetails(buffer, row.bytes);
        CPhoneNumberList list;
        EXPECT_EQ(row.result, list.ReadFromReqBuffer(buffer));
        EXPECT_EQ(row.count, list.GetCount());
    }
}

TEST(CPhoneNumberList, EmptyEntryFailsTheWrite)
{
    CPhoneNumberList list;
    list.AddPhoneNumberToList(new CPhoneNumber(0, 1, S("1")));
    CPhoneNumber* none = nullptr;
    list.InsertItemsAt(1, kLArrayLastIndex, &none, sizeof(none));
    CJXReqBuffer buffer;
    EXPECT_FALSE(list.WriteToReqBuffer(buffer));
}

TEST(CWNUser, EveryCutOfTheFullFormFailsCleanly)
{
    CWNUser user;
    Fill(user);
    const Bytes whole = FullForm(user);
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        CJXReqBuffer buffer;
        LoadDetails(buffer, Bytes(whole.begin(), whole.begin() + long(length)));
        CWNUser read;
        EXPECT_FALSE(read.ReadMembersFromReqBuffer(buffer));
    }
}
