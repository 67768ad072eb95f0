/*
 * Describes the physics components to the template registry: first the spellings of their enum
 * values, then each type's name and fields. The box, circle and capsule colliders build on the
 * shared collider entry. A constant at the end runs the registration during static initialisation,
 * and a flag turns further calls into no-ops.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/templates/TypeRegistry.h"

namespace engine::detail {

// The flag is constant-initialised, so it already reads false when the start-up call below
// arrives.
void RegisterPhysicsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    EnumNames<RigidbodyType2D>::Register({{"Dynamic", RigidbodyType2D::Dynamic},
                                          {"Kinematic", RigidbodyType2D::Kinematic},
                                          {"Static", RigidbodyType2D::Static}});
    EnumNames<CapsuleDirection2D>::Register(
        {{"Vertical", CapsuleDirection2D::Vertical}, {"Horizontal", CapsuleDirection2D::Horizontal}});

    // Only the public settings are exposed; the velocities a body starts with are private and
    // cannot come from here.
    TypeRegistry::Register<Rigidbody2D>("Rigidbody2D", [](TypeBuilder<Rigidbody2D>& f) {
        f.Field("bodyType", &Rigidbody2D::bodyType);
        f.Field("mass", &Rigidbody2D::mass);
        f.Field("useAutoMass", &Rigidbody2D::useAutoMass);
        f.Field("gravityScale", &Rigidbody2D::gravityScale);
        f.Field("drag", &Rigidbody2D::drag);
        f.Field("angularDrag", &Rigidbody2D::angularDrag);
        f.Field("freezeRotation", &Rigidbody2D::freezeRotation);
        f.Field("simulated", &Rigidbody2D::simulated);
    });
    // The registered name differs from the class name, Collider.
    TypeRegistry::Register<Collider>("Collider2D", [](TypeBuilder<Collider>& f) {
        f.Field("isTrigger", &Collider::isTrigger);
        f.Field("offset", &Collider::offset);
        f.Field("density", &Collider::density);
        f.Field("friction", &Collider::friction);
        f.Field("bounciness", &Collider::bounciness);
    });
    TypeRegistry::Register<BoxCollider2D>("BoxCollider2D", [](TypeBuilder<BoxCollider2D>& f) {
        // Brings in the shared collider fields, such as isTrigger and offset, so only the shape's
        // own are listed here.
        f.Base<Collider>();
        f.Field("size", &BoxCollider2D::size);
    });
    TypeRegistry::Register<CircleCollider2D>("CircleCollider2D", [](TypeBuilder<CircleCollider2D>& f) {
        f.Base<Collider>();
        f.Field("radius", &CircleCollider2D::radius);
    });
    TypeRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D", [](TypeBuilder<CapsuleCollider2D>& f) {
        f.Base<Collider>();
        f.Field("size", &CapsuleCollider2D::size);
        f.Field("direction", &CapsuleCollider2D::direction);
    });
}

namespace {
// The function returns void, so the comma expression supplies the value that lets a constant's
// initialiser call it.
[[maybe_unused]] const bool g_registered = (RegisterPhysicsComponents(), true);
}

}  // namespace engine::detail
