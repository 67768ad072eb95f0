#pragma once
#include <string>
#include <string_view>

namespace engine {

// Which renderer draws the window.
enum class RendererKind {
    Auto,      // a real GPU where there is one, our own software frame otherwise
    Gpu,       // SDL's accelerated renderer (OpenGL, GLES), whatever rasterises behind it
    Software,  // our own frame: rectangle copies and the span filler, shown on the window's surface
};

// What is known about the machine when the window's renderer is picked. A GL driver that rasterises
// on the CPU (Mesa's llvmpipe under a virtual display, a phone emulator) costs more memory and time
// than our own software frame and draws the same pictures, so Auto leaves it alone.
struct RendererFacts {
    RendererKind asked = RendererKind::Auto;  // the app's setting (--renderer)
    std::string driverHint;                   // SDL_RENDER_DRIVER as set, "" when not
    bool softwareGlDeclared = false;          // the environment tells Mesa to rasterise on the CPU
    bool noGpuDevice = false;                 // a desktop with no GPU device node at all
    std::string glRenderer;                   // GL_RENDERER of the GPU renderer once tried, "" before
};

// Gpu or Software (never Auto). Called once before any renderer exists, and again with `glRenderer`
// filled once the GPU renderer is up, which may turn it down. SDL_RENDER_DRIVER wins over the setting,
// since it is what someone at the machine asked for just now. Pure, for tests.
RendererKind ChooseRenderer(const RendererFacts& facts);

// Whether a GL_RENDERER string names a rasteriser running on the CPU.
bool IsCpuRasteriser(std::string_view glRenderer);

// Parses a --renderer value ("auto", "gpu", "software"); false for anything else.
bool ParseRendererKind(std::string_view text, RendererKind& out);

// Facts read from this process's environment and devices (glRenderer left empty).
RendererFacts ReadRendererFacts(RendererKind asked);

}  // namespace engine
