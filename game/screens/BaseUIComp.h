#pragma once
#include "engine/core/Component.h"

namespace API::UI {

// Base of every screen component; no data or behaviour of its own.
class BaseUIComp : public engine::Component {};

}  // namespace API::UI
