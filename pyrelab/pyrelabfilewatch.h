// CPyrelabFileWatch: notices when another program changes the open effect
// file. Writers save in steps (truncate, write, rename), so a change is
// looked at once the file has been quiet a moment, and a file replaced by
// rename is looked for again for a while. A change to the same bytes (a
// touch, or the editor's own save) is none.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class CPyrelabFileWatch : public QObject {
    Q_OBJECT

public:
    explicit CPyrelabFileWatch(QObject *pParent = nullptr);

    // Watches this file (empty: none), from the bytes it holds now.
    void Watch(const QString &sPath);

signals:
    // The file holds other bytes than when it was last read or written here.
    void Changed();

private:
    void OnFileChanged();
    void CheckFileChanged();

    QString m_sPath;
    QFileSystemWatcher m_FileWatcher;
    QTimer m_FileSettle;
    QByteArray m_FileBytes;  // what the file held when last read or written here
    int m_nFileRetries = 0;
};
