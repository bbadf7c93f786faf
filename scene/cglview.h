// CGlView: the editor's live preview scene. It owns the edited particle
// system and renders it with a reference grid and a grey floor square on
// whatever OpenGL context is current. It holds no toolkit types, so the
// editor's OpenGL widget and the headless renderer drive the very same code;
// creating the context and presenting the frame belong to the host.
#pragma once

#include <string>

#include "object/kvcsystemeparticule.h"

// The drawable a host should ask for before the view draws into it.
struct CGlPixelFormat {
    bool doubleBuffer = true;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    bool compatibilityProfile = true;  // glBegin/glEnd, display lists, attribute stacks
};

class CGlView {
public:
    CGlView();
    virtual ~CGlView() = default;

    CGlView(const CGlView &) = delete;
    CGlView &operator=(const CGlView &) = delete;

    // The surface the host must create: double-buffered RGBA with 8 alpha
    // bits, a depth buffer, 8 stencil bits, compatibility profile.
    static CGlPixelFormat SetupPixelFormat();

    // Sets up the current context: GL state, the grid list, the default
    // texture "../Data/Textures/twirl.bmp". Answers 1, or -1 (and sets
    // LastError) when no usable context is current; the view shows nothing
    // itself, its host reports the failure.
    int InitScene();
    // Viewport and perspective projection for a width x height drawable.
    void ResizeScene(int width, int height);
    // Renders one frame and advances the particle system by one tick. The
    // host presents the frame (swaps buffers). Always answers 1.
    int DrawScene();
    // Uploads a 24-bit BMP as the particle texture; on failure the previous
    // texture stays. In every case the system's TextureId becomes m_nTexture.
    bool LoadTexture(const std::string &path);
    // Moves the scene one unit nearer the camera.
    void ZoomIn();
    // Moves the scene one unit farther away.
    void ZoomOut();

    // Outlines the emitter's shape in yellow under the current camera: a cross
    // for the point, the box between the two points, the circle of the round
    // shapes (the disc with its two diameters), always in front of the scene.
    // DrawScene calls it after the particles when m_bShowEmitter is set.
    void DrawEmitter();
    // Writes live particles / limit and m_fFramesPerSecond in the top left
    // corner on a dim panel. DrawScene calls it last when m_bShowOverlay is
    // set. Without a display (no bitmap fonts) only the panel is drawn.
    void DrawOverlay();

    // Why InitScene or LoadTexture failed last, empty otherwise.
    const std::string &LastError() const { return m_strError; }

    float m_fDistance;
    float m_fRotX;
    float m_fRotY;
    KvCSystemeParticule m_System;
    unsigned int m_nTexture;
    bool m_bShowGrid;
    bool m_bShowEmitter = false;
    bool m_bShowOverlay = false;
    float m_fFramesPerSecond = 0.0f;  // fed by the host, shown by the overlay

protected:
    std::string m_strError;
};
