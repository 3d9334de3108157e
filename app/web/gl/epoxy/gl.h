// The desktop renderer's GL header, for the browser build: WebGL 2 is OpenGL ES 3.0, and the
// renderer keeps to what both have but for the one desktop call below.
#pragma once
#include <GLES3/gl3.h>

// ES 3 has only the plural form.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
