#pragma once

namespace kavro {

// Whether a change of screens, offsets or values is shown as an animation or happens at
// once: `popViewController(Animated::Yes)` rather than an unnamed `true`.
enum class Animated { No, Yes };

}  // namespace kavro
