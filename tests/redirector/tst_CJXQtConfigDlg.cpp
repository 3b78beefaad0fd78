// The link-preference dialog in process, answered by the box driver, and the program's roads into it.
// Every test has its own HOME, so the settings file starts as the test wants it.
#include "CJXQtConfigDlg.h"

#include "CJXRUserPrefs.h"
#include "CJXURLRedirectorApp.h"
#include "JXBoxDriver.h"
#include "JXTestCommandLine.h"
#include "JXTestApp.h"
#include "JXTestStrings.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSharedMemory>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{
// These texts are compared character for character with what the boxes show, so a change of
// wording in the dialog has to be made here as well.
const char kChooseBrowser[] = "Choose to a valid Web browser to use to handle the http:// link.";
const char kChooseClient[] =
    "Choose a valid Corvanta Client executable to launch if there is no open client to handle the link.";
const char kChangesQuestion[] = "Changes have been made.\nDo you want to save the changes?";
// The directory comes from the build as a string literal and is joined to the name at compile
// time. The road tests give this program as the client path and read back the arguments it was
// started with.
const char kClientStandin[] = JX_STANDIN_DIR "/standin_nativeclient";

// The search goes through all levels below the dialog and also matches base classes, so
// QAbstractButton finds radio and push buttons alike. A missing child is recorded as a failure
// under its name, and null is still returned.
template <class T>
T* Child(QWidget* dialog, const char* name)
{
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Standard buttons are asked for by role, which works whatever their text or object name is. The
// result is null when the box has no such button.
QPushButton* ButtonOf(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = Child<QDialogButtonBox>(dialog, "buttonBox");
    return box ? box->button(which) : nullptr;
}

// Runs after the driver's answer returns, so that a box opened by it is polled like any other.
void Later(std::function<void()> action)
{
    // A zero timer fires once control is back in an event loop, and the nested loop inside exec()
    // counts too. A click made directly in an answer could open a box that blocks until it is
    // answered, while the driver is still busy with the answer before it.
    QTimer::singleShot(0, std::move(action));
}

void PressKey(QWidget* dialog, int key)
{
    Later([dialog, key] {
        // The focus is looked up when the key is sent, not when it is scheduled, because the
        // answer may still move it. A key that the focused field does not use travels up to its
        // parents, which is how Escape reaches the dialog.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    });
}

// Types a full path into the chooser's name field and accepts, as a user would; the start file that
// the chooser selected itself would otherwise win over the typed name.
void TypeIntoChooser(QFileDialog* chooser, const QString& path)
{
    for (QAbstractItemView* view : chooser->findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    // fileNameEdit is the object name inside Qt's own chooser, so this works with the widget
    // version and not with a native platform chooser.
    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    // done() is protected in QFileDialog but public in QDialog, hence the cast. Calling it
    // directly ends the chooser without going through its accept() step.
    static_cast<QDialog*>(chooser)->done(QDialog::Accepted);
}

// Ends the dialog without its own reject handling.
void Dismiss(QWidget* dialog)
{
    // The qualified name switches off virtual dispatch. The dialog's own reject() would ask about
    // unsaved changes again and need one more answer, whereas this one ends exec() with 0 at once.
    static_cast<QDialog*>(dialog)->QDialog::reject();
}

class ConfigDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JXTest::EnsureGuiApplication();
        // Without a valid temporary directory the path would be empty, and HOME must not be set to
        // that. A fatal failure here also skips the test body.
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        // Empty files are enough for a valid choice: the dialog takes these paths on OK, while it
        // refuses /no/such/browser.
        m_client = MakeFile(QStringLiteral("client"));
        m_browser = MakeFile(QStringLiteral("browser"));
    }
    void TearDown() override
    {
        // Dialogs made inside a test body are destroyed before this runs, so a window still
        // visible here was opened by the dialog or the program and never closed.
        EXPECT_TRUE(JXTest::VisibleTopLevelWidgets().isEmpty()) << "a window was left open";
        qputenv("HOME", m_oldHome);
    }

    QString MakeFile(const QString& name)
    {
        const QString path = m_home.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QString SettingsPath() const { return m_home.path() + QStringLiteral("/.wendmar/jxurlredirector.conf"); }
    // The folder is made first because a fresh HOME does not have it. Truncate replaces the whole
    // file, so no line of an earlier row survives. The assertion leaves only this helper, not the
    // calling test.
    void SetSettings(const QString& text)
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/.wendmar"));
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QByteArray Settings() const
    {
        QFile file(SettingsPath());
        // The marker keeps a missing file apart from an empty one in failure messages. It does not
        // contain openpref, so the checks that nothing was stored also hold when no file was
        // written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
    // A valid native choice with the client and a time-out of 2 s.
    void StoreNativeChoice(int timeout = 2000)
    {
        SetSettings(QStringLiteral("openpref:1\nclientloc:%1\ndefaultclienttimeout:%2\nbrowserloc:\n").arg(m_client).arg(timeout));
    }
    // A fresh object reads the preferences anew, so the tests compare what was really stored and
    // not what the dialog still holds in memory.
    static CJXRUserPrefs Stored()
    {
        CJXRUserPrefs prefs;
        prefs.InitFromReg();
        return prefs;
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QString m_client;
    QString m_browser;
};

// fromStdString reads the bytes as UTF-8, so paths outside ASCII compare correctly with the
// QString values of the tests.
QString Str(const CJXString& text)
{
    return QString::fromStdString(JXTest::Bytes(text));
}
}

TEST_F(ConfigDlgTest, FormIsLaidOutAsDesigned)
{
    // The second argument says whether the choice between client and browser may be changed; with
    // false both radio buttons are disabled.
    CJXQtConfigDlg dialog(nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CJXQtConfigDlg_ui"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvanta URL Redirector"));
    EXPECT_EQ(dialog.size(), QSize(423, 290));
    EXPECT_EQ(QString::fromLatin1(dialog.metaObject()->className()), QStringLiteral("CJXQtConfigDlg"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    struct Text
    {
        const char* object;
        const char* text;
    };
    const Text labels[] = {
        {"label", "Additional information is required. Configure a preference below and click OK."},
        {"m_pClientPathLbl", "&Path:"},
        {"m_pWebPathLbl", "P&ath:"},
        {"m_plblTimeout", "&Default client timeout:"},
        {"m_lblSeconds", "seconds"},
    };
    for (const Text& row : labels) {
        SCOPED_TRACE(row.object);
        // The check for null lets the loop go on to the other labels after one is missing, so a
        // single run reports every label that is wrong.
        if (auto* label = Child<QLabel>(&dialog, row.object)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
        }
    }
    const Text buttons[] = {
        {"m_pNativeRadio", "&Use the Corvanta Client"},
        {"m_pWebRadio", "Convert to http:// and open in a &Web browser"},
        {"m_pBrowseClientBtn", "&..."},
        {"m_pBrowseWebBtn", "&..."},
    };
    for (const Text& row : buttons) {
        SCOPED_TRACE(row.object);
        if (auto* button = Child<QAbstractButton>(&dialog, row.object)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(row.text));
        }
    }
    auto* group = Child<QGroupBox>(&dialog, "groupBox");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Configure jxstudio link preferences"));
    EXPECT_EQ(group->layout()->objectName(), QStringLiteral("vboxLayout1"));
    EXPECT_EQ(dialog.layout()->objectName(), QStringLiteral("vboxLayout"));
    auto* label = Child<QLabel>(&dialog, "label");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->minimumWidth(), 400);
    auto* frame = Child<QFrame>(&dialog, "m_pBrowseWebFrame");
    EXPECT_EQ(frame->layout()->objectName(), QStringLiteral("hboxLayout1"));
    // A default QMargins is zero on all four sides, so the frame adds no space of its own around
    // the path row.
    EXPECT_EQ(frame->layout()->contentsMargins(), QMargins());
    for (const char* name : {"m_pBrowseClientBtn", "m_pBrowseWebBtn"}) {
        SCOPED_TRACE(name);
        auto* button = Child<QPushButton>(&dialog, name);
        // Equal minimum and maximum pin the width at 30, whatever the layout or the font would ask
        // for.
        EXPECT_EQ(button->minimumWidth(), 30);
        EXPECT_EQ(button->maximumWidth(), 30);
    }
    auto* spin = Child<QSpinBox>(&dialog, "m_spnTimeout");
    // The spin box counts whole seconds while the file holds milliseconds, so its range of 1 to 99
    // stands for 1000 to 99000.
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 99);
    // The buddy is what makes the underlined letter work: Alt+P from "&Path:" moves to the client
    // field and Alt+A from "P&ath:" to the browser field.
    EXPECT_EQ(Child<QLabel>(&dialog, "m_pClientPathLbl")->buddy(), Child<QWidget>(&dialog, "m_pClientPathEdit"));
    EXPECT_EQ(Child<QLabel>(&dialog, "m_pWebPathLbl")->buddy(), Child<QWidget>(&dialog, "m_pBrowserPathEdit"));
    EXPECT_EQ(Child<QLabel>(&dialog, "m_plblTimeout")->buddy(), spin);
    EXPECT_NE(ButtonOf(&dialog, QDialogButtonBox::Ok), nullptr);
    EXPECT_NE(ButtonOf(&dialog, QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pClientPathEdit")->maxLength(), 4096);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pBrowserPathEdit")->maxLength(), 4096);
}

TEST_F(ConfigDlgTest, ControlsShowTheStoredPreferences)
{
    struct Row
    {
        const char* name;
        QString settings;
        bool native;
        QString client;
        QString browser;
        int seconds;
    };
    // The time-out is shown in whole seconds, rounded down: 7000 gives 7 and 2500 gives 2. Without
    // a file the form shows the native choice, empty paths and 2 seconds.
    const Row rows[] = {
        {"first run", QString(), true, QString(), QString(), 2},
        {"web choice", QStringLiteral("openpref:2\nbrowserloc:%1\ndefaultclienttimeout:7000\n").arg(m_browser), false,
         QString(), m_browser, 7},
        {"2500 ms shows 2 s", QStringLiteral("openpref:1\nclientloc:%1\ndefaultclienttimeout:2500\n").arg(m_client), true,
         m_client, QString(), 2},
        {"open preference 3 counts as native", QStringLiteral("openpref:3\n"), true, QString(), QString(), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one temporary HOME, so the file of the row before has to go. Otherwise
        // the first-run row would depend on its place in the table.
        QFile::remove(SettingsPath());
        if (!row.settings.isEmpty())
            SetSettings(row.settings);
        // The constructor fills the controls, so the settings must be in place before this line;
        // the dialog is never shown here.
        CJXQtConfigDlg dialog(nullptr, true);
        EXPECT_EQ(Child<QRadioButton>(&dialog, "m_pNativeRadio")->isChecked(), row.native);
        EXPECT_EQ(Child<QRadioButton>(&dialog, "m_pWebRadio")->isChecked(), !row.native);
        EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pClientPathEdit")->text(), row.client);
        EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pBrowserPathEdit")->text(), row.browser);
        EXPECT_EQ(Child<QSpinBox>(&dialog, "m_spnTimeout")->value(), row.seconds);
        EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pClientPathEdit")->isEnabled(), row.native);
        EXPECT_EQ(Child<QPushButton>(&dialog, "m_pBrowseClientBtn")->isEnabled(), row.native);
        EXPECT_EQ(Child<QLineEdit>(&dialog, "m_pBrowserPathEdit")->isEnabled(), !row.native);
        EXPECT_EQ(Child<QPushButton>(&dialog, "m_pBrowseWebBtn")->isEnabled(), !row.native);
    }
}

TEST_F(ConfigDlgTest, RadioButtonsSwitchTheFields)
{
    CJXQtConfigDlg dialog(nullptr, true);
    // The form starts on the native choice, so checking the web button first is a real change and
    // emits the signal that switches the fields. The enabled state can be read although the dialog
    // is not on screen.
    Child<QRadioButton>(&dialog, "m_pWebRadio")->setChecked(true);
    EXPECT_FALSE(Child<QLineEdit>(&dialog, "m_pClientPathEdit")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "m_pBrowserPathEdit")->isEnabled());
    Child<QRadioButton>(&dialog, "m_pNativeRadio")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "m_pClientPathEdit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "m_pBrowseWebBtn")->isEnabled());
}

TEST_F(ConfigDlgTest, OpenPreferenceThatMayNotChangeIsShownDisabled)
{
    struct Row
    {
        const char* name;
        QString settings;
        bool native;
    };
    const Row rows[] = {
        {"nothing stored shows the native client", QString(), true},
        {"web stored", QStringLiteral("openpref:2\n"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(SettingsPath());
        if (!row.settings.isEmpty())
            SetSettings(row.settings);
        CJXQtConfigDlg dialog(nullptr, false);
        auto* native = Child<QRadioButton>(&dialog, "m_pNativeRadio");
        auto* web = Child<QRadioButton>(&dialog, "m_pWebRadio");
        // Disabled does not mean blank: the buttons must still show the stored choice, so that the
        // user sees which path is being asked for.
        EXPECT_FALSE(native->isEnabled());
        EXPECT_FALSE(web->isEnabled());
        EXPECT_EQ(native->isChecked(), row.native);
        EXPECT_EQ(web->isChecked(), !row.native);
    }
}

TEST_F(ConfigDlgTest, CopyControlsToPrefs)
{
    CJXQtConfigDlg dialog(nullptr, true);
    Child<QRadioButton>(&dialog, "m_pWebRadio")->setChecked(true);
    // This path does not exist and its field is disabled under the web choice, yet it is copied:
    // CopyControlsToPrefs takes the fields as they stand and checks nothing. The two bytes c3 a9
    // form one letter in UTF-8 and must come back unchanged.
    Child<QLineEdit>(&dialog, "m_pClientPathEdit")->setText(QString::fromUtf8("/opt/caf\xc3\xa9/client"));
    Child<QLineEdit>(&dialog, "m_pBrowserPathEdit")->setText(m_browser);
    Child<QSpinBox>(&dialog, "m_spnTimeout")->setValue(9);
    CJXRUserPrefs prefs;
    dialog.CopyControlsToPrefs(prefs);
    EXPECT_EQ(prefs.GetLinkOpenPref(), 2);
    EXPECT_EQ(JXTest::Bytes(prefs.GetClientPath()), "/opt/caf\xc3\xa9/client");
    EXPECT_EQ(Str(prefs.GetBrowserPath()), m_browser);
    // Seconds become milliseconds on the way out: 9 * 1000 = 9000.
    EXPECT_EQ(prefs.GetDefaultClientTimeout(), 9000);
}

TEST_F(ConfigDlgTest, OkWithInvalidChoiceShowsTheReasonAndStaysOpen)
{
    struct Row
    {
        const char* name;
        bool web;
        QString path;
        const char* message;
    };
    const Row rows[] = {
        {"web choice with a missing browser", true, QStringLiteral("/no/such/browser"), kChooseBrowser},
        {"native choice with an empty client path", false, QString(), kChooseClient},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(SettingsPath());
        CJXQtConfigDlg dialog(nullptr, true);
        JXTest::CJXBoxDriver driver;
        bool stillOpen = false;
        // Three answers are queued for three appearances: the dialog, the message box, and the
        // dialog again once the box is closed. The driver therefore records the dialog as 0, the
        // message as 1 and the dialog as 2.
        driver.AnswerWith([&row](QWidget* modal) {
            if (row.web) {
                Child<QRadioButton>(modal, "m_pWebRadio")->setChecked(true);
                Child<QLineEdit>(modal, "m_pBrowserPathEdit")->setText(row.path);
            } else {
                Child<QLineEdit>(modal, "m_pClientPathEdit")->setText(row.path);
            }
            QPushButton* ok = ButtonOf(modal, QDialogButtonBox::Ok);
            Later([ok] { ok->click(); });
        });
        driver.AnswerButton(QMessageBox::Ok);
        driver.AnswerWith([&stillOpen](QWidget* modal) {
            stillOpen = modal->isVisible();
            Dismiss(modal);
        });
        // The rejected result comes from Dismiss in the last answer. The refused OK by itself does
        // not end exec().
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(stillOpen);
        // This has to stop the test when it fails, because the next line reads entry 1.
        ASSERT_EQ(driver.Boxes().size(), 3);
        const JXTest::BoxRecord& box = driver.Boxes().at(1);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.text, QString::fromUtf8(row.message));
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_FALSE(Settings().contains("openpref")) << "nothing was stored";
    }
}

TEST_F(ConfigDlgTest, ValidOkStoresThePreferencesAndReturnsOne)
{
    CJXQtConfigDlg dialog(nullptr, true);
    JXTest::CJXBoxDriver driver;
    driver.AnswerWith([this](QWidget* modal) {
        Child<QLineEdit>(modal, "m_pClientPathEdit")->setText(m_client);
        Child<QLineEdit>(modal, "m_pBrowserPathEdit")->setText(m_browser);
        Child<QSpinBox>(modal, "m_spnTimeout")->setValue(5);
        QPushButton* ok = ButtonOf(modal, QDialogButtonBox::Ok);
        Later([ok] { ok->click(); });
    });
    // exec() returns 1, which is QDialog::Accepted. The single recorded window shows that a valid
    // OK saves without asking about changes, although three fields were edited.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(driver.Boxes().size(), 1);
    const CJXRUserPrefs stored = Stored();
    EXPECT_EQ(stored.GetLinkOpenPref(), 1);
    EXPECT_EQ(Str(stored.GetClientPath()), m_client);
    // The browser path is stored as well although the native choice is active, so switching the
    // choice later does not lose it.
    EXPECT_EQ(Str(stored.GetBrowserPath()), m_browser);
    EXPECT_EQ(stored.GetDefaultClientTimeout(), 5000);
    EXPECT_TRUE(Settings().contains("openpref:1")) << Settings().constData();
}

TEST_F(ConfigDlgTest, LeavingAsksOnlyWhenSomethingChanged)
{
    enum How { CancelButton, EscapeKey, CloseButton };
    enum Answer { NotAsked, Yes, No, CancelQuestion };
    struct Row
    {
        const char* name;
        How how;
        bool change;
        Answer answer;
        int result;         // of exec()
        int storedTimeout;  // in the file afterwards
    };
    // The table crosses three ways of leaving with four outcomes, because button, key and window
    // close must all lead to the same question. In the rows that stay open, the result 0 comes
    // from the test's own Dismiss afterwards.
    const Row rows[] = {
        {"cancel unchanged", CancelButton, false, NotAsked, 0, 2000},
        {"escape unchanged", EscapeKey, false, NotAsked, 0, 2000},
        {"close unchanged", CloseButton, false, NotAsked, 0, 2000},
        {"cancel changed, yes saves", CancelButton, true, Yes, 1, 7000},
        {"cancel changed, no discards", CancelButton, true, No, 0, 2000},
        {"cancel changed, cancel stays", CancelButton, true, CancelQuestion, 0, 2000},
        {"escape changed, yes saves", EscapeKey, true, Yes, 1, 7000},
        {"escape changed, no discards", EscapeKey, true, No, 0, 2000},
        {"escape changed, cancel stays", EscapeKey, true, CancelQuestion, 0, 2000},
        {"close changed, yes saves", CloseButton, true, Yes, 1, 7000},
        {"close changed, no discards", CloseButton, true, No, 0, 2000},
        {"close changed, cancel stays", CloseButton, true, CancelQuestion, 0, 2000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is written again for each row, because a row answered with yes leaves 7000
        // behind and the next one counts on starting from 2000.
        StoreNativeChoice();
        CJXQtConfigDlg dialog(nullptr, true);
        JXTest::CJXBoxDriver driver;
        driver.AnswerWith([&row](QWidget* modal) {
            if (row.change)
                Child<QSpinBox>(modal, "m_spnTimeout")->setValue(7);
            switch (row.how) {
            case CancelButton: {
                QPushButton* cancel = ButtonOf(modal, QDialogButtonBox::Cancel);
                Later([cancel] { cancel->click(); });
                break;
            }
            case EscapeKey:
                PressKey(modal, Qt::Key_Escape);
                break;
            case CloseButton:
                Later([modal] { modal->close(); });
                break;
            }
        });
        bool stayedOpen = false;
        switch (row.answer) {
        case NotAsked:
            break;
        case Yes:
            driver.AnswerButton(QMessageBox::Yes);
            break;
        case No:
            driver.AnswerButton(QMessageBox::No);
            break;
        case CancelQuestion:
            driver.AnswerButton(QMessageBox::Cancel);
            // After Cancel in the question the dialog is the active window again and needs an
            // answer of its own, or exec() would not return.
            driver.AnswerWith([&stayedOpen](QWidget* modal) {
                stayedOpen = modal->isVisible();
                Dismiss(modal);
            });
            break;
        }
        EXPECT_EQ(dialog.exec(), row.result);
        EXPECT_FALSE(driver.WatchdogFired());
        // No answer left over means that every expected window really appeared. Without this check
        // a missing question could go unnoticed.
        EXPECT_EQ(driver.PendingAnswers(), 0);
        if (row.answer != NotAsked) {
            // Two windows are the least: the dialog and the question. The rows that stay open
            // record the dialog a second time and reach three.
            ASSERT_GE(driver.Boxes().size(), 2);
            const JXTest::BoxRecord& question = driver.Boxes().at(1);
            EXPECT_EQ(question.text, QString::fromUtf8(kChangesQuestion));
            EXPECT_EQ(question.icon, QMessageBox::Question);
            // With Cancel as the default, a hasty Enter neither saves nor throws away the changes.
            EXPECT_EQ(question.defaultButton, QStringLiteral("Cancel"));
        } else {
            EXPECT_EQ(driver.Boxes().size(), 1) << "no question";
        }
        if (row.answer == CancelQuestion) {
            EXPECT_TRUE(stayedOpen);
        }
        EXPECT_EQ(Stored().GetDefaultClientTimeout(), row.storedTimeout);
    }
}

TEST_F(ConfigDlgTest, StoredTimeOutOfPartSecondsAsksOnlyWhenTheUserChangesIt)
{
    // 2500 ms shows 2 s; only a value the user changed counts as a change.
    enum Leave { CancelUntouched, OkUntouched, CancelChanged, CancelChangedAndBack };
    struct Row { const char* name; Leave leave; bool asked; int result; int storedTimeout; };
    // 2500 is shown as 2, and 2 * 1000 = 2000 differs from the stored value. Comparing the two
    // directly would make an untouched form look changed, and OK would cut the time-out to 2000.
    // Going to 3 and back to 2 must count as untouched too.
    const Row rows[] = {
        {"untouched cancel asks nothing", CancelUntouched, false, 0, 2500},
        {"untouched ok keeps the stored time-out", OkUntouched, false, 1, 2500},
        {"changed value asks; no keeps the file", CancelChanged, true, 0, 2500},
        {"changed and set back asks nothing", CancelChangedAndBack, false, 0, 2500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreNativeChoice(2500);
        CJXQtConfigDlg dialog(nullptr, true);
        JXTest::CJXBoxDriver driver;
        int shownSeconds = 0;
        driver.AnswerWith([&row, &shownSeconds](QWidget* modal) {
            QSpinBox* spin = Child<QSpinBox>(modal, "m_spnTimeout");
            shownSeconds = spin->value();
            if (row.leave == CancelChanged || row.leave == CancelChangedAndBack)
                spin->setValue(3);
            if (row.leave == CancelChangedAndBack)
                spin->setValue(2);
            QPushButton* button = ButtonOf(modal, row.leave == OkUntouched ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            Later([button] { button->click(); });
        });
        // The question gets an answer only in the row that expects it. In the other rows an
        // unexpected question would find the queue empty.
        if (row.asked)
            driver.AnswerButton(QMessageBox::No);
        EXPECT_EQ(dialog.exec(), row.result);
        EXPECT_FALSE(driver.WatchdogFired());
        EXPECT_EQ(shownSeconds, 2);
        ASSERT_EQ(driver.Boxes().size(), row.asked ? 2 : 1);
        if (row.asked) {
            EXPECT_EQ(driver.Boxes().at(1).text, QString::fromUtf8(kChangesQuestion));
        }
        EXPECT_EQ(Stored().GetDefaultClientTimeout(), row.storedTimeout);
    }
}

TEST_F(ConfigDlgTest, BrowseButtonsStartAtTheFieldOrTheDefaultAndFillTheField)
{
    const QString chosen = MakeFile(QStringLiteral("chosen-program"));
    struct Row
    {
        const char* name;
        const char* button;
        const char* field;
        bool web;
        QString fieldText;
        QString startDirectory;
        QString startFile;  // empty: none proposed
        QString filter;
    };
    const QString appDir = QCoreApplication::applicationDirPath();
    // An existing path opens the chooser in its folder with the file selected. An empty client
    // field falls back to jxclient beside the running program, and an empty browser field to the
    // current directory with no file proposed.
    const Row rows[] = {
        {"client with an existing path", "m_pBrowseClientBtn", "m_pClientPathEdit", false, m_client, m_home.path(), m_client,
         QStringLiteral("*")},
        {"client with an empty field", "m_pBrowseClientBtn", "m_pClientPathEdit", false, QString(), appDir,
         appDir + QStringLiteral("/jxclient"), QStringLiteral("*")},
        {"browser with an existing path", "m_pBrowseWebBtn", "m_pBrowserPathEdit", true, m_browser, m_home.path(),
         m_browser, QString()},
        {"browser with an empty field", "m_pBrowseWebBtn", "m_pBrowserPathEdit", true, QString(), QDir::currentPath(),
         QString(), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(SettingsPath());
        CJXQtConfigDlg dialog(nullptr, true);
        JXTest::CJXBoxDriver driver;
        QString seenDirectory;
        QStringList seenSelection;
        QStringList seenFilters;
        QString fieldAfter;
        driver.AnswerWith([&row](QWidget* modal) {
            // The browse button of the browser is disabled under the native choice, and click()
            // does nothing on a disabled button, so the choice is switched first.
            if (row.web)
                Child<QRadioButton>(modal, "m_pWebRadio")->setChecked(true);
            Child<QLineEdit>(modal, row.field)->setText(row.fieldText);
            QPushButton* browse = Child<QPushButton>(modal, row.button);
            Later([browse] { browse->click(); });
        });
        driver.AnswerWith([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            // The start state is read before TypeIntoChooser, which clears the selection and
            // closes the chooser.
            seenDirectory = chooser->directory().absolutePath();
            seenSelection = chooser->selectedFiles();
            seenFilters = chooser->nameFilters();
            TypeIntoChooser(chooser, chosen);
        });
        // The chooser's pending events run before the field is filled; read it once the dialog is closed.
        driver.AnswerWith([](QWidget* modal) { Dismiss(modal); });
        dialog.exec();
        // The dialog object outlives exec(), so its fields can still be read after it has closed.
        // They are not cleared by Dismiss.
        fieldAfter = Child<QLineEdit>(&dialog, row.field)->text();
        EXPECT_EQ(driver.PendingAnswers(), 0);
        EXPECT_EQ(seenDirectory, row.startDirectory);
        if (!row.startFile.isEmpty()) {
            // value(0) gives an empty string for an empty list, so a chooser without a selection
            // fails the comparison instead of stopping the program.
            EXPECT_EQ(seenSelection.value(0), row.startFile);
        }
        if (!row.filter.isEmpty()) {
            EXPECT_EQ(seenFilters, QStringList{row.filter});
        }
        EXPECT_EQ(fieldAfter, chosen) << "the chosen file lands in the field";
    }
}

// The program's roads into the dialog, with the application object in process.
class ConfigRoadTest : public ConfigDlgTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it sets HOME and makes the directory from which the paths
        // below are built.
        ConfigDlgTest::SetUp();
        // Nothing in the home directory at all: the first run.
        QFile::remove(m_client);
        QFile::remove(m_browser);
        static std::atomic<int> next{0};
        m_key = QStringLiteral("jxtest_configroad_%1_%2").arg(getpid()).arg(next++);
        // The record lies beside the home directory and not in it: for /tmp/abc it is
        // /tmp/abc_record. Deleting the temporary directory does not remove it, so TearDown does.
        m_record = m_home.path() + QStringLiteral("_record");
        QFile::remove(m_record);
        // A client started by the program inherits the environment and learns from this variable
        // where to write its record.
        qputenv("JX_NATIVECLIENT_RECORD", m_record.toLocal8Bit());
    }
    void TearDown() override
    {
        // The application goes first, while HOME still points to the test directory and before the
        // mailbox is cleaned up, so that it is no longer attached when the leftover segment is
        // detached.
        m_app.reset();
        QSharedMemory leftover(m_key);
        if (leftover.attach())
            leftover.detach();
        QFile::remove(m_record);
        qunsetenv("JX_NATIVECLIENT_RECORD");
        ConfigDlgTest::TearDown();
    }
    CJXURLRedirectorApp& Start(const std::string& link)
    {
        // The old application is destroyed before its command line is replaced, because a Qt
        // application keeps referring to the argc and argv it was given. The member order gives
        // the same sequence at destruction.
        m_app.reset();
        m_commandLine = std::make_unique<JXTest::CJXTestCommandLine>(std::vector<std::string>{link});
        m_app = std::make_unique<CJXURLRedirectorApp>(m_commandLine->Argc(), m_commandLine->Argv());
        // The key is set before HandleHLink runs, so the link goes to this test's mailbox and not
        // to one that a real client on the machine may be reading.
        m_app->GetSharedMem().SetKey(m_key);
        return *m_app;
    }
    // The file is looked for every 100 ms, up to the given number of times, and one more pause
    // gives the writer time to finish. With 3 an absent record costs about 400 ms and yields an
    // empty result, which the tests read as no client started.
    QByteArray WaitForRecord(int tenths)
    {
        QFile file(m_record);
        for (int i = 0; i < tenths && !file.exists(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_key;
    QString m_record;
    std::unique_ptr<JXTest::CJXTestCommandLine> m_commandLine;
    std::unique_ptr<CJXURLRedirectorApp> m_app;
};

TEST_F(ConfigRoadTest, FirstRunOpensTheDialogAndCancelStoresNothing)
{
    CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
    JXTest::CJXBoxDriver driver(20000);
    driver.AnswerButtonText(QStringLiteral("Cancel"));
    app.HandleHLink();
    ASSERT_EQ(driver.Boxes().size(), 1);
    EXPECT_EQ(driver.Boxes().front().className, QStringLiteral("CJXQtConfigDlg"));
    EXPECT_EQ(driver.Boxes().front().title, QStringLiteral("Corvanta URL Redirector"));
    EXPECT_FALSE(Settings().contains("openpref")) << Settings().constData();
    EXPECT_FALSE(QSharedMemory(m_key).attach()) << "nothing was sent";
    EXPECT_TRUE(WaitForRecord(3).isEmpty());
}

TEST_F(ConfigRoadTest, FirstRunOkWithTheNativeChoiceGoesOnToTheClient)
{
    CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
    JXTest::CJXBoxDriver driver(20000);
    driver.AnswerWith([](QWidget* modal) {
        EXPECT_TRUE(Child<QRadioButton>(modal, "m_pNativeRadio")->isEnabled());
        Child<QLineEdit>(modal, "m_pClientPathEdit")->setText(QString::fromLatin1(kClientStandin));
        // No client takes the link from the mailbox here, so the program waits out the time-out
        // before it starts one. One second is the shortest the form allows.
        Child<QSpinBox>(modal, "m_spnTimeout")->setValue(1);
        QPushButton* ok = ButtonOf(modal, QDialogButtonBox::Ok);
        Later([ok] { ok->click(); });
    });
    app.HandleHLink();
    EXPECT_EQ(driver.Boxes().size(), 1) << "the dialog and nothing else";
    EXPECT_EQ(Str(app.GetPrefs().GetClientPath()), QString::fromLatin1(kClientStandin)) << "reloaded after OK";
    EXPECT_EQ(app.GetPrefs().GetDefaultClientTimeout(), 1000);
    const QByteArray record = WaitForRecord(100);
    // The record lists the arguments one to a line, so its end shows that the link was passed on
    // unchanged after -link. The part before it is left open.
    EXPECT_TRUE(record.endsWith("\n-link\njxstudio://srv:80//p/home\n")) << record.constData();
}

TEST_F(ConfigRoadTest, ConfigLinkOpensTheDialogWithTheChoice)
{
    // Both spellings must count as the request for the dialog, with or without the closing slash.
    // Start replaces the application for each.
    for (const char* link : {"jxstudio://config", "jxstudio://config/"}) {
        SCOPED_TRACE(link);
        CJXURLRedirectorApp& app = Start(link);
        JXTest::CJXBoxDriver driver(20000);
        bool choiceEnabled = false;
        driver.AnswerWith([&choiceEnabled](QWidget* modal) {
            choiceEnabled = Child<QRadioButton>(modal, "m_pWebRadio")->isEnabled();
            Dismiss(modal);
        });
        app.HandleHLink();
        ASSERT_EQ(driver.Boxes().size(), 1);
        EXPECT_EQ(driver.Boxes().front().className, QStringLiteral("CJXQtConfigDlg"));
        EXPECT_TRUE(choiceEnabled);
    }
}

TEST_F(ConfigRoadTest, ClientMissingAfterAnUnclaimedLinkOpensTheDialogWithoutTheChoice)
{
    const QString copy = m_home.path() + QStringLiteral("/client-copy");
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(kClientStandin), copy));
    SetSettings(QStringLiteral("openpref:1\nclientloc:%1\ndefaultclienttimeout:1000\n").arg(copy));
    CJXURLRedirectorApp& app = Start("jxstudio://srv:80//p/home");
    // The client has to be there when the link is first handled and gone when it is to be started.
    // Removing it after 300 ms falls well inside the 1000 ms during which the program waits for a
    // claim.
    std::thread remover([copy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile::remove(copy);
    });
    JXTest::CJXBoxDriver driver(20000);
    // These start at the opposite of what is expected, so the checks below cannot pass when the
    // answer never ran.
    bool nativeEnabled = true;
    bool webEnabled = true;
    bool nativeChecked = false;
    driver.AnswerWith([&](QWidget* modal) {
        nativeEnabled = Child<QRadioButton>(modal, "m_pNativeRadio")->isEnabled();
        webEnabled = Child<QRadioButton>(modal, "m_pWebRadio")->isEnabled();
        nativeChecked = Child<QRadioButton>(modal, "m_pNativeRadio")->isChecked();
        QPushButton* cancel = ButtonOf(modal, QDialogButtonBox::Cancel);
        Later([cancel] { cancel->click(); });
    });
    app.HandleHLink();
    // The join comes before the first fatal assertion: leaving the test with a running thread
    // object would end the whole process.
    remover.join();
    ASSERT_EQ(driver.Boxes().size(), 1);
    EXPECT_FALSE(nativeEnabled);
    EXPECT_FALSE(webEnabled);
    EXPECT_TRUE(nativeChecked);
    EXPECT_TRUE(WaitForRecord(3).isEmpty()) << "cancelled: no client is started";
}
