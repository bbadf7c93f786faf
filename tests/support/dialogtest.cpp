#include "dialogtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace KvTest {

QByteArray ReadAll(const QString &sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool WriteAll(const QString &sPath, const QByteArray &data)
{
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

void ShowAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

bool PrepareSaveObstacle(const QString &sFolder, const QString &sName, const QByteArray &old,
                         const QString &obstacle, SaveObstacle &out)
{
    out = SaveObstacle{sFolder, QDir(sFolder).filePath(sName), true, false};
    if (!QDir().mkpath(sFolder) || !WriteAll(out.sFile, old))
        return false;
    if (obstacle == QLatin1String("missing folder")) {
        out.sFolder = QDir(sFolder).filePath(QStringLiteral("absent"));
        out.sFile = QDir(out.sFolder).filePath(sName);
        out.bOldFileKept = false;
    } else if (obstacle == QLatin1String("destination is a folder")) {
        out.bOldFileKept = false;
        return QFile::remove(out.sFile) && QDir().mkpath(out.sFile);
    } else if (obstacle == QLatin1String("read-only folder")) {
        out.bRootIgnoresIt = geteuid() == 0;
        return QFile::setPermissions(sFolder, QFile::ReadOwner | QFile::ExeOwner);
    } else if (obstacle == QLatin1String("read-only file")) {
        // Saves judge a file by its mode bits: one nobody may write is kept,
        // for root too.
        return QFile::setPermissions(out.sFile, QFile::ReadOwner);
    }
    return true;
}

void RunWithFileSizeLimit(long bytes, const std::function<void()> &action)
{
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit tiny = saved;
    tiny.rlim_cur = static_cast<rlim_t>(bytes);
    // The signal a write past the limit raises would end the test program.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tiny) == 0);
    action();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

bool AnswerModal(const std::function<void()> &action,
                 const std::function<bool(QWidget *pModal)> &answer)
{
    // Looked for while the action's modal loop runs; the window that was
    // modal before the action (the dialog under test) is not the one.
    QWidget *pBefore = QApplication::activeModalWidget();
    bool bAnswered = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget *pModal = QApplication::activeModalWidget();
        if (bAnswered || pModal == nullptr || pModal == pBefore || !pModal->isVisible())
            return;
        bAnswered = answer(pModal);
    });
    watcher.start();
    action();
    watcher.stop();
    return bAnswered;
}

}  // namespace KvTest
