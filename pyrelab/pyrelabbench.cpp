// pyrelab --bench: the figure to hold against pyrelab-render --bench.
#include "pyrelabbench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "pyrelabdlg.h"
#include "pyrelabfiles.h"

namespace {

// The editor with its messages on standard error: nobody is there to close a box.
class CBenchDlg : public CPyrelabDlg {
public:
    explicit CBenchDlg(const QString &sData) : CPyrelabDlg(nullptr, sData) {}
    bool m_bFailed = false;

protected:
    void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon) override
    {
        std::fprintf(stderr, "pyrelab: %s: %s\n", qPrintable(sTitle), qPrintable(sText));
        if (icon == QMessageBox::Critical)
            m_bFailed = true;
    }
};

// Runs the event loop for `nMs` milliseconds or until `done` answers true.
template <typename Done>
void Spin(int nMs, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < nMs && !done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int RunEditorBench(const QString &sEffect, const QString &sData, QSize size, double fSeconds)
{
    CBenchDlg dlg(sData);
    dlg.show();
    if (!dlg.Files().LoadFrom(sEffect)) {
        std::fprintf(stderr, "pyrelab: cannot open %s\n", qPrintable(sEffect));
        return 1;
    }
    CPreviewWidget *pPreview = dlg.Preview();
    if (!pPreview) {
        std::fprintf(stderr, "pyrelab: no OpenGL preview on this display\n");
        return 1;
    }
    // The window grows or shrinks by what the preview lacks or has too much;
    // its layout hands the difference to the preview.
    for (int nTry = 0; nTry < 4 && pPreview->size() != size; ++nTry) {
        dlg.resize(dlg.size() + size - pPreview->size());
        Spin(100, [] { return false; });
    }
    Spin(10000, [pPreview] { return pPreview->IsSceneReady() || pPreview->HasFailed(); });
    if (!pPreview->IsSceneReady() || dlg.m_bFailed) {
        std::fprintf(stderr, "pyrelab: the preview could not start\n");
        return 1;
    }
    Spin(1000, [] { return false; });  // the effect settles, caches warm
    const qint64 nStart = pPreview->FramesPainted();
    QElapsedTimer clock;
    clock.start();
    Spin(static_cast<int>(fSeconds * 1000), [] { return false; });
    const double fElapsed = clock.nsecsElapsed() / 1e9;
    const qint64 nFrames = pPreview->FramesPainted() - nStart;
    std::printf("effect:            %s\n", qPrintable(sEffect));
    std::printf("preview:           %dx%d\n", pPreview->width(), pPreview->height());
    std::printf("renderer:          %s\n", qPrintable(pPreview->RendererText()));
    std::printf("live particles:    %zu\n", dlg.GlView().m_Effect.GetParticleCount());  // every emitter
    if (pPreview->IsReducedResolution())
        std::printf("resolution:        reduced to 1/%d (frames over 33 ms)\n", pPreview->Scale());
    else
        std::printf("resolution:        full\n");
    std::printf("frames per second: %.1f\n", nFrames / fElapsed);
    std::fflush(stdout);
    return 0;
}
