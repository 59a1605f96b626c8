// Start-up of the content services: registers their components for
// templates and installs the localization lookup used by the framework's
// number and duration formats. Call once at start (the boot code does).
#pragma once

void RegisterContentComponents();
