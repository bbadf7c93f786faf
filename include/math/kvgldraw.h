// OpenGL drawing helpers any engine view can use: the reference grid compiled
// into a display list, and screen overlays (bitmap text, translucent panels)
// drawn in window pixels on top of a 3D scene. All of them work on the
// current rendering context, report no errors and write no call-stack report.
//
// Bitmap text uses freeglut's fonts, which exist only once freeglut has been
// initialised, and freeglut can only be initialised where an X display can be
// opened. Without one the text functions draw no characters but still leave
// matrices and attributes exactly as promised; they never end the process.
#pragma once

// The display-list name of the reference grid. Fixed, not taken from
// glGenLists, so every view replays the grid by the same number.
extern const int GridDisplayList;

// Makes sure freeglut is initialised (once per process) when an X display
// with GLX can be opened, and answers whether bitmap text can be drawn.
// A freeglut already initialised by the program is used as it is.
bool EnsureGlutInitialised();

// Compiles the red (x = 0), green (z = 0) and blue (y = 0) square grids,
// -100 to 100 at a spacing of 2, into display list GridDisplayList. The list
// switches lighting off for its lines and leaves lighting enabled when replayed.
void BuildGridDisplayList();

// Saves the projection matrix and sets a pixel projection with the origin in
// the top left corner and y growing downwards; loads identity into the
// model-view matrix without saving it. The size is the current GLUT window's,
// or the current viewport's where no GLUT window is current.
void BeginOrtho2D();

// Restores the projection matrix saved by BeginOrtho2D and selects the
// model-view matrix.
void EndOrtho2D();

// Sets the raster position to (x, y) in the current matrices and draws the
// text up to its first zero character with a GLUT bitmap font (for example
// GLUT_BITMAP_HELVETICA_12), one character at a time, without line breaking.
void DrawBitmapText(float x, float y, void *font, const char *text);

// Text in 12-point Helvetica at window pixel (x, y), in the current colour.
void DrawScreenText(float x, float y, const char *text);

// Text in 12-point Helvetica, colour (r, g, b) added to what is behind it;
// every attribute is restored afterwards.
void DrawScreenTextColor(float x, float y, float r, float g, float b, const char *text);

// DrawScreenTextColor with 24-point Times Roman.
void DrawScreenTextLarge(float x, float y, float r, float g, float b, const char *text);

// A rectangle of width x height pixels with its top left corner at (x, y),
// filled with colour (r, g, b, a) added to what is behind it, and outlined in
// the same colour. Alpha 0 draws nothing. Every attribute is restored.
void DrawScreenPanel(float x, float y, float width, float height, float r, float g, float b,
                     float a);
