// CPreviewWidget: the editor's preview (control 103). It only hosts an OpenGL
// context for CGlView and forwards to it: set-up, resize and one DrawScene
// per painted frame, which is one tick of the particle system. It also
// counts the frames it paints and feeds the rate to the view's overlay.
#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QString>

class CGlView;

class CPreviewWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    // The view must outlive the widget's GL use; the widget does not own it.
    explicit CPreviewWidget(CGlView *pView, QWidget *pParent = nullptr);
    ~CPreviewWidget() override;

    // The surface the view asks for, as Qt's format (compatibility profile).
    static QSurfaceFormat RequestedFormat();
    // Whether an OpenGL context of that format can be made at all. Where it
    // cannot, the widget must not be created: a window holding an OpenGL
    // widget then fails as a whole, not only its preview.
    static bool CanCreateContext(QString *pReason = nullptr);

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

signals:
    // No usable OpenGL context: the preview stays empty. Sent once.
    void SceneFailed(const QString &sReason);
    // The view has set its scene up (with its start texture) on the context.
    void SceneReady();
    // After each DrawScene.
    void FramePainted();

protected:
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    void Fail(const QString &sReason);
    void CheckContext();
    void ReleaseScene();

    CGlView *m_pView;
    bool m_bSceneReady = false;
    bool m_bFailed = false;
    qint64 m_nFrames = 0;
    qint64 m_nFramesInSecond = 0;
    QString m_sRenderer;
    QElapsedTimer m_RateClock;
};
