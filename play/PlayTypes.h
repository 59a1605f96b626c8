// Registers the level-play components for the layout templates and the
// level screen's class for the screen manager.
#pragma once

void RegisterPlayTypes();
