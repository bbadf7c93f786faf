// pyrelab-icon FOLDER SIZE...: writes the editor's icon, drawn by the same
// code as its window icon, as FOLDER/SIZExSIZE/apps/io.github.korvane.Pyrelab.png
// for each size: the hicolor icon theme's layout, ready to install.
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pyrelabapp.h"

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pyrelab-icon FOLDER SIZE...\n");
        return 2;
    }
    // Painting needs no display; the offscreen platform stands in for one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int nSize = std::atoi(argv[i]);
        if (nSize < 1 || nSize > 1024) {
            std::fprintf(stderr, "pyrelab-icon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString sFolder = folder.filePath(QStringLiteral("%1x%1/apps").arg(nSize));
        const QString sFile = QDir(sFolder).filePath(QStringLiteral("io.github.korvane.Pyrelab.png"));
        if (!QDir().mkpath(sFolder) || !CPyrelabApp::DrawIcon(nSize).save(sFile, "PNG")) {
            std::fprintf(stderr, "pyrelab-icon: cannot write %s\n", qPrintable(sFile));
            return 1;
        }
    }
    return 0;
}
