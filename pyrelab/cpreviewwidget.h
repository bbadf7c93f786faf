// CPreviewWidget: the editor's preview (control 103). It only hosts an OpenGL
// context for CGlView and forwards to it: set-up, resize and one DrawScene
// per painted frame, which is one tick of the particle system. It also
// counts the frames it paints and feeds the rate to the view's overlay.
//
// The frames are drawn in a native OpenGL window held in the widget, which
// swaps its buffers straight to the screen: an OpenGL widget would be drawn
// into a texture and the whole editor window composed again around it every
// frame, which costs more than the scene itself. The window lets input
// through, so the mouse, the wheel, the keys and tool tips reach the widgets
// as before.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWindow>
#include <QString>
#include <QWidget>

class CGlView;
class CPreviewWidget;

// The native window the frames are drawn in.
class CPreviewWindow : public QOpenGLWindow {
    Q_OBJECT

public:
    explicit CPreviewWindow(CPreviewWidget *pOwner);

protected:
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;

private:
    CPreviewWidget *m_pOwner;
};

class CPreviewWidget : public QWidget {
    Q_OBJECT

public:
    // The view must outlive the widget's GL use; the widget does not own it.
    explicit CPreviewWidget(CGlView *pView, QWidget *pParent = nullptr);
    ~CPreviewWidget() override;

    // The surface the view asks for, as Qt's format (compatibility profile).
    static QSurfaceFormat RequestedFormat();
    // Whether an OpenGL context of that format can be made at all. Where it
    // cannot, the widget must not be created.
    static bool CanCreateContext(QString *pReason = nullptr);
    // To be called before the application object is made. Where nothing
    // paces a window's frames (no compositor, swap interval 0), Qt waits
    // 5 ms before each update a window asks for: more than a light effect
    // takes to draw. The preview asks for its next frame as soon as one is
    // shown, so it waits for nothing; a value the user set is kept.
    static void PrepareApplication();

    // True once a context exists and the view has set its scene up on it.
    bool IsSceneReady() const { return m_bSceneReady; }
    // True once the widget has found that it cannot preview (no context, or
    // the view refused the one it got).
    bool HasFailed() const { return m_bFailed; }
    // Frames painted so far; each is one DrawScene.
    qint64 FramesPainted() const { return m_nFrames; }
    // The OpenGL renderer and version the preview draws with, as the driver
    // names them ("llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 ..."); empty
    // until the scene is ready.
    QString RendererText() const { return m_sRenderer; }
    // The format of the context the frames are drawn with.
    QSurfaceFormat format() const;
    // The last frame shown, read back from the window.
    QImage grabFramebuffer();
    // The preview's context made current (for uploading textures), and released.
    void makeCurrent();
    void doneCurrent();
    // Asks for the next frame (the preview also goes on drawing by itself).
    void update();
    // Whether the frames are drawn at a lower resolution and scaled up, as
    // the preview does while a frame takes longer than FrameBudgetMs.
    bool IsReducedResolution() const { return m_nScale > 1; }
    // A frame slower than this, on average, halves the internal resolution,
    // down to 1 / MaxScale of the preview's each way.
    static constexpr double FrameBudgetMs = 1000.0 / 30.0;
    static constexpr int MaxScale = 4;
    // How long a lower resolution is kept before the higher one is tried again.
    static constexpr qint64 RetryMs = 5000;
    // The internal resolution is the preview's divided by this.
    int Scale() const { return m_nScale; }
    // Lets tests drive the reduction: 0 measures, 1, 2 or 4 forces a scale.
    void ForceScale(int nScale) { m_nForcedScale = nScale; }

signals:
    // No usable OpenGL context: the preview stays empty. Sent once.
    void SceneFailed(const QString &sReason);
    // The view has set its scene up (with its start texture) on the context.
    void SceneReady();
    // After each DrawScene.
    void FramePainted();

protected:
    void resizeEvent(QResizeEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    friend class CPreviewWindow;
    void InitializeGL();
    void ResizeGL(int nWidth, int nHeight);
    void PaintGL();
    void DrawScaled(int nWidth, int nHeight);
    void Fail(const QString &sReason);
    void CheckContext();
    void ReleaseScene();

    CGlView *m_pView;
    CPreviewWindow *m_pWindow = nullptr;
    QWidget *m_pContainer = nullptr;
    bool m_bSceneReady = false;
    bool m_bFailed = false;
    qint64 m_nFrames = 0;
    qint64 m_nFramesInSecond = 0;
    QString m_sRenderer;
    QElapsedTimer m_RateClock;
    QElapsedTimer m_ScaleClock;  // since the scale was last judged
    qint64 m_nScaleFrames = 0;   // frames since then
    int m_nScale = 1;         // the internal resolution is the drawable's / m_nScale
    int m_nForcedScale = 0;
    unsigned int m_nScaledTexture = 0;
    int m_nTextureWidth = 0;
    int m_nTextureHeight = 0;
};
