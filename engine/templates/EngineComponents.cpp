/*
 * Connects the engine's component classes to the JSON in template files. The two codecs turn an
 * asset path into a loaded sprite or sound and back, with ReadAssetPath checking the path first so
 * that errors can point into the template. RegisterEngineComponents fills the type registry: enum
 * spellings first, then one entry per component that lists its fields. The parser in Templates.cpp
 * looks types and fields up there, and the order of the field lines decides the order in which
 * values are set.
 */
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Reports a missing asset with the template's file, node and field; the loaders only know the path.
bool ReadAssetPath(const Json& j, std::string& path, std::initializer_list<std::string_view> extensions,
                   const char* what, FieldContext& ctx) {
    // Cleared first so that an empty path has one meaning. True with a path means load it, true
    // with an empty one (from null or "") means no asset, and false means an error was reported.
    path.clear();
    if (j.is_null()) return true;
    if (!j.is_string()) {
        ctx.Error(std::string("a ") + what + " path", detail::Describe(j));
        return false;
    }
    path = j.get<std::string>();
    if (path.empty()) return true;
    if (!Assets::Exists(path, extensions)) {
        ctx.Error(std::string("a ") + what + " in " + Assets::Root(), "\"" + path + "\", which is not there");
        // Emptied again so that the path of a missing asset does not reach the caller.
        path.clear();
        return false;
    }
    return true;
}

}  // namespace

// On false `v` is left alone, so the field keeps the value it had. JSON null or an empty string is
// not an error: it sets the pointer to null, which lets an override take a sprite away.
bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v, FieldContext& ctx) {
    std::string path;
    if (!ReadAssetPath(j, path, {".svg", ".png"}, "a sprite", ctx)) return false;
    v = path.empty() ? nullptr : Sprite::Load(path);
    return true;
}

// Writes null for no sprite, which Read turns back into a null pointer.
Json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v, const WriteContext&) {
    return v ? Json(v->Path()) : Json(nullptr);
}

// Follows the sprite codec, except that .wav is the one extension offered to the lookup.
bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& v,
                                                  FieldContext& ctx) {
    std::string path;
    if (!ReadAssetPath(j, path, {".wav"}, "a sound", ctx)) return false;
    v = path.empty() ? nullptr : AudioClip::Load(path);
    return true;
}

Json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v, const WriteContext&) {
    return v ? Json(v->Path()) : Json(nullptr);
}

}  // namespace engine

namespace engine::detail {

// The engine's own components, under the names templates use. Called by the registry before its
// first lookup (which is also why this is a function and not a set of static registrations: nothing
// else in this file would make the linker keep it).
void RegisterEngineComponents() {
    // These strings are the spelling that template files use, so renaming one changes what the
    // files have to say, while renaming a C++ enumerator alone does not.
    EnumNames<FillMethod>::Register({{"None", FillMethod::None},
                                     {"Horizontal", FillMethod::Horizontal},
                                     {"Vertical", FillMethod::Vertical},
                                     {"Radial360", FillMethod::Radial360}});
    EnumNames<TextAnchor>::Register({{"UpperLeft", TextAnchor::UpperLeft},
                                     {"UpperCenter", TextAnchor::UpperCenter},
                                     {"UpperRight", TextAnchor::UpperRight},
                                     {"MiddleLeft", TextAnchor::MiddleLeft},
                                     {"MiddleCenter", TextAnchor::MiddleCenter},
                                     {"MiddleRight", TextAnchor::MiddleRight},
                                     {"LowerLeft", TextAnchor::LowerLeft},
                                     {"LowerCenter", TextAnchor::LowerCenter},
                                     {"LowerRight", TextAnchor::LowerRight}});
    EnumNames<ButtonTransition>::Register(
        {{"None", ButtonTransition::None}, {"ColorTint", ButtonTransition::ColorTint}});
    EnumNames<ScrollMovement>::Register({{"Unrestricted", ScrollMovement::Unrestricted},
                                         {"Elastic", ScrollMovement::Elastic},
                                         {"Clamped", ScrollMovement::Clamped}});

    // The position of a line in this list is the field's rank. ParseFields sorts what a template
    // wrote by that rank, so moving a line here changes the order of assignment for templates that
    // use the type.
    TypeRegistry::Register<Camera>("Camera", [](TypeBuilder<Camera>& f) {
        f.Field("orthographicSize", &Camera::orthographicSize);
        f.Field("backgroundColor", &Camera::backgroundColor);
        f.Field("clearBackground", &Camera::clearBackground);
        f.Field("depth", &Camera::depth);
        f.Field("cullingMask", &Camera::cullingMask);
    });
    // Registered under its own name and also used as the base of SpriteRenderer, Graphic and
    // InputField, so a field added here becomes available to them, and to Image and Text through
    // Graphic.
    TypeRegistry::Register<Drawable>("Drawable", [](TypeBuilder<Drawable>& f) {
        f.Field("sortingLayer", &Drawable::sortingLayer);
        f.Field("orderInLayer", &Drawable::orderInLayer);
    });
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer", [](TypeBuilder<SpriteRenderer>& f) {
        f.Base<Drawable>();
        f.Field("sprite", &SpriteRenderer::sprite);
        f.Field("color", &SpriteRenderer::color);
        f.Field("flipX", &SpriteRenderer::flipX);
        f.Field("flipY", &SpriteRenderer::flipY);
    });
    TypeRegistry::Register<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& f) {
        f.Field("anchorMin", &RectTransform::anchorMin);
        f.Field("anchorMax", &RectTransform::anchorMax);
        f.Field("pivot", &RectTransform::pivot);
        f.Field("sizeDelta", &RectTransform::sizeDelta);
        f.Field("anchoredPosition", &RectTransform::anchoredPosition);
        // Derived from the anchors and size, so they are set after them.
        f.Property("offsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin);
        // A template that writes both sizeDelta and offsetMax has the setter run after the size is
        // in place, whichever key comes first in the JSON.
        f.Property("offsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax);
    });
    // Has a sortingLayer of its own and no Base<Drawable>, so a Drawable field such as
    // orderInLayer is not accepted on a Canvas.
    TypeRegistry::Register<Canvas>("Canvas", [](TypeBuilder<Canvas>& f) {
        f.Field("referenceResolution", &Canvas::referenceResolution);
        f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f.Field("sortingLayer", &Canvas::sortingLayer);
        f.Field("sortingOrder", &Canvas::sortingOrder);
        f.Field("overrideSorting", &Canvas::overrideSorting);
        f.Field("planeDistance", &Canvas::planeDistance);
    });
    TypeRegistry::Register<CanvasGroup>("CanvasGroup", [](TypeBuilder<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha);
        f.Field("interactable", &CanvasGroup::interactable);
        f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    });
    TypeRegistry::Register<Graphic>("Graphic", [](TypeBuilder<Graphic>& f) {
        f.Base<Drawable>();
        f.Field("color", &Graphic::color);
        f.Field("raycastTarget", &Graphic::raycastTarget);
    });
    TypeRegistry::Register<Image>("Image", [](TypeBuilder<Image>& f) {
        f.Base<Graphic>();
        f.Field("sprite", &Image::sprite);
        f.Field("preserveAspect", &Image::preserveAspect);
        // Read through the FillMethod names registered above: "Radial360" in a template becomes
        // FillMethod::Radial360.
        f.Field("fillMethod", &Image::fillMethod);
        f.Field("fillOrigin", &Image::fillOrigin);
        f.Field("fillClockwise", &Image::fillClockwise);
        f.Field("fillAmount", &Image::fillAmount);
    });
    TypeRegistry::Register<Text>("Text", [](TypeBuilder<Text>& f) {
        f.Base<Graphic>();
        f.Field("text", &Text::text);
        f.Field("fontSize", &Text::fontSize);
        f.Field("alignment", &Text::alignment);
        f.Field("wrap", &Text::wrap);
        f.Field("outline", &Text::outline);
        f.Field("outlineColor", &Text::outlineColor);
        f.Field("outlineWidth", &Text::outlineWidth);
        f.Field("font", &Text::font);
    });
    TypeRegistry::Register<Button>("Button", [](TypeBuilder<Button>& f) {
        f.Field("interactable", &Button::interactable);
        f.Field("transition", &Button::transition);
        // Registered with Ref rather than Field because it points at another object. Templates.cpp
        // reads fields after the whole tree has been built, so the target may be written later in
        // the file than the button.
        f.Ref("targetGraphic", &Button::targetGraphic);
        f.Field("normalColor", &Button::normalColor);
        f.Field("pressedColor", &Button::pressedColor);
        f.Field("disabledColor", &Button::disabledColor);
    });
    TypeRegistry::Register<ScrollRect>("ScrollRect", [](TypeBuilder<ScrollRect>& f) {
        f.Ref("content", &ScrollRect::content);
        f.Ref("viewport", &ScrollRect::viewport);
        f.Field("horizontal", &ScrollRect::horizontal);
        f.Field("vertical", &ScrollRect::vertical);
        f.Field("movementType", &ScrollRect::movementType);
        f.Field("elasticity", &ScrollRect::elasticity);
        f.Field("inertia", &ScrollRect::inertia);
        f.Field("decelerationRate", &ScrollRect::decelerationRate);
    });
    TypeRegistry::Register<InputField>("InputField", [](TypeBuilder<InputField>& f) {
        f.Base<Drawable>();
        f.Field("text", &InputField::text);
        f.Field("characterLimit", &InputField::characterLimit);
        f.Field("interactable", &InputField::interactable);
        f.Field("caretColor", &InputField::caretColor);
        f.Ref("textComponent", &InputField::textComponent);
        f.Ref("placeholder", &InputField::placeholder);
    });
    // No fields to set, but the entries are still needed: ParseComponent skips a type that the
    // registry does not know.
    TypeRegistry::Register<RectMask>("RectMask", [](TypeBuilder<RectMask>&) {});
    TypeRegistry::Register<SafeArea>("SafeArea", [](TypeBuilder<SafeArea>&) {});
    TypeRegistry::Register<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& f) {
        f.Field("clip", &AudioSource::clip);
        // Volume and mute go through their setters, unlike the plain members around them.
        f.Property("volume", &AudioSource::Volume, &AudioSource::SetVolume);
        f.Property("mute", &AudioSource::Mute, &AudioSource::SetMute);
        f.Field("loop", &AudioSource::loop);
        // Templates::Instantiate activates the root after the fields are applied, so clip, volume
        // and this flag are already set when the source first becomes active.
        f.Field("playOnAwake", &AudioSource::playOnAwake);
    });
}

}  // namespace engine::detail
