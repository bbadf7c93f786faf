// pyrelab-screenshot OUT.png [EFFECT.part] [SECONDS]: opens the editor,
// loads the effect if one is named, lets it run (2 seconds unless told),
// and saves a picture of the whole window, preview included. Needs a display
// (scripts/screenshot-editor.sh runs it under Xvfb).
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <csignal>
#include <cstdio>

#include "cpreviewwidget.h"
#include "pngwriter.h"
#include "pyrelabdlg.h"
#include "pyrelabfiles.h"

namespace {

// The editor with its messages on the console: nobody is there to close a box.
class CScreenshotDlg : public CPyrelabDlg {
protected:
    void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sTitle), qPrintable(sText));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // A write beyond a file-size limit fails with a message, as in the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUT.png [EFFECT.part] [SECONDS]\n", argv[0]);
        return 2;
    }
    const QString sOut = QString::fromLocal8Bit(argv[1]);
    const QString sEffect = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const double fSeconds = argc >= 4 ? QString::fromLocal8Bit(argv[3]).toDouble() : 2.0;

    CScreenshotDlg dlg;
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        std::fprintf(stderr, "the editor's window did not appear\n");
        return 1;
    }
    if (!sEffect.isEmpty() && !dlg.Files().LoadFrom(sEffect))
        return 1;
    if (auto *pGrid = dlg.findChild<QCheckBox *>(QStringLiteral("1000")))
        pGrid->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < fSeconds * 1000)
        QTest::qWait(20);
    // The preview is a native OpenGL window, which a grab of the widgets
    // leaves out: its last frame is painted in where it stands.
    QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (CPreviewWidget *pPreview = dlg.Preview(); pPreview && pPreview->IsSceneReady()) {
        QPainter painter(&shot);
        painter.drawImage(QRect(pPreview->mapTo(&dlg, QPoint(0, 0)), pPreview->size()),
                          pPreview->grabFramebuffer());
    }
    // Compressed once and written whole, as the renderer writes its pictures.
    Korvane::RgbImage picture;
    picture.width = shot.width();
    picture.height = shot.height();
    for (int y = 0; y < shot.height(); ++y)
        picture.rgb.insert(picture.rgb.end(), shot.constScanLine(y),
                           shot.constScanLine(y) + static_cast<size_t>(shot.width()) * 3);
    std::string error;
    if (shot.isNull() || !Korvane::WritePng(QFile::encodeName(sOut).toStdString(), picture, &error)) {
        std::fprintf(stderr, "could not save %s: %s\n", qPrintable(sOut), error.c_str());
        return 1;
    }
    std::printf("%s\n", qPrintable(sOut));
    return 0;
}
