// Every component class a template may name: the engine's UI components,
// the content services' and the framework widgets'.
#pragma once

#include "content/MyContentTypes.h"
#include "platform/CanvasSystem.h"
#include "ui/MyUGUIManager.h"

namespace fuzz {

inline void RegisterComponents() {
    static const bool once = [] {
        platform::RegisterUIComponents();
        RegisterContentComponents();
        MyUGUIManager::RegisterFrameworkClasses();
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
