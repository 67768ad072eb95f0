/*
 * Checks as pure functions, with no window or device, how a renderer is chosen from a set of
 * facts, which driver names count as drawing on the CPU, and how a setting's text is parsed.
 * ChooseRenderer gets each row of a table; the name check and the parser are tried on inputs they
 * must accept and inputs they must refuse.
 */
#include <gtest/gtest.h>

#include "engine/render/RendererChoice.h"

using namespace engine;

namespace {

constexpr auto kAuto = RendererKind::Auto;
constexpr auto kGpu = RendererKind::Gpu;
constexpr auto kSoft = RendererKind::Software;

TEST(RendererChoiceTest, TheWindowUsesTheGpuUnlessItsOpenGlDrawsOnTheCpu) {
    struct Case {
        const char* what;
        // The rows pin the precedence: the environment's driver name beats the setting, the
        // setting beats what is known of the device, and only Auto goes by that. So "opengles2"
        // gives the GPU even with the setting on software and llvmpipe as the driver.
        RendererFacts facts;
        RendererKind want;
    } cases[] = {
        {"a phone's GPU", {kAuto, "", false, false, "Adreno (TM) 610"}, kGpu},
        {"a desktop GPU before it is tried", {kAuto, "", false, false, ""}, kGpu},
        {"Mesa's llvmpipe once tried", {kAuto, "", false, false, "llvmpipe (LLVM 15.0.6, 256 bits)"}, kSoft},
        {"softpipe", {kAuto, "", false, false, "softpipe"}, kSoft},
        {"an emulator's SwiftShader", {kAuto, "", false, false, "Google SwiftShader"}, kSoft},
        {"Mesa told to rasterise on the CPU", {kAuto, "", true, false, ""}, kSoft},
        {"no GPU device at all", {kAuto, "", false, true, ""}, kSoft},
        {"the setting forces the GPU over llvmpipe", {kGpu, "", true, true, "llvmpipe"}, kGpu},
        {"the setting forces software on a real GPU", {kSoft, "", false, false, "Mali-G52"}, kSoft},
        {"SDL_RENDER_DRIVER=software beats the setting", {kGpu, "software", false, false, "Mali-G52"}, kSoft},
        {"SDL_RENDER_DRIVER names a GPU driver", {kSoft, "opengles2", true, true, "llvmpipe"}, kGpu},
        {"SDL_RENDER_DRIVER in capitals", {kAuto, "SOFTWARE", false, false, ""}, kSoft},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseRenderer(c.facts), c.want) << c.what;
}

TEST(RendererChoiceTest, CpuRasterisersAreKnownByNameAndSettingsParse) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Software Rasterizer", "Mesa X11 swrast",
                             "Apple Software Renderer", "GDI Generic"})
        EXPECT_TRUE(IsCpuRasteriser(name)) << name;
    for (const char* name :
         {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Adreno (TM) 640", "Mali-G76", "AMD Radeon"})
        EXPECT_FALSE(IsCpuRasteriser(name)) << name;

    // Starts as the GPU so that the first parse has to change it.
    RendererKind k = kGpu;
    EXPECT_TRUE(ParseRendererKind("software", k));
    EXPECT_EQ(k, kSoft);
    EXPECT_TRUE(ParseRendererKind("auto", k));
    EXPECT_EQ(k, kAuto);
    EXPECT_TRUE(ParseRendererKind("gpu", k));
    EXPECT_EQ(k, kGpu);
    // Matching is exact: capitals and shortened words are refused.
    for (const char* bad : {"", "GPU", "opengl", "soft"}) EXPECT_FALSE(ParseRendererKind(bad, k)) << bad;
    EXPECT_EQ(k, kGpu) << "a bad value leaves the setting alone";
}

}  // namespace
