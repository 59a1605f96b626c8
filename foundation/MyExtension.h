// Conveniences on objects: tagged log lines that take the tag from an
// object's run-time class, whole collections printed to the log, getting or
// adding a component, first and last children, and rotations about a pivot.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/MyLogger.h"
#include "foundation/MyQuaternion.h"
#include "foundation/MyTypeName.h"
#include "foundation/MyUtilitiesText.h"
#include "platform/Engine.h"

class MyExtension {
public:
    MyExtension() = delete;

    // ---- tagged log lines (through MyLogger, so its switches apply) ----
    // The tag is the run-time class of obj without namespace; for a scene
    // object that is "GameObject". Pass the object or a pointer to it.
    template <class T>
    static void LogInfo(const T& obj, std::string_view methodName, std::string_view log,
                        ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Info(_Tag(obj), methodName, log, color);
    }
    template <class T>
    static void LogInfo(const T& obj, std::string_view log, ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Info(_Tag(obj), log, color);
    }
    template <class T>
    static void LogWarning(const T& obj, std::string_view methodName, std::string_view log,
                           ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Warning(_Tag(obj), methodName, log, color);
    }
    template <class T>
    static void LogWarning(const T& obj, std::string_view log, ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Warning(_Tag(obj), log, color);
    }
    template <class T>
    static void LogError(const T& obj, std::string_view methodName, std::string_view log,
                         ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Error(_Tag(obj), methodName, log, color);
    }
    template <class T>
    static void LogError(const T& obj, std::string_view log, ELogColor color = ELogColor::DEFAULT) {
        MyLogger::Error(_Tag(obj), log, color);
    }

    // ---- collections, straight to the console (no switch silences them) ----
    template <class C>
    static void Log(const C& collection) {
        platform::Log::Info(MyUtilities::ToString(collection));
    }
    template <class C>
    static void LogWarning(const C& collection) {
        platform::Log::Warning(MyUtilities::ToString(collection));
    }
    template <class C>
    static void LogError(const C& collection) {
        platform::Log::Error(MyUtilities::ToString(collection));
    }

    // ---- components and children (absent: null or destroyed) ----
    template <class T>
    static T* GetOrAddComponent(platform::GameObject* gameObject) {
        if (_Absent(gameObject)) return nullptr;
        if (T* found = gameObject->GetComponent<T>()) return found;
        return gameObject->AddComponent<T>();
    }
    template <class T>
    static T* GetOrAddComponent(platform::Component* obj) {
        if (obj == nullptr) return nullptr;
        return GetOrAddComponent<T>(obj->GetGameObject());
    }
    static platform::GameObject* GetFirstChild(platform::GameObject* gameObject);
    static platform::GameObject* GetLastChild(platform::GameObject* gameObject);
    static platform::Transform* GetFirstChild(platform::Transform* transform);
    static platform::Transform* GetLastChild(platform::Transform* transform);

    // ---- rotations ----
    // Moves the node's world position about the pivot; its rotation and scale stay.
    static void RotateAroundPivot(platform::Transform* transform, platform::Vector3 pivot, platform::Vector3 euler);
    static void RotateAroundPivot(platform::Transform* transform, platform::Vector3 pivot, const MyQuaternion& angle);
    // point rotated about centerPoint by angle degrees about the z axis.
    static platform::Vector2 RotatePointAroundAnother(platform::Vector2 point, platform::Vector2 centerPoint,
                                                      float angle);
    static platform::Vector3 RotateAroundPivot(platform::Vector3 point, platform::Vector3 pivot,
                                               platform::Vector3 euler);
    static platform::Vector3 RotateAroundPivot(platform::Vector3 point, platform::Vector3 pivot,
                                               const MyQuaternion& angle);

private:
    template <class T>
    static std::string _Tag(const T& obj) {
        if constexpr (std::is_pointer_v<T>) {
            return obj ? MyRuntimeTypeName(*obj) : std::string("null");
        } else {
            return MyRuntimeTypeName(obj);
        }
    }
    static bool _Absent(const platform::GameObject* go) { return go == nullptr || go->IsPendingDestroy(); }
};
