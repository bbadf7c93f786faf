// CPreviewWidget: the Qt host of CGlView's scene.
#include "cpreviewwidget.h"

#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "cglview.h"
#include "math/kvgldraw.h"

CPreviewWindow::CPreviewWindow(CPreviewWidget *pOwner)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), m_pOwner(pOwner)
{
    QSurfaceFormat format = CPreviewWidget::RequestedFormat();
    // The window is shown as drawn: a window with alpha would let the desktop
    // through where the scene clears alpha to one half.
    format.setAlphaBufferSize(0);
    setFormat(format);
    // Input goes to the widgets under the window: the dialog turns the camera.
    setFlag(Qt::WindowTransparentForInput);
    // The next frame as soon as this one is shown: one frame, one tick.
    connect(this, &QOpenGLWindow::frameSwapped, this, [this] { QOpenGLWindow::update(); });
}

void CPreviewWindow::initializeGL() { m_pOwner->InitializeGL(); }
void CPreviewWindow::resizeGL(int nWidth, int nHeight) { m_pOwner->ResizeGL(nWidth, nHeight); }
void CPreviewWindow::paintGL() { m_pOwner->PaintGL(); }

CPreviewWidget::CPreviewWidget(CGlView *pView, QWidget *pParent)
    : QWidget(pParent), m_pView(pView)
{
    m_pWindow = new CPreviewWindow(this);
    m_pContainer = QWidget::createWindowContainer(m_pWindow, this);
    m_pContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pContainer->setFocusPolicy(Qt::NoFocus);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pContainer);
}

CPreviewWidget::~CPreviewWidget()
{
    ReleaseScene();
    if (QOpenGLContext *pContext = m_pWindow->context())
        disconnect(pContext, nullptr, this, nullptr);
    disconnect(m_pWindow, nullptr, nullptr, nullptr);
}

QSurfaceFormat CPreviewWidget::RequestedFormat()
{
    const CGlPixelFormat pixel = CGlView::SetupPixelFormat();
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(pixel.doubleBuffer ? QSurfaceFormat::DoubleBuffer
                                              : QSurfaceFormat::SingleBuffer);
    format.setRedBufferSize(pixel.redBits);
    format.setGreenBufferSize(pixel.greenBits);
    format.setBlueBufferSize(pixel.blueBits);
    format.setAlphaBufferSize(pixel.alphaBits);
    format.setDepthBufferSize(pixel.depthBits);
    format.setStencilBufferSize(pixel.stencilBits);
    // Frames go out as fast as they are drawn: the effect's pace is one tick
    // a frame, and a vertical sync would tie it to the screen.
    format.setSwapInterval(0);
    if (pixel.compatibilityProfile)
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
    return format;
}

void CPreviewWidget::PrepareApplication()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

bool CPreviewWidget::CanCreateContext(QString *pReason)
{
    QOpenGLContext probe;
    probe.setFormat(RequestedFormat());
    if (probe.create())
        return true;
    if (pReason)
        *pReason = tr("no OpenGL context can be created on this display");
    return false;
}

QSurfaceFormat CPreviewWidget::format() const
{
    if (QOpenGLContext *pContext = m_pWindow->context())
        return pContext->format();
    return m_pWindow->format();
}

QImage CPreviewWidget::grabFramebuffer()
{
    if (!m_bSceneReady)
        return QImage();
    // The back buffer holds nothing once swapped: the frame is drawn again,
    // by a copy of the effect whose tick is then thrown away, and read
    // before it is shown.
    m_pWindow->makeCurrent();
    KvCEffect copy = m_pView->m_Effect;
    std::swap(copy, m_pView->m_Effect);
    const qreal fRatio = m_pWindow->devicePixelRatio();
    const int nWidth = qRound(m_pWindow->width() * fRatio);
    const int nHeight = qRound(m_pWindow->height() * fRatio);
    DrawScaled(nWidth, nHeight);
    std::swap(copy, m_pView->m_Effect);
    QImage image(nWidth, nHeight, QImage::Format_RGBX8888);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, nWidth, nHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glPopClientAttrib();
    m_pWindow->doneCurrent();
    return image.mirrored();
}

void CPreviewWidget::makeCurrent() { m_pWindow->makeCurrent(); }
void CPreviewWidget::doneCurrent() { m_pWindow->doneCurrent(); }
void CPreviewWidget::update() { m_pWindow->update(); }

void CPreviewWidget::InitializeGL()
{
    if (m_bFailed)
        return;
    // The scene's textures and lists live in this context; they go with it.
    connect(m_pWindow->context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &CPreviewWidget::ReleaseScene, Qt::UniqueConnection);
    // The scene names its start texture; an effect given a texture before
    // the preview first showed keeps its own name.
    const std::string sName = m_pView->System().GetTextureName();
    if (m_pView->InitScene() != 1) {
        Fail(QString::fromStdString(m_pView->LastError()));
        return;
    }
    if (!sName.empty())
        m_pView->System().SetTextureName(sName);
    const auto glText = [](GLenum name) {
        const auto *pText = reinterpret_cast<const char *>(glGetString(name));
        return pText ? QString::fromLatin1(pText) : QString();
    };
    m_sRenderer = tr("%1, OpenGL %2").arg(glText(GL_RENDERER), glText(GL_VERSION));
    // Bitmap fonts for the overlay, where a display can host freeglut.
    EnsureGlutInitialised();
    m_bSceneReady = true;
    m_RateClock.start();
    m_ScaleClock.invalidate();
    m_nScaleFrames = 0;
    emit SceneReady();
}

void CPreviewWidget::ResizeGL(int nWidth, int nHeight)
{
    if (m_bSceneReady)
        m_pView->ResizeScene(nWidth * m_pWindow->devicePixelRatio(),
                             nHeight * m_pWindow->devicePixelRatio());
}

void CPreviewWidget::DrawScaled(int nWidth, int nHeight)
{
    const int nScale = m_nScale;
    if (nScale <= 1) {
        m_pView->ResizeScene(nWidth, nHeight);
        m_pView->DrawScene();
        return;
    }
    // The scene at a fraction of the size in the corner of the back buffer,
    // copied into a texture and drawn back over the whole window, scaled up
    // with linear filtering.
    const int nSmallWidth = std::max(1, nWidth / nScale);
    const int nSmallHeight = std::max(1, nHeight / nScale);
    m_pView->ResizeScene(nSmallWidth, nSmallHeight);
    // The overlay's text is drawn afterwards, sharp, at the full size.
    const bool bOverlay = m_pView->m_bShowOverlay;
    m_pView->m_bShowOverlay = false;
    m_pView->DrawScene();
    m_pView->m_bShowOverlay = bOverlay;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (m_nScaledTexture == 0)
        glGenTextures(1, &m_nScaledTexture);
    glBindTexture(GL_TEXTURE_2D, m_nScaledTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glReadBuffer(GL_BACK);
    if (m_nTextureWidth != nSmallWidth || m_nTextureHeight != nSmallHeight) {
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, nSmallWidth, nSmallHeight, 0);
        m_nTextureWidth = nSmallWidth;
        m_nTextureHeight = nSmallHeight;
    } else {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, nSmallWidth, nSmallHeight);
    }
    glViewport(0, 0, nWidth, nHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    m_pView->ResizeScene(nWidth, nHeight);
    if (bOverlay)
        m_pView->DrawOverlay();
}

void CPreviewWidget::PaintGL()
{
    if (!m_bSceneReady)
        return;
    // Frames slower than the budget on average, over half a second at
    // least, halve the resolution the scene is drawn at, down to a quarter.
    // What a frame costs also depends on what the machine does besides, so
    // after a while at a lower resolution the higher one is tried again.
    if (!m_ScaleClock.isValid())
        m_ScaleClock.start();
    ++m_nScaleFrames;
    if (m_nForcedScale > 0) {
        m_nScale = m_nForcedScale;
    } else if (m_ScaleClock.elapsed() >= 500 && m_nScaleFrames >= 5) {
        const double fAverageMs = static_cast<double>(m_ScaleClock.elapsed()) / m_nScaleFrames;
        const int nBefore = m_nScale;
        if (fAverageMs > FrameBudgetMs && m_nScale < MaxScale)
            m_nScale *= 2;
        else if (m_nScale > 1 && m_ScaleClock.elapsed() >= RetryMs)
            m_nScale /= 2;
        if (m_nScale != nBefore || m_ScaleClock.elapsed() >= RetryMs) {
            m_ScaleClock.restart();
            m_nScaleFrames = 0;
        }
    }
    m_pView->m_strOverlayNote =
        m_nScale > 1 ? "reduced resolution 1/" + std::to_string(m_nScale) : std::string();
    const qreal fRatio = m_pWindow->devicePixelRatio();
    DrawScaled(qRound(m_pWindow->width() * fRatio), qRound(m_pWindow->height() * fRatio));
    ++m_nFrames;
    ++m_nFramesInSecond;
    const qint64 nElapsed = m_RateClock.elapsed();
    if (nElapsed >= 500) {
        m_pView->m_fFramesPerSecond = static_cast<float>(m_nFramesInSecond * 1000.0 / nElapsed);
        m_nFramesInSecond = 0;
        m_RateClock.restart();
    }
    emit FramePainted();
}

void CPreviewWidget::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    CheckContext();
}

void CPreviewWidget::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    CheckContext();
}

void CPreviewWidget::CheckContext()
{
    // Qt gives up quietly (a warning on the console) when it cannot make a
    // context; the window then has none once it is exposed.
    if (!m_bFailed && isVisible() && m_pWindow->isExposed() && !m_pWindow->isValid())
        Fail(tr("no OpenGL context could be created for the preview"));
}

void CPreviewWidget::Fail(const QString &sReason)
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_bSceneReady = false;
    emit SceneFailed(sReason);
}

void CPreviewWidget::ReleaseScene()
{
    if (!m_bSceneReady || !m_pWindow->context())
        return;
    m_bSceneReady = false;
    m_pWindow->makeCurrent();
    m_pView->ReleaseScene();
    if (m_nScaledTexture != 0) {
        glDeleteTextures(1, &m_nScaledTexture);
        m_nScaledTexture = 0;
    }
    m_pWindow->doneCurrent();
}
