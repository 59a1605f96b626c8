// Placing UI rectangles by named anchor and pivot presets, the installed
// application's version, and the screen's shape (long and short edge, aspect
// ratio, safe area, notch, phone or tablet).
#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/RectTransform.h"

namespace MyUtilities {

enum class EAnchorPreset {
    Unknown = 0,
    TopLeft = 1,
    TopCenter = 2,
    TopRight = 3,
    MiddleLeft = 4,
    MiddleCenter = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomCenter = 8,
    BottomRight = 9,
    VerticalStretchLeft = 10,
    VerticalStretchCenter = 11,
    VerticalStretchRight = 12,
    HorizontalStretchTop = 13,
    HorizontalStretchMiddle = 14,
    HorizontalStretchBottom = 15,
    DualStretch = 16,
};

enum class EAnchorPivot {
    Unknown = 0,
    TopLeft = 1,
    TopCenter = 2,
    TopRight = 3,
    MiddleLeft = 4,
    MiddleCenter = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomCenter = 8,
    BottomRight = 9,
};

// ---- anchors ----
bool IsStretchAnchorPreset(EAnchorPreset anchorPreset);
// The preset whose anchor pair the rectangle has (each point within 0.00001), else Unknown.
EAnchorPreset GetAnchorPreset(const platform::RectTransform& rectTransform);
// The same for the UI rectangle of an object; Unknown when it has none.
EAnchorPreset GetAnchorPreset(const platform::GameObject& gameObject);
void Anchor(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset);
void Anchor(platform::RectTransform& rectTransform, EAnchorPivot anchorPivot);
void Anchor(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset, EAnchorPivot anchorPivot);
void Anchor(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset, EAnchorPivot anchorPivot,
            float offsetX, float offsetY);
void Anchor(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset, EAnchorPivot anchorPivot,
            float width, float height, float offsetX, float offsetY);
void Anchor(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset, EAnchorPivot anchorPivot,
            platform::Vector2 minOffset, platform::Vector2 maxOffset);
// An object without a UI rectangle is left alone.
void Anchor(platform::GameObject* gameObject, EAnchorPreset anchorPreset, EAnchorPivot anchorPivot,
            platform::Vector2 minOffset, platform::Vector2 maxOffset);
void _SetAnchorPreset(platform::RectTransform& rectTransform, EAnchorPreset anchorPreset);
void _SetAnchorPivot(platform::RectTransform& rectTransform, EAnchorPivot anchorPivot);

// ---- version ----
// The installed package's version code on Android builds (the build's version
// code here); 0 on other builds.
int GetVersionCode();
// The application version of the build.
std::string GetVersionName();

// ---- screen shape (pixels of the current screen, read each call) ----
float GetDeviceLongEdge();
float GetDeviceShortEdge();
float GetDeviceDisplayAspectRatio();
float GetDeviceSafeAreaLongEdge();
float GetDeviceSafeAreShortEdge();
float GetDeviceSafeAreaRatio();
bool IsDeviceSafeAreaInCenter();
bool IsDeviceNotch();
// iOS builds: by the device model ("iPhone" / "iPad"); Android builds: an
// aspect ratio of at least 1.61 is a phone, below it a tablet; otherwise false.
bool IsPhone();
bool IsTablet();

}  // namespace MyUtilities
