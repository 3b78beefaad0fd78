#ifndef CJXQTCONFIGDLG_H
#define CJXQTCONFIGDLG_H

#include "CJXQtConfigDlg_ui.h"
#include "CJXQtDlg.h"

class CJXRUserPrefs;

// The modal dialog in which the user chooses how product links are opened, where the native client
// and the web browser are, and how long a running client gets to take a link.
class CJXQtConfigDlg : public CJXQtDlg
{
    Q_OBJECT
public:
    // Without mayChangeOpenPref the choice between client and browser is shown but cannot be changed.
    CJXQtConfigDlg(QWidget* parent, bool mayChangeOpenPref);

    void InitControls();
    void UpdateControlAvailability();
    void CopyControlsToPrefs(CJXRUserPrefs& prefs) const;

public slots:
    void accept() override;
    void reject() override;
    void slotBrowseClient();
    void slotBrowseWebBrowser();
    void slotRadioToggled();

private:
    Ui_CJXQtConfigDlg_ui m_ui;
    bool m_mayChangeOpenPref;
    // The stored time-out the spin box was filled with, and the whole seconds it showed for it.
    int m_filledTimeoutMs;
    int m_filledTimeoutSeconds;
};

#endif
