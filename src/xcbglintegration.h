#pragma once

// Under X, Qt loads an OpenGL integration (Mesa and its shader compiler) when it makes the first
// window, which costs about 60 ms and 50 MiB at start-up; no widget of this program draws with
// OpenGL. Asks for none, unless the user chose one. Call before the application object
// exists; does nothing on platforms without X.
void skipXcbGlIntegration();
