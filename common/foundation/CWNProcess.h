#ifndef CWNPROCESS_H
#define CWNPROCESS_H

#include "CJXString.h"
#include "CJXStringList.h"

#include <sys/types.h>

class QString;
class QStringList;

// Starts one child program in a process group of its own, with an explicit environment, optionally with
// its standard streams connected to the caller. The child is never stopped by the launcher's end: a started
// program outlives the launcher and the calling program.
class CWNProcess
{
public:
    // The return value of a child that has not been seen to end.
    static constexpr int kReturnValueUnknown = -1;
    // A child ended by a signal reads as this base plus the signal number, never as success.
    static constexpr int kSignalReturnBase = 128;

    CWNProcess();
    CWNProcess(const CJXString& commandLine, bool capture, bool sendOutputToFile, bool ignoreStandardError);
    virtual ~CWNProcess();

    CWNProcess(const CWNProcess&) = delete;
    CWNProcess& operator=(const CWNProcess&) = delete;

    // Program and arguments separated by blanks; double quotes group words and are removed.
    bool SetCommandLine(const CJXString& commandLine);
    // The program and its arguments exactly as given, without any splitting or quote removal.
    bool SetProgramAndArguments(const CJXString& program, const CJXStringList& arguments);
    bool SetStdOutFileName(const CJXString& fileName);
    void SetApplicationDirectory(const CJXString& directory);
    void SetCaptureInputOutput(bool capture);
    void SetSendStdOutToFile(bool toFile);
    void SetIgnoreStdErr(bool ignore);

    bool AddEnvironmentVar(const CJXString& name, const CJXString& value);
    bool AddCurrentProcessEnvToEnvList();
    bool AddCurrentProcessPathToEnvList();
    bool AddEnvironmentVars(const QStringList& entries);
    const CJXStringList& GetEnvironmentList() const { return m_environment; }

    bool Exec();
    bool IsProcessRunning();
    virtual bool WaitForProcessToComplete(int seconds);
    int GetProcessReturnValue();
    const CJXString& GetProcessOutput() const { return m_output; }
    pid_t GetChildProcessId() const { return m_child; }
    void TryQuit();
    void ForceQuit();

    bool ReadStdOut(char* buffer, unsigned long length, int seconds);
    bool ReadLine(CJXString& line, int seconds);
    bool WriteStdIn(const char* data, unsigned long length);
    bool WriteLine(const CJXString& text);

    static CJXString& EnsureQuoted(CJXString& text);
    // Runs a command to its end; -1 when it does not start or does not end in time (it is stopped then).
    static int system(const CJXString& commandLine, int seconds);

    // The words of a command line as the launcher runs them.
    static void SplitCommandLine(const CJXString& commandLine, CJXStringList& words);

protected:
    bool CreateHandles();
    bool StartProcess();
    bool CollectAvailableOutput();
    void RecordExitStatus(int status);
    // Asks without blocking; true when the child has ended (its value is then recorded).
    bool ReapIfEnded();
    void CloseHandles();

private:
    CJXString m_commandLine;
    CJXString m_applicationDirectory;
    bool m_changeDirectory = false;
    CJXStringList m_environment;
    bool m_captureInputOutput = false;
    CJXString m_output;
    bool m_sendStdOutToFile = false;
    CJXString m_stdOutFileName;
    bool m_returnValueKnown = false;
    int m_returnValue = kReturnValueUnknown;
    bool m_ignoreStdErr = false;
    pid_t m_child = 0;
    // -1 is "no descriptor": descriptor 0 is the caller's standard input.
    int m_inputPair[2] = {-1, -1};
    int m_outputPair[2] = {-1, -1};
    int m_outputFile = -1;
    CJXString m_pendingText;

    bool m_useArgumentList = false;
    CJXString m_program;
    CJXStringList m_arguments;
};

// Starts the program with the arguments so that it outlives the caller, in a session of its own (as
// QProcess::startDetached does): the caller's environment, working directory and standard streams.
// True once the program runs; false when it cannot be started.
bool WNStartDetached(const QString& program, const QStringList& arguments);

// Opens the file with the desktop's associated application, detached.
bool WNLaunchAssociatedApplication(const CJXString& path, CJXString* error);
bool WNEditWithAssociatedApplication(const CJXString& path, CJXString* error);
// Not available on this platform: false.
bool WNLaunchApplicationWithDocuments(const CJXString& application, const CJXString& document, CJXString* error);
bool WNLaunchApplicationWithDocuments(const CJXString& application, const CJXString& document1,
                                      const CJXString& document2, CJXString* error);
bool WNLaunchApplicationWithDocuments(const CJXString& application, const CJXString& document1,
                                      const CJXString& document2, const CJXString& document3, CJXString* error);

#endif
