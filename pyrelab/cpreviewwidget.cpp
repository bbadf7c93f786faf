// CPreviewWidget: the Qt host of CGlView's scene.
#include "cpreviewwidget.h"

#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include "cglview.h"
#include "math/kvgldraw.h"

CPreviewWidget::CPreviewWidget(CGlView *pView, QWidget *pParent)
    : QOpenGLWidget(pParent), m_pView(pView)
{
    setFormat(RequestedFormat());
    // Mouse and wheel events go on to the dialog, which turns the camera.
    setAttribute(Qt::WA_NoMousePropagation, false);
}

CPreviewWidget::~CPreviewWidget()
{
    ReleaseScene();
    // The base class destroys the context after this object is gone.
    if (QOpenGLContext *pContext = context())
        disconnect(pContext, nullptr, this, nullptr);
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
    if (pixel.compatibilityProfile)
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
    return format;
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

void CPreviewWidget::initializeGL()
{
    if (m_bFailed)
        return;
    // The scene's textures and lists live in this context; they go with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CPreviewWidget::ReleaseScene,
            Qt::UniqueConnection);
    // The scene names its start texture; an effect given a texture before
    // the preview first showed keeps its own name.
    const std::string sName = m_pView->m_System.GetTextureName();
    if (m_pView->InitScene() != 1) {
        Fail(QString::fromStdString(m_pView->LastError()));
        return;
    }
    if (!sName.empty())
        m_pView->m_System.SetTextureName(sName);
    const auto glText = [](GLenum name) {
        const auto *pText = reinterpret_cast<const char *>(glGetString(name));
        return pText ? QString::fromLatin1(pText) : QString();
    };
    m_sRenderer = tr("%1, OpenGL %2").arg(glText(GL_RENDERER), glText(GL_VERSION));
    // Bitmap fonts for the overlay, where a display can host freeglut.
    EnsureGlutInitialised();
    m_bSceneReady = true;
    m_RateClock.start();
    emit SceneReady();
}

void CPreviewWidget::resizeGL(int nWidth, int nHeight)
{
    if (m_bSceneReady)
        m_pView->ResizeScene(nWidth * devicePixelRatio(), nHeight * devicePixelRatio());
}

void CPreviewWidget::paintGL()
{
    if (!m_bSceneReady)
        return;
    m_pView->DrawScene();
    // The scene clears alpha to one half; Qt blends the preview into the
    // window by its alpha, so the window's grey would show through the
    // background. The frame is shown as drawn: opaque.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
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
    // The base class creates the context on the first resize.
    QOpenGLWidget::resizeEvent(pEvent);
    CheckContext();
}

void CPreviewWidget::showEvent(QShowEvent *pEvent)
{
    QOpenGLWidget::showEvent(pEvent);
    CheckContext();
}

void CPreviewWidget::CheckContext()
{
    // Qt gives up quietly (a warning on the console) when it cannot make a
    // context; the widget is then not valid and initializeGL never runs.
    if (!m_bFailed && isVisible() && !isValid())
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
    if (!m_bSceneReady || !context())
        return;
    m_bSceneReady = false;
    makeCurrent();
    m_pView->ReleaseScene();
    doneCurrent();
}
