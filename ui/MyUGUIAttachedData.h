// Lets a scene object carry a value at run time.
#pragma once

#include <any>

#include "platform/Component.h"

class MyUGUIAttachedData : public platform::Component {
    QM_COMPONENT(MyUGUIAttachedData)
public:
    MyUGUIAttachedData() = default;
    std::any Data;
};
