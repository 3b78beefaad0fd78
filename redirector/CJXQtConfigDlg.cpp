#include "CJXQtConfigDlg.h"

#include "CJXQtMessageBox.h"
#include "CJXRUserPrefs.h"
#include "CWNQtFileDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace
{
const char kNativeClientCode[] = "%JXNCN%";
const char kNativeClientName[] = "Corvanta Client";
const char kClientFileName[] = "jxclient";
const int kPathMaxLength = 4096;

QString ToQString(const CJXString& text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text.GetBufferPtr()), static_cast<int>(text.GetLength()));
}

CJXString ToCJXString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return CJXString::fromUTF8(utf8.constData(), static_cast<unsigned int>(utf8.size()));
}

// The chooser starts at the field's file when it names one.
bool NamesExistingFile(const QString& path)
{
    return !path.isEmpty() && QFile::exists(path);
}
}

CJXQtConfigDlg::CJXQtConfigDlg(QWidget* parent, bool mayChangeOpenPref)
    : CJXQtDlg(parent, nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_mayChangeOpenPref(mayChangeOpenPref),
      m_filledTimeoutMs(CJXRUserPrefs::kDefaultClientTimeoutMs),
      m_filledTimeoutSeconds(0)
{
    m_ui.setupUi(this);
    ThisDlgHasNoOkCancelBtnsToSwapOnMac();
    setWindowTitle(QStringLiteral("Corvanta URL Redirector"));
    InitControls();
    UpdateControlAvailability();
    connect(m_ui.m_pBrowseClientBtn, SIGNAL(clicked()), this, SLOT(slotBrowseClient()));
    connect(m_ui.m_pBrowseWebBtn, SIGNAL(clicked()), this, SLOT(slotBrowseWebBrowser()));
    connect(m_ui.m_pNativeRadio, SIGNAL(toggled(bool)), this, SLOT(slotRadioToggled()));
}

void CJXQtConfigDlg::InitControls()
{
    CJXRUserPrefs prefs;
    prefs.InitFromReg();
    if (prefs.GetLinkOpenPref() == CJXRUserPrefs::kOpenPrefNativeClient)
        m_ui.m_pNativeRadio->setChecked(true);
    else if (prefs.GetLinkOpenPref() == CJXRUserPrefs::kOpenPrefWebBrowser)
        m_ui.m_pWebRadio->setChecked(true);
    if (!m_mayChangeOpenPref) {
        m_ui.m_pNativeRadio->setEnabled(false);
        m_ui.m_pWebRadio->setEnabled(false);
    }
    m_ui.m_pClientPathEdit->setMaxLength(kPathMaxLength);
    m_ui.m_pBrowserPathEdit->setMaxLength(kPathMaxLength);
    m_ui.m_pClientPathEdit->setText(ToQString(prefs.GetClientPath()));
    m_ui.m_pBrowserPathEdit->setText(ToQString(prefs.GetBrowserPath()));
    m_ui.m_spnTimeout->setValue(prefs.GetDefaultClientTimeout() / 1000);
    m_filledTimeoutMs = prefs.GetDefaultClientTimeout();
    m_filledTimeoutSeconds = m_ui.m_spnTimeout->value();
    m_ui.m_pNativeRadio->setText(m_ui.m_pNativeRadio->text().replace(QString::fromLatin1(kNativeClientCode),
                                                                      QString::fromLatin1(kNativeClientName)));
}

void CJXQtConfigDlg::UpdateControlAvailability()
{
    const bool native = m_ui.m_pNativeRadio->isChecked();
    const bool web = m_ui.m_pWebRadio->isChecked();
    m_ui.m_pClientPathEdit->setEnabled(native);
    m_ui.m_pBrowseClientBtn->setEnabled(native);
    m_ui.m_pBrowserPathEdit->setEnabled(web);
    m_ui.m_pBrowseWebBtn->setEnabled(web);
}

void CJXQtConfigDlg::slotRadioToggled()
{
    UpdateControlAvailability();
}

void CJXQtConfigDlg::CopyControlsToPrefs(CJXRUserPrefs& prefs) const
{
    if (m_ui.m_pWebRadio->isChecked())
        prefs.SetLinkOpenPref(CJXRUserPrefs::kOpenPrefWebBrowser);
    else if (m_ui.m_pNativeRadio->isChecked())
        prefs.SetLinkOpenPref(CJXRUserPrefs::kOpenPrefNativeClient);
    else
        prefs.SetLinkOpenPref(CJXRUserPrefs::kOpenPrefNotChosen);
    prefs.SetClientPath(ToCJXString(m_ui.m_pClientPathEdit->text()));
    prefs.SetBrowserPath(ToCJXString(m_ui.m_pBrowserPathEdit->text()));
    // The spin box shows whole seconds: left as it was filled, it stands for the stored time-out itself
    // (2500 ms shows 2 s), so that an untouched dialog has nothing changed.
    const int seconds = m_ui.m_spnTimeout->value();
    prefs.SetDefaultClientTimeout(seconds == m_filledTimeoutSeconds ? m_filledTimeoutMs : seconds * 1000);
}

void CJXQtConfigDlg::accept()
{
    CJXRUserPrefs prefs;
    CopyControlsToPrefs(prefs);
    CJXString error;
    if (prefs.IsValid(&error) && prefs.FlushToReg(&error)) {
        CJXQtDlg::accept();
        return;
    }
    CJXQtMessageBox::JXCriticalBoxOk(this, error);
}

void CJXQtConfigDlg::reject()
{
    CJXRUserPrefs stored;
    stored.InitFromReg();
    CJXRUserPrefs shown;
    CopyControlsToPrefs(shown);
    if (CJXRUserPrefs::IsEqualTo(stored, shown)) {
        QDialog::reject();
        return;
    }
    const QString question =
        QCoreApplication::translate("CJXQtConfigDlg", "Changes have been made.\nDo you want to save the changes?");
    switch (CJXQtMessageBox::JXQuestionBoxYesNoCancel(this, ToCJXString(question), QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        accept();
        break;
    case QMessageBox::No:
        QDialog::reject();
        break;
    default:
        break;
    }
}

void CJXQtConfigDlg::slotBrowseClient()
{
    QString start = m_ui.m_pClientPathEdit->text();
    if (!NamesExistingFile(start)) {
        start = QCoreApplication::applicationDirPath();
        if (!start.endsWith(QLatin1Char('/')))
            start += QLatin1Char('/');
        start += QString::fromLatin1(kClientFileName);
    }
    CWNQtFileDlg chooser(this);
    if (chooser.getOpenFileName(start, QStringLiteral("*"), QString(), nullptr, true))
        m_ui.m_pClientPathEdit->setText(chooser.m_chosenPath);
}

void CJXQtConfigDlg::slotBrowseWebBrowser()
{
    QString start = m_ui.m_pBrowserPathEdit->text();
    if (!NamesExistingFile(start))
        start = QDir::currentPath();
    CWNQtFileDlg chooser(this);
    if (chooser.getOpenFileName(start, QString(), QString(), nullptr, true))
        m_ui.m_pBrowserPathEdit->setText(chooser.m_chosenPath);
}
