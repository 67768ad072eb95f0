#pragma once

namespace engine {
class Node;
}

// Scale from nothing to full size in 0.3 s with an overshoot, after `delay` seconds; the node is shown
// at once (at scale 0) so it takes its place before it grows.
void PopIn(engine::Node* node, float delay);
