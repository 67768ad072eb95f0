/*
 * Registers the road object's kind, lane and touch width with the template system, so that
 * templates can set them by name.
 */
#include "game/minigames/ObjectOnRoad.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_ENUM(TypeObject, {"Obstacle", TypeObject::Obstacle}, {"Heart", TypeObject::Heart},
             {"Finish", TypeObject::Finish});

PAWCARE_COMPONENT(ObjectOnRoad, "ObjectOnRoad") {
    f.Field("typeObject", &ObjectOnRoad::typeObject);
    f.Field("lane", &ObjectOnRoad::lane);
    f.Field("halfWidth", &ObjectOnRoad::halfWidth);
}
