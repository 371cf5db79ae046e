// GL ES 3 entry points (internal to the renderer). Desktop GL 3.3 core contexts answer the same
// calls through the vendor-neutral dispatch, so one set of headers serves both.
#pragma once
#include <GLES3/gl3.h>
