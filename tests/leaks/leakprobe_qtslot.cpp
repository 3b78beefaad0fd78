// Leaks one block on purpose from code of ours that Qt's event loop calls: a timer's slot, or the box
// driver's answer inside a message box's modal loop. The leak suppressions must leave such a leak
// visible; with "none" the same road runs without leaking and must end clean.
#include "JXBoxDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace
{
// The size the leak check looks for in the report.
constexpr std::size_t kLeakBytes = 4321;

// Written and then dropped through a volatile global, so the compiler keeps the allocation and no
// pointer to it is left anywhere LeakSanitizer looks.
char* volatile g_leakSink = nullptr;

__attribute__((noinline)) void LeakProbeFromTimerSlot(bool leak)
{
    if (!leak)
        return;
    g_leakSink = new char[kLeakBytes];
    std::memset(g_leakSink, 0x5A, kLeakBytes);
    g_leakSink = nullptr;
}

__attribute__((noinline)) void LeakProbeInsideModalLoop(bool leak)
{
    if (!leak)
        return;
    g_leakSink = new char[kLeakBytes];
    std::memset(g_leakSink, 0xA5, kLeakBytes);
    g_leakSink = nullptr;
}

void RunTimerSlot(QApplication& application, bool leak)
{
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &application, [leak] {
        LeakProbeFromTimerSlot(leak);
        QCoreApplication::quit();
    });
    timer.start(0);
    // Bounded even if the slot never runs.
    QTimer::singleShot(10000, &application, &QCoreApplication::quit);
    application.exec();
}

void RunModalBox(bool leak)
{
    JXTest::CJXBoxDriver driver;
    driver.AnswerWith([leak](QWidget* modal) {
        LeakProbeInsideModalLoop(leak);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    QMessageBox box(QMessageBox::Information, QStringLiteral("Leak probe"), QStringLiteral("Probe"),
                    QMessageBox::Ok);
    box.exec();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (scenario == QLatin1String("timer"))
        RunTimerSlot(application, true);
    else if (scenario == QLatin1String("modal"))
        RunModalBox(true);
    else if (scenario == QLatin1String("none")) {
        RunTimerSlot(application, false);
        RunModalBox(false);
    } else {
        std::fprintf(stderr, "usage: %s timer|modal|none\n", argv[0]);
        return 2;
    }
    return 0;
}
