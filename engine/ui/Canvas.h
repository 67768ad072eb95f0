#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "engine/render/Renderer.h"

// Fields for templates: referenceResolution, matchWidthOrHeight, sortingLayer, sortingOrder,
// overrideSorting, planeDistance. worldCamera is set from code (null: the main camera).
namespace engine {

class Camera;
class Node;
class RectTransform;

// The root of a UI tree. It follows its camera: the canvas node sits at the camera's centre,
// planeDistance in front of it, scaled so one canvas unit covers ScaleFactor() screen pixels. Its
// children are laid out by their RectTransforms in canvas units, and live in world space like
// everything else.
//
// Scaling: the canvas is referenceResolution (1920x1080) scaled to the screen, matching its height
// by default (matchWidthOrHeight = 1): a landscape phone wider than 16:9 gets a canvas 1080 units
// tall and more than 1920 wide, so nothing laid out for the reference is cut off. 0 matches the width
// instead, values between blend the two in log space.
//
// Draw order: canvases after the world, by sorting layer, then sortingOrder, then creation; inside a
// canvas in hierarchy order (a parent before its children, siblings in order). A nested canvas with
// overrideSorting is drawn (and hit) as a canvas of its own.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    bool overrideSorting = false;
    float planeDistance = 10;
    Ref<Camera> worldCamera;

    void Awake() override;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // True when no ancestor has a canvas.
    bool IsRootCanvas() const;
    // Drawn and hit-tested as a canvas of its own (a root, or nested with overrideSorting).
    bool IsSeparatelySorted() const;
    RectTransform* Rect() const;
    // The camera it follows (worldCamera, else the main camera; null when there is none).
    Camera* GetCamera() const;
    // The view it is drawn with.
    DrawContext Context() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;

    // Lays out every canvas now (cheap when nothing changed). Runs each frame after late update and
    // before drawing; call it after building UI to read positions in the same frame.
    static void ForceUpdateCanvases();
    // The same, skipped when no node, screen or canvas setting changed since the last pass.
    static void LayOutIfChanged();
    // Separately sorted canvases on active nodes, back to front.
    static std::vector<Canvas*> SortedCanvases();
    static const std::vector<Canvas*>& All();

    // The screen scale factor for a reference resolution and match setting.
    static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
    // A point in reference pixels (1920x1080, origin top left) on the screen, as a default canvas
    // places it: the reference area centred on the screen.
    static Vec2 ReferenceToScreen(Vec2 reference);
    static Vec2 ScreenToReference(Vec2 screen);

private:
    void LayOut();
    uint64_t sequence_ = 0;
};

}  // namespace engine
