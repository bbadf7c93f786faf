/*
 * Builds a desktop OpenGL context with no window: it fetches the surfaceless platform display
 * through the EGL extension entry point, initialises it, binds the OpenGL API, picks an RGBA8
 * pbuffer config with depth and stencil, creates a pbuffer of the requested size and a
 * compatibility-profile context, and makes that context current. Each failing step stores its
 * reason in m_error and stops there. The handles already stored stay for the destructor to
 * release. IsValid looks only at m_context, which is cleared when making it current fails.
 */
#include "headlessgl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace Korvane {

namespace {

std::string EglErrorText(const char *what)
{
    char code[16];
    // eglGetError reports the last failure on this thread, so this must be called straight after
    // the EGL call that failed.
    snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

HeadlessGlContext::HeadlessGlContext(int width, int height) : m_width(width), m_height(height)
{
    // eglGetPlatformDisplayEXT is an extension entry point, so it is looked up at run time instead
    // of being linked.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        m_error = "EGL has no eglGetPlatformDisplayEXT";
        return;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        m_error = EglErrorText("eglGetPlatformDisplayEXT(surfaceless)");
        return;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        m_error = EglErrorText("eglInitialize");
        return;
    }
    // Stored only once eglInitialize succeeds, so the destructor terminates only a display that
    // was initialised.
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        m_error = EglErrorText("eglBindAPI(OpenGL)");
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        m_error = EglErrorText("eglChooseConfig(pbuffer, OpenGL, RGBA8, depth, stencil)");
        return;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        m_error = EglErrorText("eglCreatePbufferSurface");
        return;
    }
    m_surface = surface;
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        m_error = EglErrorText("eglCreateContext(compatibility profile)");
        return;
    }
    m_context = context;
    // A context that cannot be made current is destroyed and cleared, so IsValid reports false
    // while m_error keeps the eglMakeCurrent reason.
    if (!MakeCurrent()) {
        eglDestroyContext(display, context);
        m_context = nullptr;
    }
}

bool HeadlessGlContext::MakeCurrent()
{
    if (!m_context)
        return false;
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        m_error = EglErrorText("eglMakeCurrent");
        return false;
    }
    return true;
}

HeadlessGlContext::~HeadlessGlContext()
{
    if (!m_display)
        return;
    // Unbinding first lets the context and surface be destroyed now rather than deferred while
    // they are still current.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context)
        eglDestroyContext(m_display, m_context);
    if (m_surface)
        eglDestroySurface(m_display, m_surface);
    eglTerminate(m_display);
}

}  // namespace Korvane
