// A desktop OpenGL compatibility context without any display: EGL on Mesa's
// surfaceless platform, drawing into a pbuffer. The renderer command and the
// drawing tests use it; it holds no Qt and no X.
#pragma once

#include <string>

namespace Korvane {

class HeadlessGlContext {
public:
    // Creates the context with a width x height RGBA8 pbuffer, depth 24,
    // stencil 8, and makes it current. Check IsValid() afterwards.
    HeadlessGlContext(int width, int height);
    ~HeadlessGlContext();

    HeadlessGlContext(const HeadlessGlContext &) = delete;
    HeadlessGlContext &operator=(const HeadlessGlContext &) = delete;

    bool IsValid() const { return m_context != nullptr; }
    // Why the context could not be made, empty when it was.
    const std::string &Error() const { return m_error; }
    bool MakeCurrent();
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void *m_display = nullptr;
    void *m_surface = nullptr;
    void *m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::string m_error;
};

}  // namespace Korvane
