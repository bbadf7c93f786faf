// CPyrelabFileWatch: the open effect file watched for another program's
// changes, each looked at once the writer has finished.
#include "pyrelabfilewatch.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Writers save in steps (truncate, write, rename): the file is read once it
// has been quiet this long.
constexpr int SettleMs = 150;
// A file replaced by rename is gone for a moment; looked for this many times.
constexpr int MaxRetries = 20;

QByteArray FileBytes(const QString &sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}  // namespace

CPyrelabFileWatch::CPyrelabFileWatch(QObject *pParent) : QObject(pParent)
{
    m_FileSettle.setSingleShot(true);
    m_FileSettle.setInterval(SettleMs);
    connect(&m_FileSettle, &QTimer::timeout, this, &CPyrelabFileWatch::CheckFileChanged);
    connect(&m_FileWatcher, &QFileSystemWatcher::fileChanged, this, &CPyrelabFileWatch::OnFileChanged);
}

void CPyrelabFileWatch::Watch(const QString &sPath)
{
    const QStringList watched = m_FileWatcher.files();
    if (!watched.isEmpty())
        m_FileWatcher.removePaths(watched);
    m_sPath = sPath;
    m_FileBytes.clear();
    m_nFileRetries = 0;
    if (m_sPath.isEmpty())
        return;
    m_FileBytes = FileBytes(m_sPath);
    m_FileWatcher.addPath(m_sPath);
}

void CPyrelabFileWatch::OnFileChanged()
{
    m_nFileRetries = 0;
    m_FileSettle.start();
}

void CPyrelabFileWatch::CheckFileChanged()
{
    if (m_sPath.isEmpty())
        return;
    // A file saved by rename is a new file: the watch went with the old one.
    if (!QFileInfo::exists(m_sPath)) {
        if (++m_nFileRetries <= MaxRetries)
            m_FileSettle.start();
        return;
    }
    if (!m_FileWatcher.files().contains(m_sPath))
        m_FileWatcher.addPath(m_sPath);
    const QByteArray bytes = FileBytes(m_sPath);
    if (bytes == m_FileBytes)
        return;  // touched, or our own save
    m_FileBytes = bytes;
    emit Changed();
}
