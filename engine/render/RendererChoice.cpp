/*
 * Picks between the GPU and the software renderer from facts about the machine. ReadRendererFacts
 * collects the environment variables and device nodes, and ChooseRenderer weighs them in a fixed
 * order: driver hint, app setting, then signs of CPU rendering. The choice itself touches no
 * environment and no state is kept between calls, so it can run again once the GL renderer's name
 * is known.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// An unset variable and one set to nothing both come back empty, so callers cannot tell them
// apart.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Mesa reads its switches as "1", "true", "y" or "yes".
bool EnvTrue(const char* name) {
    std::string v = Lower(Env(name));
    return v == "1" || v == "true" || v == "y" || v == "yes";
}

bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    // The error_code overloads keep a missing or unreadable directory from throwing: the loop is
    // then skipped or ends, and the answer is false.
    std::error_code ec;
    // Mesa's hardware drivers open a DRM node; NVIDIA's own driver and WSL's GPU have nodes of their own.
    for (const char* node : {"/dev/nvidiactl", "/dev/dxg"})
        if (fs::exists(node, ec)) return true;
    for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
#else
    // Phones and other desktops always have a GPU; what it is shows once its renderer is up.
    return true;
#endif
}

}  // namespace

// Matches substrings after lowercasing, so "llvmpipe (LLVM, 256 bits)" counts; an empty name
// matches nothing.
bool IsCpuRasteriser(std::string_view glRenderer) {
    std::string r = Lower(glRenderer);
    constexpr std::array<std::string_view, 6> kNames = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer", "swiftshader"};
    return std::any_of(kNames.begin(), kNames.end(),
                       [&r](std::string_view n) { return r.find(n) != r.npos; }) ||
           r.find("gdi generic") != r.npos;
}

RendererKind ChooseRenderer(const RendererFacts& f) {
    // Any hint other than "software", in any case, means Gpu, even when the app asked for
    // Software.
    if (!f.driverHint.empty())
        return Lower(f.driverHint) == "software" ? RendererKind::Software : RendererKind::Gpu;
    if (f.asked != RendererKind::Auto) return f.asked;
    if (f.softwareGlDeclared || f.noGpuDevice || IsCpuRasteriser(f.glRenderer)) return RendererKind::Software;
    return RendererKind::Gpu;
}

// Case-sensitive, and `out` keeps its value on failure.
bool ParseRendererKind(std::string_view text, RendererKind& out) {
    if (text == "auto")
        out = RendererKind::Auto;
    else if (text == "gpu")
        out = RendererKind::Gpu;
    else if (text == "software")
        out = RendererKind::Software;
    else
        return false;
    return true;
}

RendererFacts ReadRendererFacts(RendererKind asked) {
    RendererFacts f;
    f.asked = asked;
    f.driverHint = Env("SDL_RENDER_DRIVER");
    std::string gallium = Lower(Env("GALLIUM_DRIVER"));
    f.softwareGlDeclared = EnvTrue("LIBGL_ALWAYS_SOFTWARE") || gallium == "llvmpipe" || gallium == "softpipe";
    f.noGpuDevice = !HasGpuDevice();
    return f;
}

}  // namespace engine
