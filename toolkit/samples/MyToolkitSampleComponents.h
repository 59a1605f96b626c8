// Registers the sample components (material demos and list item views) with
// the component registry, for templates.
#pragma once

void RegisterToolkitSampleComponents();
