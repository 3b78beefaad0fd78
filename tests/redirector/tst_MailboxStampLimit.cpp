// Another program of the user may leave the last stamp the format can hold. Whatever the mailbox writes
// after seeing it keeps the 17-character stamp, so readers still split stamp and payload in the right place.
#include "JXQtSharedMem.h"

#include <QSharedMemory>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace
{
// The last millisecond of year 9999 in the stamp format: December 31st, 23:59:59.999.
const char kLastStamp[] = "12319999235959999";
const QString kLink = QStringLiteral("jxstudio://h:1//p/home");

struct StampLimitCase
{
    const char* name;
    std::function<bool(CJXQtSharedMem&)> write;
    std::string expectedText;
};

void PrintTo(const StampLimitCase& row, std::ostream* out)
{
    *out << row.name;
}

class MailboxStampLimit : public ::testing::TestWithParam<StampLimitCase>
{
protected:
    void SetUp() override
    {
        m_key = QStringLiteral("jxtest_stamplimit_%1").arg(getpid());
        m_mailbox.SetKey(m_key);
        ASSERT_TRUE(m_mailbox.CreateIfNeeded(4096)) << m_mailbox.GetLastError().toStdString();
        m_other.setKey(m_key);
        ASSERT_TRUE(m_other.attach());
    }
    void TearDown() override
    {
        m_other.detach();
        m_mailbox.Close();
    }
    void Put(const char* text)
    {
        ASSERT_TRUE(m_other.lock());
        std::memcpy(m_other.data(), text, std::strlen(text) + 1);
        m_other.unlock();
    }
    std::string Text()
    {
        m_other.lock();
        const std::string text(static_cast<const char*>(m_other.constData()));
        m_other.unlock();
        return text;
    }

    QString m_key;
    CJXQtSharedMem m_mailbox;
    QSharedMemory m_other;
};

TEST_P(MailboxStampLimit, StampAfterTheLastOneTheFormatHoldsKeepsSeventeenCharacters)
{
    Put(kLastStamp);
    QString payload;
    bool changed = false;
    ASSERT_TRUE(m_mailbox.ReadMemIfChanged(payload, changed)) << m_mailbox.GetLastError().toStdString();
    ASSERT_TRUE(changed);

    ASSERT_TRUE(GetParam().write(m_mailbox)) << m_mailbox.GetLastError().toStdString();
    EXPECT_EQ(Text(), GetParam().expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, MailboxStampLimit,
    ::testing::Values(
        StampLimitCase{"Withdrawal",
                       [](CJXQtSharedMem& mailbox) {
                           bool changed = true;
                           return mailbox.WriteMemIfNotChanged(changed, nullptr) && !changed;
                       },
                       std::string(kLastStamp)},
        StampLimitCase{"Link",
                       [](CJXQtSharedMem& mailbox) { return mailbox.WriteMem(kLink); },
                       std::string(kLastStamp) + kLink.toStdString()}),
    [](const ::testing::TestParamInfo<StampLimitCase>& info) { return std::string(info.param.name); });
} // namespace
