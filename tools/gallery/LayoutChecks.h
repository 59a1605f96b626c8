// Layout checks over the live UI tree and the frame's draw list: what a player
// would see as broken. Each check looks only at what is drawn and visible
// (active, enabled, not fully transparent, on screen and not clipped away)
// or, for the pointer checks, at what catches the pointer.
//
//   untextured-image     a visible image without its picture (a plain square);
//                        dark translucent shades (dim layers) are meant so
//   squashed-image       a simple picture drawn at an aspect far from its own
//   stretched-frame      the same for a picture with borders (a frame or a
//                        button) that would keep its corners when sliced
//   image-off-window     a picture smaller than the window, cut by its edge
//   text-spill           laid-out glyphs reach outside the label's rectangle
//   text-lines-dropped   a truncating label left out lines that do not fit
//   text-masked          glyphs cut by a RectMask2D (scroll viewports and one
//                        unbounded line cut at its sides, a running message,
//                        excepted)
//   text-off-window      glyphs cut by the window's edge
//   text-covered         much of the glyphs hidden under a later-drawn,
//                        mostly opaque graphic of the same screen or popup
//   outside-panel        a control, text or picture whose centre lies outside
//                        the framed picture of the panel it is placed in
//   control-off-window   an interactive control not wholly inside the window
//   control-covered      the topmost raycast target at a control's centre
//                        belongs to another object (it catches the pointer)
//   control-partly-covered  the same at a point halfway to an edge
//   control-no-target    nothing under the control's centre catches the pointer
//   controls-overlap     two interactive controls share area
//   canvas-cover         a root canvas does not cover the window
//   layer-cover          a screen or popup stretched over its parent (or one
//                        with a canvas of its own) does not cover the window
//   window-uncovered     part of the window shows nothing opaque (the clear
//                        colour: black margins or quarters)
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {
class GameObject;
class UISystem;
}  // namespace platform

namespace gallery {

struct Finding {
    std::string size;    // the window size ("540x960"), set by the driver
    std::string screen;  // the shot ("popup-pause"), set by the driver
    std::string check;   // one of the names above, or "log-error"
    std::string path;    // the object's path from its root ("Canvas/Popups/PausePopup(Clone)/Container")
    std::string detail;  // rectangles and numbers, for the reader

    // "size|screen|check|path": the line of the list of known findings.
    std::string Key() const;
};

// What the checks compare with; the defaults are what a player notices.
struct CheckSettings {
    float tolerance = 2.0f;          // pixels a glyph box or rectangle may overshoot
    float minAlpha = 0.05f;          // below this a graphic counts as invisible
    float shadeMaxChannel = 0.2f;    // an untextured image this dark is a shade
    float maxAspectError = 0.25f;    // share by which a simple picture may be stretched
    float coveredShare = 0.4f;       // share of a text's glyphs that may be hidden
    float overlapShare = 0.04f;      // share of the smaller control two controls may share
};

// Runs every check over the current frame (the draw list is built anew).
// `layerRoots` are the objects of the screens and popups: occlusion is looked
// for only within one of them (a popup legitimately hides the screen below),
// and those stretched over their parent must cover the window. Empty: every
// root canvas is one layer.
std::vector<Finding> CheckLayout(platform::UISystem& ui, const std::vector<platform::GameObject*>& layerRoots,
                                 const CheckSettings& settings = {});

// The path of an object from the root of its hierarchy, names joined by "/";
// runs of four or more digits (serial numbers of copies) read "#".
std::string PathOf(const platform::GameObject* go);

// Sorts by key and folds findings with the same key into one (details joined).
void SortAndMerge(std::vector<Finding>& findings);

// The object's rectangle in window pixels (origin top left, y down): the
// bounding box of its RectTransform on its root canvas; empty without one.
platform::Rect ScreenRectOf(const platform::GameObject* go);

// "(x, y) w x h" in whole pixels, origin top left.
std::string Describe(const platform::Rect& r);

}  // namespace gallery
