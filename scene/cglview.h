// CGlView: the editor's live preview scene. It owns the edited effect (its
// emitters, one of them selected) and renders it with a reference grid and a
// grey floor square on
// whatever OpenGL context is current. It holds no toolkit types, so the
// editor's OpenGL widget and the headless renderer drive the very same code;
// creating the context and presenting the frame belong to the host.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "overlayfont.h"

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

    // The texture the scene starts with, by name, and the folder where
    // textures are found when nothing else says (relative to the working
    // directory).
    static constexpr const char *StartTextureName = "twirl";
    static constexpr const char *DefaultTextureFolder = "../Data/Textures";
    // The file of the start texture in `folder` by the engine's rule
    // (texturefile.h); folder + "/twirl.bmp" when there is none, so a failure
    // names it; empty for an empty folder (none known).
    static std::string StartTextureFile(const std::string &folder = DefaultTextureFolder);

    // The camera the scene starts with.
    static constexpr float StartDistance = -10.0f;
    static constexpr float StartRotX = 45.0f;
    static constexpr float StartRotY = 45.0f;

    // The surface the host must create: double-buffered RGBA with 8 alpha
    // bits, a depth buffer, 8 stencil bits, compatibility profile.
    static CGlPixelFormat SetupPixelFormat();

    // Sets up the current context: GL state, the grid list, the start
    // texture (StartTextureFile of m_strTextureFolder; none when that is
    // empty). Answers 1, or -1 (and sets LastError) when no usable context
    // is current; the view shows nothing itself, its host reports the failure.
    int InitScene();
    // The fixed OpenGL state the scene draws with: smooth shading, a black
    // clear colour, depth test (less or equal), back faces culled. Lighting,
    // blending and texturing are the drawing code's business.
    static void SetupGlState();
    // Frees what InitScene and LoadTexture made in the current context: the
    // texture (and the outline measured for it) and the grid's display list.
    // The host calls it while that context is still current, before the
    // context goes; the view's destructor makes no GL call, as by then there
    // may be no context. Harmless when there is nothing to free; InitScene
    // may follow to set the scene up again.
    void ReleaseScene();
    // Viewport and perspective projection for a width x height drawable.
    void ResizeScene(int width, int height);
    // Renders one frame and advances every emitter by one tick. The
    // host presents the frame (swaps buffers). Always answers 1.
    int DrawScene();
    // The start of every frame: clears it to the background colour and sets
    // the camera, with lighting and texturing off.
    void BeginFrame();
    // Uploads an image file as the particle texture, read as its extension
    // says (.tga, .pcx, .ppm, .png; anything else as a 24-bit BMP) by the
    // engine's image loader; on failure the previous texture stays. A path
    // that names no file fails before the loader is asked (which would report
    // it as an engine message). The loader's messages still go to the
    // engine's message stream; the last one is the reason in LastError. In
    // every case the system's TextureId becomes m_nTexture. The texture is
    // the selected emitter's; the other emitters keep theirs.
    bool LoadTexture(const std::string &path);
    // The picture file the emitter's texture was last read from by
    // LoadTexture; empty when it has none.
    std::string TexturePathOf(std::size_t index) const;

    // The camera. Angles are degrees, kept within a turn either way (as
    // fmod keeps them: -30 stays -30, 370 becomes 10); the distance is the
    // scene's place along z (ZoomIn stops at NearestDistance). The camera turns about the
    // target, the scene point shown in the middle of the view (the origin
    // unless FrameParticles moved it). The host redraws after a change.
    float RotX() const { return m_fRotX; }
    float RotY() const { return m_fRotY; }
    float Distance() const { return m_fDistance; }
    KvCVec3D Target() const { return m_Target; }
    void SetRotX(double degrees);
    void SetRotY(double degrees);
    void SetDistance(float distance) { m_fDistance = distance; }
    void SetTarget(const KvCVec3D &target) { m_Target = target; }
    // Moves the scene one unit nearer the camera, but never nearer than
    // NearestDistance: the camera stops short of the target instead of
    // passing through it and seeing the scene from behind.
    void ZoomIn();
    static constexpr float NearestDistance = 1.0f;
    // Slides the target across the view as a hand drag would: the scene
    // point under the mouse follows it (dx right, dy down, in pixels of a
    // view viewHeight pixels high).
    void Pan(double dxPixels, double dyPixels, int viewHeight);
    // Moves the scene one unit farther away.
    void ZoomOut();
    // The start camera: distance, both angles and the target as constructed.
    void ResetCamera();
    // Points the camera at the live particles (where they are drawn this
    // tick, sprites with their size) and moves it so that they fill the
    // view at the current angles; with no live particle, at the emitter's
    // shape. Kept within the projection's far plane. Answers whether there
    // were particles to frame.
    bool FrameParticles();

    // The colour frames are cleared to (0 to 1 each; black to start with).
    void SetBackground(float red, float green, float blue);
    const float *Background() const { return m_fBackground; }

    // Outlines the selected emitter's shape in yellow under the current camera: a cross
    // for the point, the box between the two points, the circle of the round
    // shapes (the disc with its two diameters), always in front of the scene.
    // DrawScene calls it after the particles when m_bShowEmitter is set.
    void DrawEmitter();
    // Writes live particles / limit and m_fFramesPerSecond in the top left
    // corner on an opaque dark panel, which particles never show through. DrawScene calls it last when m_bShowOverlay is
    // set. Without a display (no bitmap fonts) only the panel is drawn.
    void DrawOverlay();

    // Draws and ticks every emitter in order; a hidden one ticks without
    // drawing. With the view's own texture and a
    // picture without alpha, alpha and premultiplied blending draw a copy
    // whose alpha is the picture's brightness (black is clear, not a black
    // square); additive blending draws the picture as it is.
    void DrawParticles();
    // Frees the view's textures, every emitter's (its context current); the names become 0.
    void ReleaseTextures();

    // The emitters. The rows, the texture and the blend edit the selected
    // emitter's system, System(); the preview draws every shown emitter and
    // outlines the selected one. Each emitter's texture goes with it through
    // these operations, which keep m_nTexture (and its copies) the selected
    // emitter's: change the list of m_Effect's emitters through them only.
    KvCSystemeParticule &System() { return m_Effect.GetSystem(m_nSelected); }
    const KvCSystemeParticule &System() const { return m_Effect.GetSystem(m_nSelected); }
    std::size_t SelectedEmitter() const { return m_nSelected; }
    void SelectEmitter(std::size_t index);
    // Inserts an emitter before `index` without a texture (its TextureId 0)
    // and answers where it went; the selection stays on its emitter.
    std::size_t InsertEmitter(std::size_t index, KvEffectEmitter emitter);
    // Removes an emitter and frees its texture; the last one stays (false).
    // A removed selected emitter passes the selection to the one that
    // takes its place, or to the one before it.
    bool RemoveEmitter(std::size_t index);
    // Moves an emitter to stand at `to`; the selection stays on its emitter.
    void MoveEmitter(std::size_t from, std::size_t to);
    // Replaces every emitter (a file read, an undo), freeing every texture:
    // each system's TextureId becomes 0 until its texture is loaded.
    void SetEmitters(std::vector<KvEffectEmitter> emitters, std::size_t selected = 0);
    // The RGBA copy of tightly packed RGB pixels that takes the brightest
    // channel as alpha; premultiplied keeps the colour, otherwise it is
    // divided by alpha (so alpha blending gives back the picture) and a clear
    // texel takes its most opaque neighbour's colour.
    static std::vector<unsigned char> BrightnessAsAlpha(const unsigned char *rgb, int width, int height,
                                                        bool premultiplied);

    // Why InitScene or LoadTexture failed last, empty otherwise.
    const std::string &LastError() const { return m_strError; }

    // The edited effect; see System() and the emitter operations above.
    KvCEffect m_Effect;
    // Where InitScene looks for the start texture; empty: nowhere.
    std::string m_strTextureFolder = DefaultTextureFolder;
    unsigned int m_nTexture;
    // Copies of a picture without alpha for alpha and premultiplied blending; 0 otherwise.
    unsigned int m_nTextureStraight = 0;
    unsigned int m_nTexturePremultiplied = 0;
    bool m_bShowGrid;
    bool m_bShowFloor = true;
    bool m_bShowEmitter = false;
    bool m_bShowOverlay = false;
    float m_fFramesPerSecond = 0.0f;  // fed by the host, shown by the overlay
    std::string m_strOverlayNote;     // a third overlay line from the host; empty: none
    // Ticks each frame runs: 1, a tick a frame drawn; a host that keeps the
    // effect to a clock of its own asks for 0 or more.
    int m_nTicksPerFrame = 1;

protected:
    std::string m_strError;

private:
    // A texture and the copies made of it for alpha and premultiplied blending.
    struct CEmitterTexture {
        unsigned int texture = 0;
        unsigned int straight = 0;
        unsigned int premultiplied = 0;
        std::string path;
    };
    // Frees the selected emitter's texture (m_nTexture and its copies).
    void ReleaseSelectedTextures();
    static void Release(CEmitterTexture &texture);
    // Draws one emitter's particles with its texture's copy for its blending.
    void DrawSystem(KvCSystemeParticule &system, const CEmitterTexture &texture);
    // Makes the emitter at index the selected one, its slot's texture the view's.
    void TakeTextures(std::size_t index);
    // Brings m_OtherTextures to one slot per emitter.
    void KeepTexturesInStep();

    std::size_t m_nSelected = 0;
    std::string m_strTexturePath;  // the selected emitter's picture file
    // The textures of the emitters that are not selected, one slot per
    // emitter; the selected emitter's slot is empty (its texture is m_nTexture).
    std::vector<CEmitterTexture> m_OtherTextures = std::vector<CEmitterTexture>(1);
    float m_fDistance;
    float m_fRotX;
    float m_fRotY;
    KvCVec3D m_Target;
    bool m_bGridBuilt = false;  // whether this view compiled the grid's list
    COverlayFont m_OverlayFont;
    float m_fAspect = 1.0f;  // of the drawable, as ResizeScene was last told
    float m_fBackground[3] = {0.0f, 0.0f, 0.0f};
};
