// Registers the toolkit's components (and the engine's physics and mesh
// components they use) with the component registry, for templates.
#pragma once

void RegisterToolkitComponents();
