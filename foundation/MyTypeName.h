// The short class name of a type or of an object's run-time class, without
// namespace ("GameScene", "GameObject"), for log tags and object names.
#pragma once

#include <string>
#include <typeinfo>

namespace MyTypeNameDetail {
std::string ShortName(const std::type_info& type);
}

template <class T>
std::string MyTypeName() {
    return MyTypeNameDetail::ShortName(typeid(T));
}

template <class T>
std::string MyRuntimeTypeName(const T& object) {
    return MyTypeNameDetail::ShortName(typeid(object));
}
